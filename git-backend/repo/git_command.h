#pragma once

// The start of every git command of a repository object, and the check that
// keeps user text from being read as an option.

#include "foundation/error/error.h"
#include "foundation/process/process_command.h"

#include <filesystem>
#include <string_view>

namespace git_backend::repo {

/// git with "-C" and the work tree, and "-c core.commitGraph=false" while the switch is set.
foundation::process::ProcessCommand git_workdir_cmd(std::filesystem::path const& workdir, bool commit_graph_disabled);

/// Refuses an empty value, or one starting with "-", naming it by `display_name`.
foundation::Result<void> check_argument(std::string_view value, std::string_view display_name);

/// True when the text is non-empty hexadecimal (either case).
bool is_hex_id(std::string_view text);

}
