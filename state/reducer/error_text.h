#pragma once

// The texts a failed result shows the user: the failure summary of the
// command log, the repository's error card and the failed-operation dialog,
// and the message beside an authentication prompt. A failed git command is
// laid out as its indented command line, a blank line and its indented
// detail; every other error reads as its own display text.

#include "foundation/error/error.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace state::reducer {

/// The text an error reads as for the user.
std::string format_error_for_user(foundation::Error const& error);

/// The git command line of a failed command and the body that shows it (indented command, then
/// indented detail), or none when the error names no git command.
std::optional<std::pair<std::string, std::string>> try_format_git_backend_error(foundation::Error const& error);

/// Appends the text line by line, each line indented by four spaces.
void append_indented(std::string& buffer, std::string_view text);

/// "<label> failed:", a blank line, then the git command and its detail, or the error's own text.
std::string format_failure_summary(std::string_view label, foundation::Error const& error);

}
