#pragma once

// Edits that several submodule operations share: folding command outputs into
// one, noting a second problem on an error, clearing a removed submodule's
// configuration and metadata, and resolving a target inside a submodule.

#include "foundation/error/error.h"
#include "foundation/services/command.h"
#include "git-backend/repo/libgit.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace git_backend::repo::submodules::edits {

/// One output under `command`: the outputs' texts, each trimmed at the end, blank ones skipped, joined by newlines.
foundation::CommandOutput combine(std::string command, std::vector<foundation::CommandOutput> outputs);

/// The error with a note appended; a git failure keeps its command, exit code and output.
foundation::Error with_note(foundation::Error error, std::string_view note);

/// Removes "submodule.<name>" from the repository's own configuration; a missing section is success.
foundation::Result<void> remove_config_section(std::filesystem::path const& base, std::string_view name);

/// Removes the configuration section and the module's git directory, then the folders that became empty above it.
foundation::Result<void> forget_metadata(std::filesystem::path const& base, std::filesystem::path const& git_dir, std::string_view name);

/// The commit a branch, tag or revision names in the submodule's repository.
foundation::Result<git_oid> resolve_commit(git_repository* submodule, std::string_view target);

}
