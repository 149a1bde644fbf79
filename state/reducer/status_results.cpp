// Results of the working-tree status loads. Besides storing the lanes they
// settle a diff target restored by activation (dropped when its file has no
// changes any more) and ask again for the line counts of the working tree's
// changes against the current HEAD.

#include "state/reducer/diff_plan.h"
#include "state/reducer/handlers.h"
#include "state/reducer/steps.h"

namespace state::reducer::status {

namespace {

using foundation::DiffArea;

enum class Source : uint8_t { StagedLane, WorktreeLane, WholeStatus };

std::vector<FileStatus> const* lane(RepoState const& repo, DiffArea area)
{
    return repo.status_list(area == DiffArea::Unstaged);
}

bool lists_path(std::vector<FileStatus> const* entries, std::filesystem::path const& path)
{
    return entries && std::ranges::any_of(*entries, [&](FileStatus const& entry) { return same_path(entry.path, path); });
}

// A diff target restored when the repository was activated stays only while its file still has changes in its lane.
void settle_activated_diff_target(RepoState& repo, Source source)
{
    auto& diff = repo.diff;
    if (!diff.target_unsettled)
        return;
    auto const* target = diff.target ? std::get_if<DiffTarget::WorkingTree>(&diff.target->value) : nullptr;
    if (!target) {
        diff.target_unsettled = false;
        return;
    }
    Source own = target->area == DiffArea::Staged ? Source::StagedLane : Source::WorktreeLane;
    if (source != Source::WholeStatus && source != own)
        return;
    diff.target_unsettled = false;
    if (lists_path(lane(repo, target->area), target->path))
        return;
    diff.inline_diff.reset();
    diff.content_mode = false;
    diff.editor_mode = false;
    diff.edit_return.reset();
    util::blank_diff_panes_for(repo, std::nullopt);
}

// The resolver lets go of a file the working tree no longer lists as conflicted.
void forget_resolved_conflict(RepoState& repo)
{
    auto& conflict = repo.conflict;
    if (!conflict.target)
        return;
    std::vector<FileStatus> const* unstaged = lane(repo, DiffArea::Unstaged);
    if (!unstaged)
        return;
    bool still_conflicted = std::ranges::any_of(*unstaged, [&](FileStatus const& entry) {
        return entry.kind == foundation::FileStatusKind::Conflicted && same_path(entry.path, *conflict.target);
    });
    if (still_conflicted)
        return;
    conflict.target.reset();
    ++repo.conflict_rev;
    if (conflict.load_mode != ConflictFileLoadMode {}) {
        conflict.load_mode = ConflictFileLoadMode {};
        ++repo.conflict_rev;
    }
    conflict.file = {};
    ++repo.conflict_rev;
    conflict.carried_session.reset();
    conflict.session.reset();
    ++repo.conflict_rev;
    if (repo.conflict_hide_resolved) {
        repo.conflict_hide_resolved = false;
        ++repo.conflict_rev;
    }
}

void request_worktree_numstat(RepoState& repo, EffectList& effects)
{
    std::optional<CommitId> head = repo.head_commit_id();
    if (!head) {
        if (!repo.worktree_numstat.is_not_loaded()) {
            repo.worktree_numstat = {};
            ++repo.worktree_numstat_rev;
        }
        return;
    }
    // The counts shown stay until the answer to this request arrives.
    ++repo.worktree_numstat_request;
    effects.push_back(Effect(effect::LoadWorktreeNumstat { repo.id, std::move(*head), repo.worktree_numstat_request }));
}

template<typename T>
std::optional<T> stored_or_reported(RepoState& repo, foundation::Result<T> result, void (RepoState::*set)(Loadable<T>))
{
    if (result)
        return std::move(*result);
    std::string text = result.error().display_text();
    push_diagnostic(repo, text);
    (repo.*set)(Loadable<T>::failed(std::move(text)));
    return std::nullopt;
}

void repeat_if_requested_again(RepoState& repo, uint32_t bit, Effect effect, EffectList& effects)
{
    if (repo.loads.finish(bit))
        effects.push_back(std::move(effect));
}

}

void worktree_status_loaded(EffectList& effects, OpenRepos& repos, RepoId repo_id, foundation::Result<std::vector<FileStatus>> result)
{
    effects.clear();
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo)
        return;
    if (auto list = stored_or_reported(*repo, std::move(result), &RepoState::set_worktree_status)) {
        repo->set_worktree_status(Loadable<std::vector<FileStatus>>::ready(std::move(*list)));
        forget_resolved_conflict(*repo);
        settle_activated_diff_target(*repo, Source::WorktreeLane);
    }
    repeat_if_requested_again(*repo, load_bits::worktree_status, Effect(effect::LoadWorktreeStatus { repo_id }), effects);
    request_worktree_numstat(*repo, effects);
}

void staged_status_loaded(EffectList& effects, OpenRepos& repos, RepoId repo_id, foundation::Result<std::vector<FileStatus>> result)
{
    effects.clear();
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo)
        return;
    if (auto list = stored_or_reported(*repo, std::move(result), &RepoState::set_staged_status)) {
        repo->set_staged_status(Loadable<std::vector<FileStatus>>::ready(std::move(*list)));
        settle_activated_diff_target(*repo, Source::StagedLane);
    }
    repeat_if_requested_again(*repo, load_bits::staged_status, Effect(effect::LoadStagedStatus { repo_id }), effects);
}

void status_loaded(EffectList& effects, OpenRepos& repos, RepoId repo_id, foundation::Result<RepoStatus> result)
{
    effects.clear();
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo)
        return;
    if (result) {
        repo->set_status(Loadable<Shared<RepoStatus>>::ready(make_shared_value(std::move(*result))));
        forget_resolved_conflict(*repo);
        settle_activated_diff_target(*repo, Source::WholeStatus);
    } else {
        std::string text = result.error().display_text();
        push_diagnostic(*repo, text);
        repo->set_status(Loadable<Shared<RepoStatus>>::failed(std::move(text)));
    }
    repeat_if_requested_again(*repo, load_bits::worktree_status, Effect(effect::LoadWorktreeStatus { repo_id }), effects);
    repeat_if_requested_again(*repo, load_bits::staged_status, Effect(effect::LoadStagedStatus { repo_id }), effects);
    request_worktree_numstat(*repo, effects);
}

void worktree_numstat_loaded(EffectList& effects, OpenRepos& repos, RepoId repo_id, uint64_t request, foundation::Result<std::vector<CommitFileChange>> result)
{
    effects.clear();
    RepoState* repo = find_repo(repos, repo_id);
    // Only the answer to the newest request counts; a failed count keeps the previous one.
    if (!repo || request != repo->worktree_numstat_request || !result)
        return;
    auto ready = Loadable<Shared<std::vector<CommitFileChange>>>::ready(make_shared_value(std::move(*result)));
    if (repo->worktree_numstat == ready)
        return;
    repo->worktree_numstat = std::move(ready);
    ++repo->worktree_numstat_rev;
}

}
