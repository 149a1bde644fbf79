#include "state/msg/repo_watch_degraded_reason.h"

#include "foundation/util/debug_text.h"

namespace state {

std::string RepoWatchDegradedReason::debug_text() const
{
    if (auto const* too_many = std::get_if<repo_watch_degraded_reason::TooManyFolders>(&value))
        return foundation::debug::Struct("TooManyFolders").field("dir_count", too_many->dir_count).finish();
    auto const& limit = std::get<repo_watch_degraded_reason::WatchLimitReached>(value);
    return foundation::debug::Struct("WatchLimitReached").field("unwatched_dirs", limit.unwatched_dirs).finish();
}

}
