#include "state/store/effects/worktree_dirty.h"

#include "foundation/util/path_utils.h"
#include "state/store/effects/repo_task.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace state::store::effects::repo_load::worktrees {

namespace {

constexpr size_t cache_limit = 16;

// Paths compare component by component: a doubled or trailing separator makes no difference.
std::string path_key(std::filesystem::path const& path)
{
    std::string key = path.lexically_normal().native();
    while (key.size() > 1 && key.ends_with('/'))
        key.pop_back();
    return key;
}

bool same_path(std::filesystem::path const& a, std::filesystem::path const& b)
{
    return path_key(a) == path_key(b);
}

struct CachedHandle {
    std::shared_ptr<GitRepository> handle;
    uint64_t last_used = 0;
};

struct HandleCache {
    std::mutex mutex;
    std::map<std::pair<uint64_t, std::string>, CachedHandle> entries; // guarded by `mutex`
    uint64_t tick = 0;
};

HandleCache& handle_cache()
{
    // Never destroyed: a detached pool thread may still scan while the process exits.
    static HandleCache* cache = new HandleCache;
    return *cache;
}

// Makes room for one more entry: the repository with the most entries gives one up (ties: the one being
// scanned, then the larger id). The scanned repository gives up its newest, so a scan of many worktrees
// keeps reusing the same slot instead of pushing out the worktrees it will reach again next time.
void evict_one(HandleCache& cache, RepoId scanning)
{
    std::map<uint64_t, size_t> counts;
    for (auto const& [key, entry] : cache.entries)
        ++counts[key.first];
    uint64_t victim = 0;
    size_t most = 0;
    for (auto const& [repo, count] : counts) {
        bool better = count > most || (count == most && (repo == scanning.value || (victim != scanning.value && repo > victim)));
        if (better) {
            victim = repo;
            most = count;
        }
    }
    auto chosen = cache.entries.end();
    for (auto it = cache.entries.begin(); it != cache.entries.end(); ++it) {
        if (it->first.first != victim)
            continue;
        if (chosen == cache.entries.end())
            chosen = it;
        else if (victim == scanning.value ? it->second.last_used > chosen->second.last_used : it->second.last_used < chosen->second.last_used)
            chosen = it;
    }
    if (chosen != cache.entries.end())
        cache.entries.erase(chosen);
}

std::shared_ptr<GitRepository> cached_handle(GitBackend& backend, RepoId repo_id, std::filesystem::path const& path)
{
    HandleCache& cache = handle_cache();
    auto key = std::pair { repo_id.value, path_key(path) };
    {
        std::lock_guard guard(cache.mutex);
        if (auto found = cache.entries.find(key); found != cache.entries.end()) {
            found->second.last_used = ++cache.tick;
            return found->second.handle;
        }
    }
    // Opened outside the lock: opening can take a while and other scans must not wait for it.
    auto opened = backend.open(path);
    if (!opened)
        return nullptr;
    std::lock_guard guard(cache.mutex);
    while (cache.entries.size() >= cache_limit)
        evict_one(cache, repo_id);
    cache.entries.insert_or_assign(key, CachedHandle { *opened, ++cache.tick });
    return *opened;
}

void remove_entry(RepoId repo_id, std::filesystem::path const& path)
{
    std::lock_guard guard(handle_cache().mutex);
    handle_cache().entries.erase(std::pair { repo_id.value, path_key(path) });
}

void retain_scanned(RepoId repo_id, std::vector<std::filesystem::path> const& scanned)
{
    std::lock_guard guard(handle_cache().mutex);
    std::erase_if(handle_cache().entries, [&](auto const& entry) {
        if (entry.first.first != repo_id.value)
            return false;
        return std::none_of(scanned.begin(), scanned.end(), [&](auto const& path) { return path_key(path) == entry.first.second; });
    });
}

foundation::Result<std::vector<WorktreeDirtySummary>> scan(GitBackend& backend, GitRepository& repo, RepoId repo_id,
    std::filesystem::path const& workdir, std::optional<std::filesystem::path> const& files_for, foundation::CancellationToken const& token)
{
    std::filesystem::path main = foundation::path_utils::canonicalize_or_original(workdir);
    auto listed = repo.list_worktrees_cancellable(token);
    if (!listed) {
        if (!token.is_cancelled())
            retain_scanned(repo_id, {});
        return std::unexpected(std::move(listed).error());
    }
    std::vector<std::filesystem::path> scanned;
    std::vector<WorktreeDirtySummary> summaries;
    for (Worktree& worktree : *listed) {
        if (token.is_cancelled())
            return std::unexpected(foundation::Error::cancelled());
        if (same_path(worktree.path, main) || same_path(foundation::path_utils::canonicalize_or_original(worktree.path), main))
            continue; // the main worktree is the repository itself
        scanned.push_back(worktree.path);
        std::shared_ptr<GitRepository> handle = cached_handle(backend, repo_id, worktree.path);
        if (!handle)
            continue;
        auto status = handle->status_cancellable(token);
        if (!status) {
            if (token.is_cancelled())
                return std::unexpected(foundation::Error::cancelled());
            remove_entry(repo_id, worktree.path);
            continue;
        }
        WorktreeDirtySummary summary { worktree.path, worktree.head, worktree.branch, worktree.detached };
        for (auto const* list : { &status->staged, &status->unstaged }) {
            for (FileStatus const& file : *list) {
                switch (file.kind) {
                case foundation::FileStatusKind::Untracked:
                case foundation::FileStatusKind::Added:
                    ++summary.added;
                    break;
                case foundation::FileStatusKind::Modified:
                case foundation::FileStatusKind::Renamed:
                case foundation::FileStatusKind::Conflicted:
                    ++summary.modified;
                    break;
                case foundation::FileStatusKind::Deleted:
                    ++summary.deleted;
                    break;
                }
            }
        }
        if (files_for && same_path(*files_for, worktree.path)) {
            summary.staged = std::move(status->staged);
            summary.unstaged = std::move(status->unstaged);
        }
        if (summary.added + summary.modified + summary.deleted > 0)
            summaries.push_back(std::move(summary));
    }
    retain_scanned(repo_id, scanned);
    return summaries;
}

}

void schedule_load_worktree_dirty(TaskExecutor const& pool, std::shared_ptr<GitBackend> backend, RepoHandles const& handles, StoreWorkerSender sender,
    RepoId repo_id, std::filesystem::path workdir, std::optional<std::filesystem::path> files_for, foundation::CancellationToken token)
{
    util::spawn_load(
        pool, handles, std::move(sender), "load-worktree-dirty", repo_id,
        [backend = std::move(backend), workdir = std::move(workdir), files_for = std::move(files_for), token, repo_id](GitRepository& repo) {
            return scan(*backend, repo, repo_id, workdir, files_for, token);
        },
        [repo_id](auto result) { return InternalMsg(internal::WorktreeDirtyLoaded { repo_id, std::move(result) }); });
}

void forget_repo(RepoId repo_id)
{
    retain_scanned(repo_id, {});
}

size_t cached_count(RepoId repo_id)
{
    std::lock_guard guard(handle_cache().mutex);
    return std::count_if(handle_cache().entries.begin(), handle_cache().entries.end(),
        [&](auto const& entry) { return entry.first.first == repo_id.value; });
}

}
