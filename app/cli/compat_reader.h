#pragma once

// Reads argument lists written for other diff and merge tools (positional
// sides, -o for the result, kdiff3's numbered labels, diff3-style -L labels)
// into the difftool and mergetool records. It runs only when the grammar
// refused the arguments.

#include "app/cli/command_line.h"

#include <array>
#include <expected>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace app::cli::compat {

/// The kinds of value a compatibility flag stores.
enum class Kind { Label1, Label2, Label3, NextLabel, Output, Base };

/// What the reader has collected so far.
struct Read {
    std::vector<std::filesystem::path> positional;
    std::array<std::optional<std::string>, 3> labels;
    std::optional<std::filesystem::path> base;
    std::optional<std::filesystem::path> output;
    bool auto_ = false;
    bool auto_merge = false;
    bool numbered_labels = false;

    /// Stores one value; the error text when it cannot be stored.
    std::expected<void, std::string> take(Kind kind, std::string const& value, std::string const& flag);
};

/// The value as UTF-8 text, or the error naming the flag as typed.
std::expected<std::string, std::string> as_text(std::string const& value, std::string const& flag);

/// The arguments are no external invocation; the parser's own error stands.
struct NotExternal { };

using Outcome = std::variant<DifftoolArgs, MergetoolArgs, std::string /* error text */, NotExternal>;

/// Reads the arguments after the program name.
Outcome read_external_invocation(std::vector<std::string> const& args);

}
