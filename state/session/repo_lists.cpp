#include "state/session/repo_lists.h"

#include "foundation/util/path_utils.h"
#include "state/session/dirs.h"
#include "state/session/load.h"
#include "state/session/path_keys.h"
#include "state/session/ui_session.h"

#include <algorithm>

namespace state {

namespace fs = std::filesystem;
using session::Changed;
using session::UiSessionFile;

foundation::SharedString paths::path_storage_key_shared(fs::path const& path)
{
    return foundation::SharedString(storage_key(path));
}

namespace repos {

namespace {

std::string trimmed(std::string const& entry) { return std::string(paths::trim_unicode_whitespace(entry)); }

foundation::HistoryMode history_mode_of(session::HistoryModeSetting setting)
{
    return static_cast<foundation::HistoryMode>(static_cast<uint8_t>(setting));
}

}

std::string recent_repo_storage_key(fs::path const& path)
{
    return paths::storage_key(foundation::path_utils::canonicalize_or_original(path));
}

void promote_recent_repo(std::vector<fs::path>& list, fs::path const& path)
{
    std::erase_if(list, [&](fs::path const& entry) { return paths::paths_equal(entry, path); });
    list.insert(list.begin(), path);
    if (list.size() > RECENT_LIMIT)
        list.resize(RECENT_LIMIT);
}

foundation::Result<void> remove_recent_repo_to_path(fs::path const& repo, fs::path const& session_file)
{
    auto canonical_key = recent_repo_storage_key(repo);
    auto plain_key = paths::storage_key(repo);
    return session::update_session_file(session_file, [&](UiSessionFile& r) {
        if (!r.recent_repos)
            return Changed::No;
        std::erase_if(*r.recent_repos, [&](std::string const& entry) {
            auto text = trimmed(entry);
            if (text == canonical_key || text == plain_key)
                return true;
            if (text.empty())
                return false;
            auto decoded = paths::path_from_storage_key(text);
            if (!decoded.native().starts_with('/'))
                return false;
            auto key = recent_repo_storage_key(decoded);
            return key == canonical_key || key == plain_key;
        });
        return Changed::Yes;
    });
}

foundation::Result<void> remove_pinned_repo(fs::path const& repo)
{
    auto path = dirs::default_session_file_path();
    if (!path)
        return {};
    return remove_pinned_repo_to_path(repo, *path);
}

foundation::Result<void> remove_pinned_repo_to_path(fs::path const& repo, fs::path const& session_file)
{
    auto key = paths::storage_key(repo);
    return session::update_session_file(session_file, [&](UiSessionFile& r) {
        if (!r.pinned_repos)
            return Changed::No;
        std::erase_if(*r.pinned_repos, [&](std::string const& entry) { return trimmed(entry) == key; });
        return Changed::Yes;
    });
}

foundation::Result<void> persist_pinned_repo(fs::path const& repo)
{
    auto path = dirs::default_session_file_path();
    if (!path)
        return {};
    return persist_pinned_repo_to_path(repo, *path);
}

foundation::Result<void> persist_pinned_repo_to_path(fs::path const& repo, fs::path const& session_file)
{
    auto key = paths::storage_key(repo);
    return session::update_session_file(session_file, [&](UiSessionFile& r) {
        auto list = r.pinned_repos.value_or(session::StringList {});
        std::erase_if(list, [](std::string const& entry) { return trimmed(entry).empty(); });
        if (std::none_of(list.begin(), list.end(), [&](std::string const& entry) { return trimmed(entry) == key; }))
            list.push_back(key);
        r.pinned_repos = std::move(list);
        return Changed::Yes;
    });
}

RepoSessionPreferences load_repo_session_preferences()
{
    auto path = dirs::default_session_file_path();
    if (!path)
        return {};
    return load_repo_session_preferences_from_path(*path);
}

RepoSessionPreferences load_repo_session_preferences_from_path(fs::path const& session_file)
{
    auto record = session::load_file(session_file);
    if (!record)
        return {};
    auto& r = *record;
    RepoSessionPreferences out;
    out.tab_groups = tab_groups::parse_tab_groups(r.tab_groups.value_or(std::vector<session::UiSessionTabGroupFile> {}));
    out.repo_tab_group = tab_groups::parse_repo_tab_group(r.repo_tab_group.value_or(session::PathMap<uint64_t> {}), out.tab_groups);
    for (auto const& [key, mode] : r.repo_history_modes.value_or(session::PathMap<session::HistoryModeSetting> {}))
        out.repo_history_modes[key] = history_mode_of(mode);
    for (auto const& [key, scope] : r.repo_history_scopes.value_or(session::PathMap<session::HistoryScopeSetting> {}))
        out.repo_history_scopes[key] = scope == session::HistoryScopeSetting::CurrentBranch
            ? foundation::HistoryMode::FirstParent
            : foundation::HistoryMode::AllBranches;
    if (r.repo_history_author_filters)
        out.repo_history_author_filters = *r.repo_history_author_filters;
    if (r.repo_history_solo)
        out.repo_history_solo = *r.repo_history_solo;
    if (r.repo_fetch_prune_deleted_remote_tracking_branches)
        out.repo_fetch_prune_deleted_remote_tracking_branches = *r.repo_fetch_prune_deleted_remote_tracking_branches;
    if (r.default_history_mode)
        out.default_history_mode = history_mode_of(*r.default_history_mode);
    return out;
}

}

}
