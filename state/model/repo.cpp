#include "state/model/repo.h"

#include "foundation/util/path_utils.h"
#include "state/session/repo_lists.h"

#include <bit>

namespace state {

namespace {

/// Replaces `field` with `value` when they differ; true when it changed.
template<typename T>
bool replace_if_changed(Loadable<T>& field, Loadable<T> value)
{
    if (field == value)
        return false;
    field = std::move(value);
    return true;
}

template<typename T>
Loadable<Shared<T>> share_moved(Loadable<T>&& value)
{
    if (value.is_ready())
        return Loadable<Shared<T>>::ready(make_shared_value(std::move(*value.value_mut())));
    return value.map([](T const&) { return Shared<T>(); });
}

bool holds_conflict(std::vector<FileStatus> const& list)
{
    for (auto const& entry : list) {
        if (entry.kind == foundation::FileStatusKind::Conflicted)
            return true;
    }
    return false;
}

bool ready_with_conflict(Loadable<Shared<std::vector<FileStatus>>> const& list)
{
    auto const* value = list.value();
    return value && *value && holds_conflict(**value);
}

}

bool same_path(std::filesystem::path const& a, std::filesystem::path const& b)
{
    return foundation::path_utils::same_components(a, b);
}

RepoState RepoState::new_opening(RepoId id, std::filesystem::path path)
{
    RepoState repo;
    repo.path_key = paths::path_storage_key_shared(path);
    repo.id = id;
    repo.path = std::move(path);
    return repo;
}

void RepoState::set_head_branch(Loadable<std::string> value)
{
    if (replace_if_changed(head_branch, std::move(value))) {
        ++head_branch_rev;
        ++sidebar_rev;
    }
}

void RepoState::set_detached_head_commit(std::optional<CommitId> commit)
{
    detached_head = std::move(commit);
}

void RepoState::set_upstream_divergence(Loadable<std::optional<UpstreamDivergence>> value)
{
    if (replace_if_changed(upstream_divergence, std::move(value)))
        ++upstream_divergence_rev;
}

void RepoState::set_branches(Loadable<std::vector<Branch>> value)
{
    if (!replace_if_changed(branches, share_moved(std::move(value))))
        return;
    ++branches_rev;
    invalidate_ref_metadata(); // raises sidebar_rev
}

void RepoState::set_remote_branches(Loadable<std::vector<RemoteBranch>> value)
{
    if (!replace_if_changed(remote_branches, share_moved(std::move(value))))
        return;
    ++remote_branches_rev;
    invalidate_ref_metadata(); // raises sidebar_rev
}

void RepoState::invalidate_ref_metadata()
{
    // Metadata describes the refs; a new ref list makes the next sidebar refresh load it again.
    if ((loads.in_flight & load_bits::ref_metadata) != 0)
        loads.requested_again |= load_bits::ref_metadata;
    if (!ref_metadata.is_not_loaded()) {
        ref_metadata = {};
        ++ref_metadata_rev;
    }
    ++sidebar_rev;
}

void RepoState::set_remotes(Loadable<std::vector<Remote>> value)
{
    if (replace_if_changed(remotes, share_moved(std::move(value)))) {
        ++remotes_rev;
        ++sidebar_rev;
    }
}

void RepoState::set_tags(Loadable<std::vector<Tag>> value)
{
    if (replace_if_changed(tags, share_moved(std::move(value))))
        ++tags_rev;
}

void RepoState::set_remote_tags(Loadable<std::vector<RemoteTag>> value)
{
    if (replace_if_changed(remote_tags, share_moved(std::move(value))))
        ++remote_tags_rev;
}

void RepoState::set_ref_metadata(Loadable<std::map<std::string, RefMetadata>> value)
{
    if (replace_if_changed(ref_metadata, share_moved(std::move(value))))
        ++ref_metadata_rev;
}

void RepoState::set_stashes(Loadable<std::vector<StashEntry>> value)
{
    if (replace_if_changed(stashes, share_moved(std::move(value)))) {
        ++stashes_rev;
        ++sidebar_rev;
    }
}

void RepoState::set_worktrees(Loadable<std::vector<Worktree>> value)
{
    if (replace_if_changed(worktrees, share_moved(std::move(value)))) {
        ++worktrees_rev;
        ++sidebar_rev;
    }
}

void RepoState::set_worktree_dirty(Loadable<std::vector<WorktreeDirtySummary>> value)
{
    if (replace_if_changed(worktree_dirty, share_moved(std::move(value))))
        ++worktree_dirty_rev;
}

void RepoState::set_submodules(Loadable<std::vector<Submodule>> value)
{
    if (replace_if_changed(submodules, share_moved(std::move(value)))) {
        ++submodules_rev;
        ++sidebar_rev;
    }
}

void RepoState::set_reflog(Loadable<std::vector<ReflogEntry>> value)
{
    if (replace_if_changed(reflog, share_moved(std::move(value))))
        ++reflog_rev;
}

void RepoState::set_recent_commit_messages(Loadable<std::vector<RecentCommitMessage>> value)
{
    if (replace_if_changed(recent_commit_messages, share_moved(std::move(value))))
        ++recent_commit_messages_rev;
}

void RepoState::set_worktree_status(Loadable<std::vector<FileStatus>> value)
{
    if (replace_if_changed(worktree_status, share_moved(std::move(value)))) {
        ++worktree_status_rev;
        has_conflicts = ready_with_conflict(worktree_status);
    }
}

void RepoState::set_staged_status(Loadable<std::vector<FileStatus>> value)
{
    if (replace_if_changed(staged_status, share_moved(std::move(value))))
        ++staged_status_rev;
}

void RepoState::set_status(Loadable<Shared<RepoStatus>> value)
{
    auto unstaged = value.map([](Shared<RepoStatus> const& s) { return make_shared_value(s->unstaged); });
    if (replace_if_changed(worktree_status, std::move(unstaged)))
        ++worktree_status_rev;
    auto const* ready = value.value();
    has_conflicts = ready && *ready && holds_conflict((*ready)->unstaged);
    auto staged = value.map([](Shared<RepoStatus> const& s) { return make_shared_value(s->staged); });
    if (replace_if_changed(staged_status, std::move(staged)))
        ++staged_status_rev;
    if (replace_if_changed(status, std::move(value)))
        ++status_rev;
}

void RepoState::set_log(Loadable<Shared<LogPage>> value)
{
    if (log == value && history.history_log == value)
        return;
    if (!value.is_loading())
        history.log_while_loading.reset();
    history.history_log = value;
    log = std::move(value);
    ++log_rev;
    ++history.history_rev;
}

void RepoState::set_selected_commit(std::optional<CommitId> commit)
{
    if (history.worktree_selection) {
        history.worktree_selection.reset();
        ++history.worktree_selection_rev;
    }
    if (history.pending_reveal && (!commit || *history.pending_reveal != *commit))
        history.pending_reveal.reset();
    if (!commit) {
        history.commit_selection = {};
        clear_range_comparison();
    }
    history.selected_commit = std::move(commit);
    ++history.selection_rev;
}

void RepoState::set_worktree_selection(std::optional<std::filesystem::path> path)
{
    auto& current = history.worktree_selection;
    if (!current && !path)
        return;
    if (current && path && same_path(*current, *path))
        return;
    if (!path) {
        current.reset();
        ++history.worktree_selection_rev;
        return;
    }
    set_selected_commit(std::nullopt);
    current = std::move(path);
    ++history.worktree_selection_rev;
}

void RepoState::set_commit_multi_selection(CommitMultiSelection selection)
{
    if (history.commit_selection == selection)
        return;
    history.commit_selection = std::move(selection);
    ++history.selection_rev;
}

bool RepoState::clear_range_comparison()
{
    if (!history.range_selection && !history.range_files_loading)
        return false;
    if (history.range_selection) {
        history.range_selection.reset();
        ++history.selection_rev;
    }
    history.range_files = {};
    ++history.range_files_rev;
    ++history.range_files_request;
    history.range_files_loading = false;
    history.range_files_reload = false;
    return true;
}

void RepoState::clear_head_dependent_cached_state()
{
    force_push_lease.reset();
    set_recent_commit_messages({});
}

std::optional<CommitId> RepoState::head_commit_id() const
{
    auto const* name = head_branch.value();
    auto const* list = branches.value();
    if (name && *name != "HEAD" && list && *list) {
        for (auto const& branch : **list) {
            if (branch.name == *name)
                return branch.target;
        }
    }
    return detached_head;
}

uint64_t RepoState::status_cache_rev() const
{
    constexpr uint64_t k = 0x517CC1B727220A95ull;
    uint64_t w = worktree_status_rev;
    if (w == 0)
        w = worktree_status.is_not_loaded() ? status_rev : 0;
    uint64_t s = staged_status_rev;
    if (s == 0)
        s = staged_status.is_not_loaded() ? status_rev : 0;
    if (w == 0 && s == 0)
        return 0;
    uint64_t h = std::rotl((w * k) ^ k, 9) + k;
    return std::rotl((s * k) ^ h, 9) + k;
}

std::vector<FileStatus> const* RepoState::status_list(bool unstaged) const
{
    auto const& own = unstaged ? worktree_status : staged_status;
    if (auto const* ready = own.value(); ready && *ready)
        return ready->get();
    if (auto const* full = status.value(); full && *full)
        return unstaged ? &(*full)->unstaged : &(*full)->staged;
    return nullptr;
}

FileStatus const* RepoState::status_entry_for_path(bool unstaged, std::filesystem::path const& path) const
{
    std::vector<FileStatus> const* list = status_list(unstaged);
    if (!list)
        return nullptr;
    for (auto const& entry : *list) {
        if (same_path(entry.path, path))
            return &entry;
    }
    return nullptr;
}

MainViewSnapshot RepoState::main_view_snapshot() const
{
    return MainViewSnapshot {
        diff.target,
        diff.content_mode,
        diff.editor_mode,
        history.selected_commit,
        history.range_selection,
        history.worktree_selection,
    };
}

}
