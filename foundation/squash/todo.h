#pragma once

// Reading lines of a git rebase todo list: which lines make git ask for a
// commit message, and which commit a line names.

#include <optional>
#include <string_view>

namespace foundation::squash::todo {

/// The role of one todo line.
enum class TodoLineRole : uint8_t {
    Reword,
    Squash,
    Fixup,
    Skip,
    Other,
};

/// Classifies a todo line by its command word (and the flag of a fixup).
TodoLineRole todo_line_role(std::string_view line);

/// The first word after the command that is not a flag: the line's commit.
std::optional<std::string_view> todo_line_commit_word(std::string_view line);

}
