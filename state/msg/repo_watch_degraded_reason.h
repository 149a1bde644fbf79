#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace state {

namespace repo_watch_degraded_reason {
struct TooManyFolders {
    uint64_t dir_count = 0;
    bool operator==(TooManyFolders const&) const = default;
};
struct WatchLimitReached {
    uint64_t unwatched_dirs = 0;
    bool operator==(WatchLimitReached const&) const = default;
};
}

/// Why the file monitor watches a repository in reduced form.
struct RepoWatchDegradedReason {
    std::variant<repo_watch_degraded_reason::TooManyFolders, repo_watch_degraded_reason::WatchLimitReached> value;

    bool operator==(RepoWatchDegradedReason const&) const = default;
    /// "TooManyFolders { dir_count: N }" or "WatchLimitReached { unwatched_dirs: N }".
    std::string debug_text() const;
};

}
