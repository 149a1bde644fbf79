#pragma once

// The grammars and query texts compiled into this build. Which grammars are
// present depends on what the grammar fetch found (a language whose grammar
// is missing is highlighted by the keyword heuristic instead).

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

extern "C" {
typedef struct TSLanguage TSLanguage;
}

namespace syntax {

struct GrammarEntry {
    std::string_view name;
    TSLanguage const* (*language)();
};

/// Every grammar linked into this build, by its registered name.
std::span<GrammarEntry const> compiled_grammars();

/// The grammar registered as `name` ("cpp", "markdown_inline"), or null.
TSLanguage const* find_grammar(std::string_view name);

struct EmbeddedFile {
    std::string_view name;
    std::span<std::byte const> bytes;
};

/// Query texts compiled in: "published.<grammar>.<file>" for the queries a
/// grammar's package publishes, "<name>.scm" for our own.
std::span<EmbeddedFile const> embedded_query_files();

/// The text of the embedded query file `name`.
std::optional<std::string_view> find_query_text(std::string_view name);

}
