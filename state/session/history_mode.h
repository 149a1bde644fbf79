#pragma once

// The stored history mode and scope of a repository, and setting one
// repository's entry in a per-repository map.

#include "state/session/path_keys.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace state::session {

enum class HistoryModeSetting : uint8_t {
    FullReachable,
    FirstParent,
    NoMerges,
    MergesOnly,
    AllBranches,
};

enum class HistoryScopeSetting : uint8_t {
    CurrentBranch,
    AllBranches,
};

std::string_view stored_name(HistoryModeSetting mode);
std::string_view stored_name(HistoryScopeSetting scope);
std::optional<HistoryModeSetting> history_mode_from_stored(std::string_view name);
std::optional<HistoryScopeSetting> history_scope_from_stored(std::string_view name);

/// A per-repository map of the session file, keyed by storage key.
template<typename T>
using RepoSettingMap = std::map<std::string, T>;

/// Sets one repository's entry; true when the map changed.
template<typename T>
bool store_repo_setting(std::optional<RepoSettingMap<T>>& map, std::filesystem::path const& repo_path, T value)
{
    std::string key = paths::storage_key(repo_path);
    if (map) {
        auto it = map->find(key);
        if (it != map->end() && it->second == value)
            return false;
    } else {
        map.emplace();
    }
    (*map)[std::move(key)] = std::move(value);
    return true;
}

}
