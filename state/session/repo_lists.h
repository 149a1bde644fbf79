#pragma once

// The recent and pinned repositories of the session file (recent: canonical
// paths, newest first, at most 15; pinned: in pinning order), and the
// per-repository history and fetch choices stored beside them.

#include "foundation/domain/commit.h"
#include "foundation/error/error.h"
#include "foundation/util/shared_string.h"
#include "state/tab_group/tab_group.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace state::paths {
/// The plain storage key of a path as a shared immutable text.
foundation::SharedString path_storage_key_shared(std::filesystem::path const& path);
}

namespace state::repos {

inline constexpr size_t RECENT_LIMIT = 15;

/// The key under which a repository goes in the recent list: its canonical path's storage key.
std::string recent_repo_storage_key(std::filesystem::path const& path);
/// Moves the path to the head of an in-memory recent list, keeping at most 15 entries.
void promote_recent_repo(std::vector<std::filesystem::path>& list, std::filesystem::path const& path);

foundation::Result<void> remove_recent_repo_to_path(std::filesystem::path const& repo,
    std::filesystem::path const& session_file);
foundation::Result<void> remove_pinned_repo(std::filesystem::path const& repo);
foundation::Result<void> remove_pinned_repo_to_path(std::filesystem::path const& repo,
    std::filesystem::path const& session_file);
foundation::Result<void> persist_pinned_repo(std::filesystem::path const& repo);
foundation::Result<void> persist_pinned_repo_to_path(std::filesystem::path const& repo,
    std::filesystem::path const& session_file);

/// The per-repository history and fetch choices and the session's tab groups.
struct RepoSessionPreferences {
    std::vector<tab_group::TabGroup> tab_groups;
    tab_group::Memberships repo_tab_group;
    std::map<std::string, foundation::HistoryMode> repo_history_modes;
    std::map<std::string, foundation::HistoryMode> repo_history_scopes;
    std::map<std::string, std::optional<std::string>> repo_history_author_filters;
    std::map<std::string, std::vector<std::string>> repo_history_solo;
    std::map<std::string, bool> repo_fetch_prune_deleted_remote_tracking_branches;
    std::optional<foundation::HistoryMode> default_history_mode;
};

RepoSessionPreferences load_repo_session_preferences();
RepoSessionPreferences load_repo_session_preferences_from_path(std::filesystem::path const& session_file);

}
