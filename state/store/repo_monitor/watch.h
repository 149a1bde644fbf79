#pragma once

// What the file monitor watches: the work tree folder by folder within a
// budget, the git directory with its subfolders, and never the object
// database or large-file storage.

#include "foundation/error/error.h"
#include "state/model/repo_id.h"
#include "state/store/fs_watch/inotify_watcher.h"
#include "state/store/repo_monitor/ignore.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace state::store::repo_monitor {

inline constexpr size_t watch_budget = 4096;

struct PathHash {
    size_t operator()(std::filesystem::path const& path) const noexcept { return std::filesystem::hash_value(path); }
};

using WatchedSet = std::unordered_set<std::filesystem::path, PathHash>;

/// How a built watcher covers the work tree.
enum class WatchMode : uint8_t {
    PerFolder, // the root and every non-ignored folder below it, one by one
    TooManyFolders, // only the root (and the git directory)
};

struct BuiltWatcher {
    std::unique_ptr<fs_watch::InotifyWatcher> watcher;
    WatchMode mode = WatchMode::PerFolder;
    uint64_t count = 0; // folders that could not be watched, or the folder count in TooManyFolders
};

/// The git directory of a work tree: its `.git` folder, or the folder a `.git` file names.
std::optional<std::filesystem::path> locate_git_dir(std::filesystem::path const& workdir);

/// The top-level folder of the git directory that holds the configured large-file storage.
std::optional<std::filesystem::path> configured_lfs_storage_subdir(std::filesystem::path const& git_dir);

/// True for git-directory folders that are never watched.
bool is_denylisted_git_subdir(std::filesystem::path const& path, std::optional<std::filesystem::path> const& lfs_dir);

/// The folders worth watching, root first; more than cap + 1 entries means more than cap folders.
std::vector<std::filesystem::path> collect_watchable_dirs_capped(std::filesystem::path const& root,
    std::filesystem::path const& workdir, std::optional<std::filesystem::path> const& git_dir, GitignoreRules& rules, size_t cap);

/// Builds a watcher for the work tree and git directory; refills `watched`. Failures are reported before returning.
std::optional<BuiltWatcher> build_workdir_watcher(RepoId repo_id, std::filesystem::path const& workdir,
    std::optional<std::filesystem::path> const& git_dir, GitignoreRules& rules, WatchedSet& watched,
    fs_watch::InotifyWatcher::Callback callback, std::optional<std::filesystem::path>* lfs_dir_out = nullptr);

/// Keeps `watched` current for one event in PerFolder mode.
void update_watched_folders(fs_watch::FileEvent const& event, fs_watch::InotifyWatcher& watcher, WatchedSet& watched,
    std::filesystem::path const& workdir, std::optional<std::filesystem::path> const& git_dir, GitignoreRules& rules);

/// Watches a new folder created directly inside the git directory.
void update_git_dir_watches(fs_watch::FileEvent const& event, fs_watch::InotifyWatcher& watcher,
    std::filesystem::path const& git_dir, std::optional<std::filesystem::path> const& lfs_dir);

}
