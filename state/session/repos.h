#pragma once

// The open repositories and the active one, as written into the session file.

#include "foundation/error/error.h"
#include "foundation/util/shared_string.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace state::session {

/// What the snapshot reads of one open repository, in tab order.
struct SessionRepoEntry {
    uint64_t id = 0;
    foundation::SharedString storage_key;
    std::optional<std::chrono::system_clock::time_point> last_activated_at;
    bool provisional = false;
    std::optional<uint64_t> previous_active_repo;
};

using SharedKeyList = std::shared_ptr<std::vector<foundation::SharedString> const>;

struct SessionReposSnapshot {
    std::optional<size_t> active_index;
    SharedKeyList repo_keys;
};

/// Distinct keys in order of first appearance.
class DedupedKeys {
public:
    DedupedKeys() { m_keys.reserve(24); }
    /// The index of an equal key already held, or of this one, appended.
    size_t push(foundation::SharedString const& key);
    SharedKeyList finish() &&;

private:
    std::vector<foundation::SharedString> m_keys;
};

/// The repositories to record and the active one, from the open repositories in tab order.
SessionReposSnapshot snapshot_repos(std::span<SessionRepoEntry const> repos, std::optional<uint64_t> active_repo);

/// Writes the snapshot's repositories into the session file, keeping every other key.
foundation::Result<void> persist_repos_snapshot_to_path(SessionReposSnapshot const& snapshot, std::filesystem::path const& path);

}
