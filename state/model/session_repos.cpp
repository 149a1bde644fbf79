#include "state/model/session_repos.h"

namespace state {

namespace {

std::optional<std::chrono::system_clock::time_point> time_point_of(std::optional<WallTime> time)
{
    if (!time)
        return std::nullopt;
    auto since_epoch = std::chrono::seconds(time->seconds) + std::chrono::nanoseconds(time->nanoseconds);
    return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(since_epoch));
}

}

std::vector<session::SessionRepoEntry> session_repo_entries(AppState const& state)
{
    std::vector<session::SessionRepoEntry> entries;
    entries.reserve(state.repos.size());
    for (RepoState const& repo : state.repos) {
        std::optional<uint64_t> previous;
        if (repo.return_to_repo)
            previous = repo.return_to_repo->value;
        entries.push_back(session::SessionRepoEntry { repo.id.value, repo.path_key, time_point_of(repo.last_activated), repo.open_deferred, previous });
    }
    return entries;
}

}
