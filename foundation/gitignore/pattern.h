#pragma once

// Building blocks of `.gitignore` lines that match exactly what was selected.

#include <span>
#include <string>
#include <string_view>

namespace foundation::gitignore::pattern {

/// The text with a backslash before each of "*", "?", "[", "\" and "]".
std::string escape_literal(std::string_view text);

/// "/" and each escaped component in turn: a line anchored at the repository root.
std::string anchored(std::span<std::string_view const> components);

/// Each space at the very end written as "\ ", so git does not drop it.
std::string escape_trailing_spaces(std::string_view text);

}
