#include "git-backend/repo/backend_repo.h"

#include "git-backend/repo/head.h"

#include <limits>

namespace git_backend::repo {

using namespace foundation;

Result<LogPage> BackendRepo::log_file_page(Path const& path, size_t page_size, std::optional<LogCursor> const& cursor)
{
    if (page_size == 0)
        return LogPage {};
    if (!cursor) {
        uint64_t max = page_size == std::numeric_limits<size_t>::max() ? page_size : page_size + 1;
        auto commits = TRY(log::renames::log_follow_commits(workdir(), commit_graph_disabled(), path, max));
        LogPage page;
        for (auto& commit : commits) {
            if (page.commits.size() == page_size) {
                page.next_cursor = LogCursor { page.commits.back().id, std::nullopt, std::nullopt };
                break;
            }
            page.commits.push_back(std::move(commit));
        }
        return page;
    }
    std::optional<std::string> head;
    {
        RepoView view = TRY(m_shared.view());
        if (auto id = TRY(history::head_id_or_none(view)))
            head = std::string(reinterpret_cast<char const*>(id->id), GIT_OID_RAWSZ);
    }
    auto& cache = m_follow_cache;
    log::renames::CommitList commits;
    {
        std::lock_guard lock(cache.mutex);
        for (auto it = cache.entries.begin(); it != cache.entries.end(); ++it) {
            if (it->head == head && it->path.lexically_normal() == path.lexically_normal()) {
                cache.entries.splice(cache.entries.end(), cache.entries, it);
                commits = cache.entries.back().commits;
                break;
            }
        }
    }
    if (!commits) {
        commits = std::make_shared<std::vector<Commit> const>(TRY(log::renames::log_follow_commits(workdir(), commit_graph_disabled(), path, std::nullopt)));
        std::lock_guard lock(cache.mutex);
        cache.entries.remove_if([&](auto const& entry) { return entry.head == head && entry.path.lexically_normal() == path.lexically_normal(); });
        if (cache.entries.size() >= 16)
            cache.entries.pop_front();
        cache.entries.push_back({ path, head, commits });
    }
    return log::renames::cut_page(*commits, cursor->last_seen.as_str(), page_size);
}

}
