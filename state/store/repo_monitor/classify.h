#pragma once

// Turns one file event into the parts of the repository it changed: work
// tree (unless ignored), index, other git state, tags and remotes.

#include "state/msg/repo_external_change.h"
#include "state/store/fs_watch/file_event.h"
#include "state/store/repo_monitor/ignore.h"

#include <filesystem>
#include <optional>

namespace state::store::repo_monitor {

/// True when the path lies below `refs/tags` of `base` or is its `packed-refs` file.
bool is_git_tags_path(std::filesystem::path const& path, std::filesystem::path const& base);

struct Classification {
    std::optional<RepoExternalChange> change;
    bool rules_reloaded = false;
};

/// Classifies one event; reloads `rules` when an ignore file changed.
Classification classify_event(fs_watch::FileEvent const& event, std::filesystem::path const& workdir,
    std::optional<std::filesystem::path> const& git_dir, GitignoreRules& rules);

}
