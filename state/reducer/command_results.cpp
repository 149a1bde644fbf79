// The results of tracked git commands (fetch, pull, push, merge, rebase,
// tags, remotes, worktrees, submodules, patches, conflict checkouts): the
// command is no longer in flight, it is logged, a failure is shown with the
// retries that may mend it (or a credentials prompt), and the repository
// loads again what the command may have changed.

#include "state/reducer/auth_prompts.h"
#include "state/reducer/command_log.h"
#include "state/reducer/completions.h"
#include "state/reducer/conflict_reload.h"
#include "state/reducer/diff_plan.h"
#include "state/reducer/handler_calls.h"
#include "state/reducer/handlers.h"
#include "state/reducer/reduce_inner.h"
#include "state/reducer/refresh.h"
#include "state/reducer/steps.h"

namespace state::reducer {

namespace {

using Kind = RepoCommandKindTag;
namespace resolution = foundation::conflict_session::resolution;

enum class Counter : uint8_t { FetchPull, Push, WorktreeOps, LocalChange };

Counter counter_of(Kind tag)
{
    switch (tag) {
    case Kind::FetchAll:
    case Kind::Pull:
    case Kind::PullBranch:
    case Kind::PruneMergedBranches:
    case Kind::PruneLocalTags:
        return Counter::FetchPull;
    case Kind::Push:
    case Kind::PushAfterCommit:
    case Kind::ForcePush:
    case Kind::ForcePushWithLease:
    case Kind::PushSetUpstream:
    case Kind::PushBranchToRemote:
    case Kind::DeleteRemoteBranch:
    case Kind::DeleteRemoteBranches:
    case Kind::PushTag:
    case Kind::DeleteRemoteTag:
        return Counter::Push;
    case Kind::AddWorktree:
    case Kind::RemoveWorktree:
    case Kind::ForceRemoveWorktree:
        return Counter::WorktreeOps;
    default:
        return Counter::LocalChange;
    }
}

void lower_counter(RepoState& repo, Kind tag)
{
    switch (counter_of(tag)) {
    case Counter::FetchPull:
        repo.fetches_in_flight = lowered_saturating(repo.fetches_in_flight);
        break;
    case Counter::Push:
        repo.pushes_in_flight = lowered_saturating(repo.pushes_in_flight);
        break;
    case Counter::WorktreeOps:
        // Worktree operations show no busy state of their own, so they leave the in-flight revision alone.
        repo.worktree_ops_in_flight = lowered_saturating(repo.worktree_ops_in_flight);
        return;
    case Counter::LocalChange:
        repo.actions_in_flight = lowered_saturating(repo.actions_in_flight);
        break;
    }
    ++repo.action_rev;
}

// Commands after which a lease taken for the old HEAD or upstream no longer holds.
bool invalidates_lease(Kind tag)
{
    auto index = static_cast<uint8_t>(tag);
    return (index >= static_cast<uint8_t>(Kind::Pull) && index <= static_cast<uint8_t>(Kind::PushBranchToRemote))
        || (index >= static_cast<uint8_t>(Kind::MergeRef) && index <= static_cast<uint8_t>(Kind::SquashRef))
        || (index >= static_cast<uint8_t>(Kind::Rebase) && index <= static_cast<uint8_t>(Kind::Reset));
}

// Commands that rewrite what the diff pane showed, so that it starts empty.
bool blanks_diff_panes(Kind tag)
{
    auto index = static_cast<uint8_t>(tag);
    return tag == Kind::MergeAbort || (index >= static_cast<uint8_t>(Kind::SquashCommits) && index <= static_cast<uint8_t>(Kind::Reset));
}

bool rewrites_history(Kind tag)
{
    return tag == Kind::SquashCommits || tag == Kind::RewordCommit || tag == Kind::InteractiveRebase || tag == Kind::InteractiveCherryPick;
}

bool talks_to_remote(Kind tag)
{
    auto index = static_cast<uint8_t>(tag);
    return index <= static_cast<uint8_t>(Kind::PushBranchToRemote) || tag == Kind::DeleteRemoteBranch || tag == Kind::DeleteRemoteBranches;
}

bool is_submodule_command(Kind tag)
{
    auto index = static_cast<uint8_t>(tag);
    return index >= static_cast<uint8_t>(Kind::AddSubmodule) && index <= static_cast<uint8_t>(Kind::RemoveSubmodule);
}

bool contains(std::string_view text, std::string_view needle)
{
    return text.find(needle) != std::string_view::npos;
}

void append(EffectList& effects, EffectList more)
{
    for (auto& effect : more)
        effects.push_back(std::move(effect));
}

FailedOperation failed_operation(RepoId repo_id, RepoCommandKind const& command, std::string summary)
{
    FailedOperation failed { std::move(summary), std::nullopt, std::nullopt, repo_id };
    // A corrupt commit-graph file makes many commands fail; rebuilding it and running the command again mends them.
    if (contains(failed.message, "commit-graph")
        && (contains(failed.message, "corrupt") || contains(failed.message, "invalid") || contains(failed.message, "incorrect")))
        failed.commit_graph_retry = command;
    if (auto const* tag = command.get_if<repo_command::PushTag>(); tag && !tag->force && contains(failed.message, "already exists"))
        failed.force_retry = RepoCommandKind(repo_command::PushTag { tag->remote, tag->name, true });
    return failed;
}

void drop_conflict_state(RepoState& repo)
{
    repo.conflict = ConflictState {};
    repo.conflict_hide_resolved = false;
    ++repo.conflict_rev;
}

// A whole-file checkout of one side (or the base, or the deletion) resolved every region of the file the resolver shows.
void settle_conflict_checkout(RepoState& repo, RepoCommandKind const& command)
{
    std::filesystem::path const* path = nullptr;
    if (auto const* c = command.get_if<repo_command::CheckoutConflict>())
        path = &c->path;
    else if (auto const* c = command.get_if<repo_command::CheckoutConflictBase>())
        path = &c->path;
    else if (auto const* c = command.get_if<repo_command::AcceptConflictDeletion>())
        path = &c->path;
    else if (auto const* c = command.get_if<repo_command::LaunchMergetool>())
        path = &c->path;
    if (!path || !repo.conflict.target || !same_path(*repo.conflict.target, *path))
        return;
    if (command.tag() == Kind::LaunchMergetool) {
        drop_conflict_state(repo);
        return;
    }
    auto& session = repo.conflict.session;
    if (!session || !same_path(session->path, *path))
        return;
    if (session->strategy == foundation::conflict_session::ConflictResolverStrategy::BinarySidePick && session->regions.empty()) {
        drop_conflict_state(repo);
        return;
    }
    ConflictRegionResolution chosen = resolution::PickOurs {};
    if (auto const* c = command.get_if<repo_command::CheckoutConflict>()) {
        if (c->side == ConflictSide::Theirs)
            chosen = resolution::PickTheirs {};
    } else if (command.tag() == Kind::CheckoutConflictBase) {
        chosen = resolution::PickBase {};
    } else if (session->conflict_kind == foundation::FileConflictKind::AddedByUs || session->conflict_kind == foundation::FileConflictKind::DeletedByThem) {
        // Accepting the deletion keeps the side that deleted the file.
        chosen = resolution::PickTheirs {};
    }
    if (completions::resolve_every_block(session->regions, chosen) != 0)
        ++repo.conflict_rev;
}

// Submodule commands change what a submodule's entry in the diff pane shows.
void reload_submodule_diff(RepoState& repo, RepoCommandKind const& command, EffectList& effects)
{
    if (!repo.diff.target)
        return;
    auto const* working = std::get_if<DiffTarget::WorkingTree>(&repo.diff.target->value);
    if (!working)
        return;
    std::filesystem::path const* changed = nullptr;
    if (auto const* c = command.get_if<repo_command::LoadSubmodule>())
        changed = &c->path;
    else if (auto const* c = command.get_if<repo_command::ChangeSubmodulePointer>())
        changed = &c->path;
    if (command.tag() != Kind::UpdateSubmodules && !(changed && same_path(*changed, working->path)))
        return;
    DiffTarget target = *repo.diff.target;
    auto plan = util::selected_diff_load_plan(repo, target);
    if (repo.diff.submodule_summary.is_not_loaded() && !plan.load_submodule_summary)
        return;
    util::apply_selected_diff_load_plan_state_with_reload_mode(repo, plan, util::DiffReload::No);
    repo.diff.inline_diff.reset();
    ++repo.diff.rev;
    append(effects, util::diff_reload_effects(repo, repo.id, std::move(target)));
}

// A hunk staged, unstaged or discarded changes the file the diff pane shows; it is shown again.
void reload_patched_target(RepoState& repo, EffectList& effects)
{
    if (!repo.diff.target)
        return;
    DiffTarget target = *repo.diff.target;
    completions::set_blame_aside(repo.history);
    auto conflict = util::selected_conflict_target(repo, target);
    if (conflict.kind != util::ConflictTargetAnswer::Kind::None) {
        util::blank_diff_panes_for(repo, std::nullopt);
        repo.diff.reloading = false;
        effects.push_back(util::start_conflict_target_reload_with_mode(repo, conflict.path, repo.conflict.load_mode));
        return;
    }
    util::apply_selected_diff_load_plan_state_with_reload_mode(repo, util::selected_diff_load_plan(repo, target), util::DiffReload::Yes);
    ++repo.diff.rev;
    append(effects, util::diff_reload_effects(repo, repo.id, std::move(target)));
}

void record_failure(AppState& state, RepoState& repo, RepoCommandKind const& command, foundation::Error const& error)
{
    command_log::push_command_log(repo, false, command, CommandOutput {}, error);
    if (repo.command_log.empty()) {
        repo.error.reset();
        return;
    }
    std::string const& summary = repo.command_log.back().summary;
    repo.error = summary;
    // A failed fetch or submodule load is often routine (offline, a submodule not needed); it does not interrupt.
    if (command.tag() == Kind::FetchAll || command.tag() == Kind::LoadSubmodule)
        return;
    state.failed_operation = failed_operation(repo.id, command, summary);
}

void record_success(RepoState& repo, RepoCommandKind const& command, CommandOutput const& output)
{
    Kind tag = command.tag();
    repo.error.reset();
    if (invalidates_lease(tag))
        repo.force_push_lease.reset();
    repo.set_recent_commit_messages(Loadable<std::vector<RecentCommitMessage>>::not_loaded());
    if (blanks_diff_panes(tag))
        util::blank_diff_panes_for(repo, std::nullopt);
    if (rewrites_history(tag)) {
        // The commits these named are gone.
        repo.set_selected_commit(std::nullopt);
        repo.history.commit_details = Loadable<Shared<CommitDetails>>::not_loaded();
        ++repo.history.details_rev;
        repo.history.squash_preview_key.reset();
        repo.history.squash_preview = Loadable<SquashPreview>::not_loaded();
        ++repo.history.squash_preview_rev;
    }
    command_log::push_command_log(repo, true, command, output, std::nullopt);
    settle_conflict_checkout(repo, command);
}

void append_success_loads(RepoState& repo, RepoCommandKind const& command, EffectList& effects)
{
    Kind tag = command.tag();
    RepoId repo_id = repo.id;
    if (counter_of(tag) == Counter::WorktreeOps) {
        repo.set_worktrees(Loadable<std::vector<Worktree>>::loading());
        effects.push_back(Effect(effect::LoadWorktrees { repo_id }));
    }
    reload_submodule_diff(repo, command, effects);
    if (is_submodule_command(tag)) {
        repo.set_submodules(Loadable<std::vector<Submodule>>::loading());
        refresh::request(repo, load_bits::submodules, Effect(effect::LoadSubmodules { repo_id }), effects);
    }
    if (talks_to_remote(tag)) {
        // Whether the selected commit is on a remote may have changed.
        repo.history.commit_push_state.reset();
        if (repo.history.selected_commit) {
            ++repo.history.details_rev;
            effects.push_back(Effect(effect::LoadCommitPushState { repo_id, *repo.history.selected_commit }));
        }
    }
    if (tag == Kind::CreateTag || tag == Kind::DeleteTag || tag == Kind::PruneLocalTags) {
        repo.set_tags(Loadable<std::vector<Tag>>::not_loaded());
        refresh::request(repo, load_bits::tags, Effect(effect::LoadTags { repo_id }), effects);
    }
}

}

void repo_command_finished(EffectList& effects, RepoHandles& repo_handles, uint64_t& next_repo_id, AppState& state, RepoId repo_id,
    RepoCommandKind command, foundation::Result<CommandOutput> result)
{
    effects.clear();
    Kind tag = command.tag();
    std::optional<AuthPromptState> prompt;
    if (!result)
        prompt = auth_prompt(result.error(), { auth_retry::RepoCommand { repo_id, command } });
    std::optional<std::filesystem::path> removed_worktree;
    if (result) {
        if (auto const* c = command.get_if<repo_command::RemoveWorktree>())
            removed_worktree = c->path;
        else if (auto const* c = command.get_if<repo_command::ForceRemoveWorktree>())
            removed_worktree = c->path;
    }
    std::optional<Msg> retry;
    if (result) {
        if (auto const* rebuild = command.get_if<repo_command::RebuildCommitGraph>())
            retry = retry_msg_for_repo_command(repo_id, *rebuild->retry);
    }

    if (RepoState* repo = find_repo(state.repos, repo_id)) {
        lower_counter(*repo, tag);
        if (tag == Kind::AddSubmodule)
            repo->submodule_add_progress.reset();
        if (result)
            record_success(*repo, command, *result);
        else
            record_failure(state, *repo, command, result.error());

        refresh::append_full_refresh(*repo, effects);
        if (result)
            append_success_loads(*repo, command, effects);
        if (tag == Kind::StageHunk || tag == Kind::UnstageHunk || tag == Kind::ApplyWorktreePatch)
            reload_patched_target(*repo, effects);
        if (result && state.banner_error && state.banner_error->repo == repo_id)
            state.banner_error.reset();
    }

    if (retry) {
        EffectList retried;
        reduce(retried, repo_handles, next_repo_id, state, std::move(*retry));
        append(effects, std::move(retried));
    }
    if (removed_worktree) {
        // A removed worktree that is open in a tab of this window has nothing left to show.
        std::vector<RepoId> closing;
        for (auto const& repo : state.repos) {
            if (same_path(repo.path, *removed_worktree))
                closing.push_back(repo.id);
        }
        for (RepoId id : closing) {
            EffectList closed;
            QUILLMERE_CALL_HANDLER(close::close_repo, closed, repo_handles, state, id);
            append(effects, std::move(closed));
        }
    }
    raise_auth_prompt(state, std::move(prompt));
}

}
