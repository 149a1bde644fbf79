#include "git-backend/repo/status/pipeline.h"

#include "git-backend/repo/head.h"
#include "git-backend/repo/status/conflicts.h"
#include "git-backend/repo/status/index_refresh.h"
#include "git-backend/repo/status/lanes.h"
#include "git-backend/repo/status/staged_lane.h"
#include "git-backend/repo/status/worktree.h"

#include <algorithm>

namespace git_backend::repo::status {

namespace {

bool same_head(std::optional<git_oid> const& a, std::optional<git_oid> const& b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || git_oid_equal(&*a, &*b);
}

foundation::Result<void> check(foundation::CancellationToken const& token)
{
    if (token.is_cancelled())
        return std::unexpected(foundation::Error::cancelled());
    return {};
}

// libgit2 compares sub-second file times, so a file rewritten with the same
// content keeps being hashed by every status until the index holds its new
// stat data; refresh the index then, as git does.
void refresh_after_hashing(StatusCaches& caches, git_repository* repo, stamp::RepoFileStamp const& index_stamp,
    worktree::Report const& report, Lane const& unstaged)
{
    size_t hashed = report.hashed;
    if (hashed == 0 || (report.refreshable && report.refreshable->empty()))
        return;
    size_t modified = static_cast<size_t>(
        std::count_if(unstaged.begin(), unstaged.end(), [](Entry const& entry) { return entry.kind == Kind::Modified; }));
    auto key = std::tuple { index_stamp, hashed, modified };
    {
        std::lock_guard lock(caches.refresh_mutex);
        if (caches.fruitless_refresh == key)
            return;
    }
    stamp::RepoFileStamp written;
    auto outcome = index_refresh::refresh(repo, index_path(repo), report.refreshable, &written);
    if (outcome == index_refresh::Outcome::Written && written.exists) {
        // Only stat data changed: the staged lane of the old index is the new one's.
        std::lock_guard lock(caches.staged_mutex);
        if (caches.staged && caches.staged->stamp == index_stamp)
            caches.staged->stamp = std::move(written);
    }
    if (outcome != index_refresh::Outcome::NothingToUpdate)
        return;
    std::lock_guard lock(caches.refresh_mutex);
    caches.fruitless_refresh = std::move(key);
}

}

std::filesystem::path index_path(git_repository* repo)
{
    return std::filesystem::path(git_repository_path(repo)) / "index";
}

std::optional<Lane> cached_staged(StatusCaches& caches, std::optional<git_oid> const& head, stamp::RepoFileStamp const& stamp)
{
    std::lock_guard lock(caches.staged_mutex);
    if (caches.staged && same_head(caches.staged->head, head) && caches.staged->stamp == stamp)
        return caches.staged->staged;
    return std::nullopt;
}

void store_staged(StatusCaches& caches, std::optional<git_oid> const& head, stamp::RepoFileStamp stamp, Lane lane)
{
    StagedCacheEntry entry { std::move(stamp), std::move(lane), head };
    std::optional<StagedCacheEntry> old;
    std::lock_guard lock(caches.staged_mutex);
    old = std::move(caches.staged);
    caches.staged = std::move(entry);
}

foundation::Result<Lanes> finish(std::filesystem::path const& workdir, git_repository* repo, bool saw_conflict, Lane staged,
    Lane unstaged)
{
    int state = git_repository_state(repo);
    if (saw_conflict || state != GIT_REPOSITORY_STATE_NONE) {
        auto unmerged = TRY(conflicts::unmerged(repo));
        for (auto const& [path, kind] : unmerged) {
            bool resolved = conflicts::resolved_in_worktree(workdir, path, kind);
            auto it = std::find_if(unstaged.begin(), unstaged.end(),
                [&](Entry const& entry) { return lanes::compare_paths(entry.path.native(), path) == 0; });
            if (it != unstaged.end()) {
                it->kind = Kind::Conflicted;
                it->conflict = kind;
                it->resolved_in_worktree = resolved;
            } else {
                unstaged.push_back(Entry { path, Kind::Conflicted, kind, resolved });
            }
        }
    }
    lanes::sort_and_dedup(staged);
    lanes::sort_and_dedup(unstaged);
    std::vector<std::string> conflicted;
    for (Entry const& entry : unstaged) {
        if (entry.kind == Kind::Conflicted)
            conflicted.push_back(entry.path.native());
    }
    lanes::drop_conflicted(staged, conflicted);
    return Lanes { std::move(staged), std::move(unstaged) };
}

foundation::Result<Lanes> status_cancellable_impl(StatusContext const& context, foundation::CancellationToken const& token)
{
    TRY(check(token));
    RepoView view = TRY(context.shared.view());
    stamp::RepoFileStamp index_stamp = stamp::index_stamp(index_path(view));
    bool may_have = gitlinks::may_have_gitlinks(context.caches.gitlinks, view, context.workdir, index_stamp);
    std::optional<git_oid> head = TRY(history::head_id_or_none(view));
    TRY(check(token));

    Lane staged;
    if (auto hit = cached_staged(context.caches, head, index_stamp)) {
        staged = std::move(*hit);
    } else {
        context.caches.staged_computations.fetch_add(1, std::memory_order_relaxed);
        staged = TRY(staged_lane(view, head));
        TRY(check(token));
        store_staged(context.caches, head, index_stamp, staged);
    }

    Lane unstaged;
    worktree::Report report;
    bool saw_conflict = TRY(worktree::collect(view, unstaged, may_have, &report));
    TRY(check(token));
    refresh_after_hashing(context.caches, view, index_stamp, report, unstaged);
    return finish(context.workdir, view, saw_conflict, std::move(staged), std::move(unstaged));
}

foundation::Result<Lane> staged_status_cancellable_impl(StatusContext const& context, foundation::CancellationToken const& token)
{
    TRY(check(token));
    std::optional<git_oid> head;
    stamp::RepoFileStamp index_stamp;
    {
        RepoView view = TRY(context.shared.view());
        head = TRY(history::head_id_or_none(view));
        index_stamp = stamp::index_stamp(index_path(view));
    }
    TRY(check(token));
    if (auto hit = cached_staged(context.caches, head, index_stamp))
        return *hit;
    if (!head) {
        Lanes lanes = TRY(status_cancellable_impl(context, token));
        return std::move(lanes.staged);
    }
    RepoView view = TRY(context.shared.view());
    context.caches.staged_computations.fetch_add(1, std::memory_order_relaxed);
    Lane staged = TRY(staged_lane(view, head));
    TRY(check(token));
    lanes::sort_and_dedup(staged);
    auto unmerged = TRY(conflicts::unmerged(view));
    std::vector<std::string> paths;
    paths.reserve(unmerged.size());
    for (auto const& item : unmerged)
        paths.push_back(item.first);
    lanes::drop_conflicted(staged, paths);
    store_staged(context.caches, head, index_stamp, staged);
    return staged;
}

foundation::Result<Lane> worktree_status_cancellable_impl(StatusContext const& context, foundation::CancellationToken const& token)
{
    TRY(check(token));
    RepoView view = TRY(context.shared.view());
    stamp::RepoFileStamp index_stamp = stamp::index_stamp(index_path(view));
    bool may_have = gitlinks::may_have_gitlinks(context.caches.gitlinks, view, context.workdir, index_stamp);
    Lane unstaged;
    worktree::Report report;
    bool saw_conflict = TRY(worktree::collect(view, unstaged, may_have, &report));
    TRY(check(token));
    refresh_after_hashing(context.caches, view, index_stamp, report, unstaged);
    Lanes lanes = TRY(finish(context.workdir, view, saw_conflict, Lane {}, std::move(unstaged)));
    return std::move(lanes.unstaged);
}

bool index_has_conflicts(SharedRepo const& shared)
{
    auto view = shared.view();
    if (!view)
        return false;
    auto index = read_index(*view);
    return index && git_index_has_conflicts(index->get());
}

}
