#include "git-backend/repo/backend_repo.h"

#include "git-backend/repo/git_command.h"
#include "git-backend/repo/remotes.h"
#include "git-backend/repo/tags.h"

#include <algorithm>
#include <thread>

namespace git_backend::repo {

Result<std::vector<RemoteTag>> BackendRepo::list_remote_tags_cancellable_impl(Token const& token)
{
    if (token.is_cancelled())
        return std::unexpected(Error::cancelled());
    auto credentials = foundation::auth::staging::git_integration_credentials();
    auto remotes = TRY(list_remotes());
    // One thread per remote: a slow or unreachable host holds up nobody else.
    std::vector<std::optional<std::vector<RemoteTag>>> answers(remotes.size());
    std::vector<std::thread> jobs;
    for (size_t i = 0; i < remotes.size(); ++i) {
        if (!check_argument(remotes[i].name, "remote name"))
            continue;
        jobs.emplace_back([&, i] { answers[i] = tags::remote_tags_job(workdir(), remotes[i].name, credentials, token); });
    }
    for (auto& job : jobs)
        job.join();
    if (token.is_cancelled())
        return std::unexpected(Error::cancelled());
    std::vector<RemoteTag> all;
    for (auto& answer : answers) {
        if (answer)
            all.insert(all.end(), answer->begin(), answer->end());
    }
    std::stable_sort(all.begin(), all.end(), [](RemoteTag const& a, RemoteTag const& b) {
        if (a.remote != b.remote)
            return a.remote < b.remote;
        if (a.name != b.name)
            return a.name < b.name;
        return a.target.as_str() < b.target.as_str();
    });
    return all;
}

Result<std::vector<RemoteTag>> BackendRepo::list_remote_tags()
{
    return list_remote_tags_cancellable_impl(CancellationToken());
}

Result<std::vector<RemoteTag>> BackendRepo::list_remote_tags_cancellable(Token const& token)
{
    return list_remote_tags_cancellable_impl(token);
}

}
