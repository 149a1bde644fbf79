#pragma once

// The depth-first walk over a repository's submodules and those nested in
// them: collecting local sources without consent, or updating each submodule
// with the file transport allowed only for consented sources.

#include "foundation/error/error.h"
#include "foundation/services/command.h"
#include "foundation/services/repo_data.h"
#include "git-backend/repo/libgit.h"

#include <filesystem>
#include <map>
#include <optional>
#include <vector>

namespace git_backend::repo::submodules::walk {

/// What the walk does at each submodule.
struct Mode {
    std::map<std::string, foundation::SubmoduleTrustTarget>* untrusted = nullptr;
    std::vector<foundation::CommandOutput>* outputs = nullptr;
};

/// The work tree of a handle, or its git directory when it has none.
std::filesystem::path base_directory(git_repository* repo);

/// Walks the submodules below `prefix`; with a filter only that submodule and its nested ones. Returns whether the filter was found.
foundation::Result<bool> walk(git_repository* repo, std::filesystem::path const& root, std::filesystem::path const& prefix,
    std::optional<std::filesystem::path> const& filter, Mode mode);

}
