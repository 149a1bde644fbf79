#pragma once

// The language of a highlighted text and the pure functions that choose it:
// from a language identifier, a file path, a Markdown code-fence info string
// or the name an injection query yields. None of them reads file contents or
// allocates in the common case; all are callable from any thread.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace syntax {

enum class DiffSyntaxLanguage : uint8_t {
#define X(variant) variant,
#include "syntax/language/language_list.inc"
#undef X
};

inline constexpr size_t diff_syntax_language_count = 84;

/// The variant's name ("Cpp"), for test output and diagnostics.
std::string_view diff_syntax_language_name(DiffSyntaxLanguage language);

/// Exact lookup of a lower-case identifier ("rs", "makefile", ".bashrc").
std::optional<DiffSyntaxLanguage> diff_syntax_language_for_identifier(std::string_view identifier);

/// The language of a file from its name: extension first, then the whole name.
std::optional<DiffSyntaxLanguage> diff_syntax_language_for_path(std::string_view path);
std::optional<DiffSyntaxLanguage> diff_syntax_language_for_path(std::filesystem::path const& path);

/// Refines a Jinja template by its inner extension: `Jinja` when it hosts
/// HTML (or has no inner extension), `JinjaPlain` otherwise.
DiffSyntaxLanguage jinja_language_for_path(std::string_view path);

/// The language of a fenced code block from its info string ("rust,ignore").
std::optional<DiffSyntaxLanguage> diff_syntax_language_for_code_fence_info(std::string_view info);

/// Whether a Unicode white-space character starts at `at`; its byte length.
bool is_unicode_space_at(std::string_view text, size_t at, size_t& length);

/// The language an injection query names, quotes and blanks trimmed.
std::optional<DiffSyntaxLanguage> injection_language_from_name(std::string_view name);

}
