// The dispatch over every effect kind, kept in this one file: the switch
// over all kinds is costly to compile.

#include "state/store/effects/scheduler.h"

#include "state/store/effects/change_request.h"
#include "state/store/effects/clone.h"
#include "state/store/effects/commit_loads.h"
#include "state/store/effects/conflict_file.h"
#include "state/store/effects/conflict_commands.h"
#include "state/store/effects/failure_answers.h"
#include "state/store/effects/history_commands.h"
#include "state/store/effects/load_context.h"
#include "state/store/effects/open_repo.h"
#include "state/store/effects/patch_commands.h"
#include "state/store/effects/persist.h"
#include "state/store/effects/ref_commands.h"
#include "state/store/effects/remote_commands.h"
#include "state/store/effects/repo_actions.h"
#include "state/store/effects/repo_load.h"
#include "state/store/effects/routing.h"
#include "state/store/effects/selected_diff.h"
#include "state/store/effects/submodule_commands.h"
#include "state/store/effects/worktree_commands.h"
#include "state/store/effects/worktree_dirty.h"
#include "state/store/repo_load_trace.h"

#include <fmt/format.h>

#include <shared_mutex>

namespace state::store::effects {

namespace {

TaskExecutor const& pool_for(Pools const& pools, EffectPool pool)
{
    switch (pool) {
    case EffectPool::RepoLoad:
        return pools.repo_load;
    case EffectPool::Metadata:
        return pools.metadata;
    case EffectPool::SessionPersist:
        return pools.session_persist;
    case EffectPool::Primary:
    case EffectPool::None:
        break;
    }
    return pools.primary;
}

// Kinds whose jobs this build does not carry out yet are answered from their pool
// as if the job had failed, so that no request waits for an answer that never comes.
void schedule_not_built(ScheduleContext& context, StoreWorkerSender sender, Effect effect)
{
    TaskExecutor const& pool = pool_for(context.pools, effect_pool(effect.kind()));
    pool.spawn([state = context.state, sender = std::move(sender), effect = std::move(effect)]() mutable {
        auto error = foundation::Error::backend(fmt::format("{} is not carried out by this build yet", effect_kind_name(effect.kind())));
        send_failure_answers(state, sender, std::move(effect), error);
    });
}

void cancel_repo_loads(LoadTokens& tokens, RepoId repo_id, uint64_t load_epoch)
{
    auto found = tokens.find(repo_id);
    bool matched = found != tokens.end() && found->second.load_epoch == load_epoch;
    repo_load_trace::record("cancel_repo_loads_effect repo_id={} load_epoch={} matched_token={}", repo_id.debug_text(), load_epoch, matched);
    if (!matched)
        return;
    RepoTaskToken token = std::move(found->second);
    tokens.erase(found);
    token.cancel();
}

// The three inline submodule loads carry the same two fields.
std::optional<RepoId> inline_submodule_repo(Effect const& effect)
{
    if (auto const* diff = effect.get_if<effect::LoadInlineSubmoduleSelectedDiff>())
        return diff->repo_id;
    if (auto const* file = effect.get_if<effect::LoadInlineSubmoduleSelectedDiffFile>())
        return file->repo_id;
    if (auto const* image = effect.get_if<effect::LoadInlineSubmoduleSelectedDiffFileImage>())
        return image->repo_id;
    return std::nullopt;
}

uint64_t inline_submodule_rev(Effect const& effect)
{
    if (auto const* diff = effect.get_if<effect::LoadInlineSubmoduleSelectedDiff>())
        return diff->inline_rev;
    if (auto const* file = effect.get_if<effect::LoadInlineSubmoduleSelectedDiffFile>())
        return file->inline_rev;
    return effect.get_if<effect::LoadInlineSubmoduleSelectedDiffFileImage>()->inline_rev;
}

GitRuntimeState runtime_of(StateLock const& state)
{
    std::shared_lock guard(state->lock);
    return state->state.snapshot()->git_runtime;
}

#define CASE(Kind)           \
    case EffectKind::Kind: { \
        auto& e = *effect.get_if<effect::Kind>();
#define END \
    return; \
    }
// A git command scheduled by its family with the effect's fields after the repository.
#define COMMAND(Kind, function, ...) \
    CASE(Kind) repo_commands::function(pool, context.repo_handles, std::move(sender), e.repo_id __VA_OPT__(, ) __VA_ARGS__); END
// A load bound to the repository's current loads, given their cancellation token.
#define TOKEN_LOAD(Kind, function)                                                                  \
    CASE(Kind)                                                                                      \
        auto load = repo_load_context(context.load_tokens, context.state, std::move(sender), e.repo_id); \
        repo_load::function(pool, context.repo_handles, std::move(load.sender), e.repo_id, std::move(load.cancel)); \
    END

void dispatch(ScheduleContext& context, StoreWorkerSender sender, Effect effect)
{
    TaskExecutor const& pool = pool_for(context.pools, effect_pool(effect.kind()));
    if (repo_actions::is_local_action(effect.kind())) {
        repo_actions::schedule_local_action(pool, context.repo_handles, std::move(sender), std::move(effect));
        return;
    }
    if (repo_load::is_setup_load(effect.kind())) {
        repo_load::schedule_commit_load(pool, context.repo_handles, [&](RepoId) { return sender; }, std::move(effect));
        return;
    }
    if (repo_load::is_commit_load(effect.kind())) {
        // Bound to the repository's loads, but not given their token: only the sender stops them.
        auto bound = [&](RepoId repo_id) { return repo_load_context(context.load_tokens, context.state, sender, repo_id).sender; };
        repo_load::schedule_commit_load(pool, context.repo_handles, bound, std::move(effect));
        return;
    }
    switch (effect.kind()) {
    CASE(CancelRepoLoads) cancel_repo_loads(context.load_tokens, e.repo_id, e.load_epoch); END
    CASE(CancelGitOperation) foundation::git_operation::cancel(e.operation_id); END
    CASE(OpenRepo)
        auto load = repo_load_context(context.load_tokens, context.state, std::move(sender), e.repo_id);
        open_repo::schedule_open_repo(pool, context.backend, std::move(load.sender), e.repo_id, std::move(e.path), std::move(load.cancel));
    END
    TOKEN_LOAD(LoadBranches, schedule_load_branches)
    TOKEN_LOAD(LoadRemotes, schedule_load_remotes)
    TOKEN_LOAD(LoadRemoteBranches, schedule_load_remote_branches)
    TOKEN_LOAD(LoadHeadBranch, schedule_load_head_branch)
    TOKEN_LOAD(LoadUpstreamDivergence, schedule_load_upstream_divergence)
    TOKEN_LOAD(LoadTags, schedule_load_tags)
    TOKEN_LOAD(LoadRemoteTags, schedule_load_remote_tags)
    TOKEN_LOAD(LoadRefMetadata, schedule_load_ref_metadata)
    TOKEN_LOAD(LoadWorktrees, schedule_load_worktrees)
    TOKEN_LOAD(LoadSubmodules, schedule_load_submodules)
    TOKEN_LOAD(LoadWorktreeStatus, schedule_load_worktree_status)
    TOKEN_LOAD(LoadStagedStatus, schedule_load_staged_status)
    TOKEN_LOAD(LoadStatus, schedule_load_status)
    TOKEN_LOAD(LoadRebaseState, schedule_load_rebase_state)
    TOKEN_LOAD(LoadMergeCommitMessage, schedule_load_merge_commit_message)
    TOKEN_LOAD(LoadRebaseAndMergeState, schedule_load_rebase_and_merge_state)
    CASE(LoadStashes)
        auto load = repo_load_context(context.load_tokens, context.state, std::move(sender), e.repo_id);
        repo_load::schedule_load_stashes(pool, context.repo_handles, std::move(load.sender), e.repo_id, e.limit, std::move(load.cancel));
    END
    CASE(LoadReflog)
        auto load = repo_load_context(context.load_tokens, context.state, std::move(sender), e.repo_id);
        repo_load::schedule_load_reflog(pool, context.repo_handles, std::move(load.sender), e.repo_id, e.limit);
    END
    CASE(LoadLog)
        auto load = log_load_context(context.load_tokens, context.state, std::move(sender), e.repo_id);
        repo_load::schedule_load_log(pool, context.repo_handles, std::move(load.sender), e.repo_id, e.seq, e.scope, std::move(e.author),
            std::move(e.solo), e.limit, std::move(e.cursor), std::move(load.cancel));
    END
    CASE(LoadSelectedDiff)
        auto selected = selected_diff_target(context.state, e.repo_id);
        if (!selected)
            return; // nothing selected any more: no token, no job, no answer
        auto load = repo_load_context(context.load_tokens, context.state, std::move(sender), e.repo_id);
        repo_load::selected_diff::schedule_load_selected_diff(pool, context.repo_handles, context.state, std::move(load.sender), e.repo_id,
            std::move(selected->first), selected->second, std::move(load.cancel),
            { e.load_patch_diff, e.load_file_text, e.preview_text_side, e.load_submodule_summary, e.load_file_image });
    END
    case EffectKind::LoadInlineSubmoduleSelectedDiff:
    case EffectKind::LoadInlineSubmoduleSelectedDiffFile:
    case EffectKind::LoadInlineSubmoduleSelectedDiffFileImage: {
        RepoId repo_id = *inline_submodule_repo(effect);
        uint64_t inline_rev = inline_submodule_rev(effect);
        auto load = repo_load_context(context.load_tokens, context.state, std::move(sender), repo_id);
        repo_load::selected_diff::schedule_load_inline_submodule(pool, context.backend, std::move(load.sender), repo_id, inline_rev,
            selected_inline_submodule_diff(context.state, repo_id), effect.kind());
        return;
    }
    // Bound to the repository's loads; the job calls nothing cancellable, so their token is not kept.
    CASE(LoadConflictFile)
        auto load = repo_load_context(context.load_tokens, context.state, std::move(sender), e.repo_id);
        repo_load::schedule_load_conflict_file(pool, context.repo_handles, std::move(load.sender), e.repo_id, std::move(e.path), e.mode);
    END
    CASE(LoadSelectedConflictFile)
        auto path = selected_conflict_file_path(context.state, e.repo_id);
        if (!path)
            return; // no conflicted file targeted any more: no job, no answer
        auto load = repo_load_context(context.load_tokens, context.state, std::move(sender), e.repo_id);
        repo_load::schedule_load_conflict_file(pool, context.repo_handles, std::move(load.sender), e.repo_id, std::move(*path), e.mode);
    END
    CASE(LoadWorktreeDirty)
        auto load = repo_load_context(context.load_tokens, context.state, std::move(sender), e.repo_id);
        repo_load::worktrees::schedule_load_worktree_dirty(pool, context.backend, context.repo_handles, std::move(load.sender), e.repo_id,
            std::move(e.workdir), std::move(e.files_for), std::move(load.cancel));
    END
    CASE(LoadAllFiles)
        auto load = repo_load_context(context.load_tokens, context.state, std::move(sender), e.repo_id);
        repo_load::schedule_load_all_files(pool, context.backend, std::move(load.sender), e.repo_id, repo_workdir(context.state, e.repo_id),
            std::move(e.source));
    END
    CASE(LoadFileBrowser)
        auto load = repo_load_context(context.load_tokens, context.state, std::move(sender), e.repo_id);
        repo_load::schedule_load_file_browser(pool, context.repo_handles, std::move(load.sender), e.repo_id, std::move(e.source));
    END
    case EffectKind::PersistSession: {
        AppStateHandle snapshot = context.state->snapshot();
        // Only the main window writes the open repositories.
        if (snapshot->is_secondary_window)
            return;
        persist::schedule_persist(pool, std::move(sender), std::move(effect), std::move(snapshot));
        return;
    }
    case EffectKind::PersistRecentRepo:
    case EffectKind::PersistRepoHistoryMode:
    case EffectKind::PersistRepoHistoryModesBatch:
    case EffectKind::PersistRepoHistoryAuthorFilter:
    case EffectKind::PersistRepoHistorySolo:
        persist::schedule_persist(pool, std::move(sender), std::move(effect), nullptr);
        return;
    // Tracked git commands: one line per kind, calling the command's schedule function.
    CASE(FetchAll) repo_commands::schedule_fetch_all(pool, context.repo_handles, std::move(sender), e.repo_id, e.prune, std::move(e.auth)); END
    CASE(Pull)
        repo_commands::schedule_pull(pool, context.repo_handles, std::move(sender), e.repo_id, e.mode, tracking_branch_context(context.state, e.repo_id),
            std::move(e.auth));
    END
    CASE(PullBranch)
        repo_commands::schedule_pull_branch(pool, context.repo_handles, std::move(sender), e.repo_id, std::move(e.remote), std::move(e.branch),
            current_branch_context(context.state, e.repo_id), std::move(e.auth));
    END
    CASE(Push)
        repo_commands::schedule_push(pool, context.repo_handles, std::move(sender), e.repo_id, tracking_branch_context(context.state, e.repo_id),
            std::move(e.auth));
    END
    CASE(ForcePush)
        repo_commands::schedule_force_push(pool, context.repo_handles, std::move(sender), e.repo_id, tracking_branch_context(context.state, e.repo_id),
            std::move(e.auth));
    END
    CASE(PushSetUpstream)
        repo_commands::schedule_push_set_upstream(pool, context.repo_handles, std::move(sender), e.repo_id, std::move(e.remote), std::move(e.branch),
            current_branch_context(context.state, e.repo_id), std::move(e.auth));
    END
    CASE(PushAfterCommit)
        repo_commands::schedule_push_after_commit(pool, context.repo_handles, std::move(sender), e.repo_id, std::move(e.target), e.set_upstream,
            std::move(e.auth));
    END
    CASE(SafePushAfterCommit)
        repo_commands::schedule_safe_push_after_commit(pool, context.repo_handles, std::move(sender), e.repo_id, std::move(e.context), std::move(e.auth));
    END
    CASE(ForcePushWithLease)
        repo_commands::schedule_force_push_with_lease(pool, context.repo_handles, std::move(sender), e.repo_id, std::move(e.lease), std::move(e.auth));
    END
    CASE(PushBranchToRemote)
        repo_commands::schedule_push_branch_to_remote(pool, context.repo_handles, std::move(sender), e.repo_id, std::move(e.remote),
            std::move(e.local_branch), std::move(e.remote_branch), std::move(e.auth));
    END
    CASE(CreateChangeRequest)
        change_request::schedule_create_change_request(pool, context.repo_handles, std::move(sender), e.repo_id, std::move(e.push), std::move(e.session),
            std::move(e.request), std::move(e.auth));
    END
    CASE(StageHunk) repo_commands::schedule_stage_hunk(pool, context.repo_handles, std::move(sender), e.repo_id, std::move(e.patch)); END
    CASE(UnstageHunk) repo_commands::schedule_unstage_hunk(pool, context.repo_handles, std::move(sender), e.repo_id, std::move(e.patch)); END
    CASE(ApplyWorktreePatch)
        repo_commands::schedule_apply_worktree_patch(pool, context.repo_handles, std::move(sender), e.repo_id, std::move(e.patch), e.reverse);
    END
    CASE(SaveWorktreeFile)
        repo_commands::schedule_save_worktree_file(pool, context.repo_handles, std::move(sender), e.repo_id, std::move(e.path), std::move(e.contents),
            e.stage);
    END
    CASE(ExportPatch)
        repo_commands::schedule_export_patch(pool, context.repo_handles, std::move(sender), e.repo_id, std::move(e.commit_id), std::move(e.dest));
    END
    CASE(ExportRangePatch)
        repo_commands::schedule_export_range_patch(pool, context.repo_handles, std::move(sender), e.repo_id, std::move(e.from), std::move(e.to),
            std::move(e.dest));
    END
    CASE(ApplyPatch) repo_commands::schedule_apply_patch(pool, context.repo_handles, std::move(sender), e.repo_id, std::move(e.patch)); END
    CASE(AppendGitignorePatterns)
        repo_commands::schedule_append_gitignore_patterns(pool, context.repo_handles, std::move(sender), e.repo_id, std::move(e.patterns));
    END
    COMMAND(SetUpstreamBranch, schedule_set_upstream_branch, std::move(e.branch), std::move(e.upstream))
    COMMAND(UnsetUpstreamBranch, schedule_unset_upstream_branch, std::move(e.branch))
    COMMAND(DeleteRemoteBranch, schedule_delete_remote_branch, std::move(e.remote), std::move(e.branch), std::move(e.auth))
    COMMAND(DeleteRemoteBranches, schedule_delete_remote_branches, std::move(e.remote), std::move(e.branches), std::move(e.auth))
    COMMAND(PruneMergedBranches, schedule_prune_merged_branches)
    COMMAND(CreateTag, schedule_create_tag, std::move(e.name), std::move(e.target), std::move(e.message), e.annotated)
    COMMAND(DeleteTag, schedule_delete_tag, std::move(e.name))
    COMMAND(PushTag, schedule_push_tag, std::move(e.remote), std::move(e.name), e.force, std::move(e.auth))
    COMMAND(DeleteRemoteTag, schedule_delete_remote_tag, std::move(e.remote), std::move(e.name), std::move(e.auth))
    COMMAND(PruneLocalTags, schedule_prune_local_tags)
    COMMAND(AddRemote, schedule_add_remote, std::move(e.name), std::move(e.url))
    COMMAND(RemoveRemote, schedule_remove_remote, std::move(e.name))
    COMMAND(SetRemoteUrl, schedule_set_remote_url, std::move(e.name), std::move(e.url), e.kind)
    COMMAND(RebuildCommitGraph, schedule_rebuild_commit_graph, *e.retry)
    COMMAND(MergeRef, schedule_merge_ref, std::move(e.reference))
    COMMAND(MergeFastForward, schedule_merge_fast_forward, std::move(e.reference))
    COMMAND(MergeNoFastForward, schedule_merge_no_fast_forward, std::move(e.reference))
    COMMAND(SquashRef, schedule_squash_ref, std::move(e.reference))
    COMMAND(MergeAbort, schedule_merge_abort)
    COMMAND(Rebase, schedule_rebase, std::move(e.onto))
    COMMAND(RebaseContinue, schedule_rebase_continue, std::move(e.auth))
    COMMAND(RebaseAbort, schedule_rebase_abort)
    COMMAND(InteractiveRebase, schedule_interactive_rebase, std::move(e.base), std::move(e.entries), e.interactive)
    COMMAND(InteractiveCherryPick, schedule_interactive_cherry_pick, std::move(e.entries))
    COMMAND(CherryPickCommit, schedule_cherry_pick_commit, std::move(e.commit_id), e.commit, e.mainline, std::move(e.summary))
    COMMAND(SquashCommits, schedule_squash_commits, std::move(e.oldest), std::move(e.expected_head), std::move(e.message), e.count)
    COMMAND(RewordCommit, schedule_reword_commit, std::move(e.commit_id), std::move(e.message))
    COMMAND(Reset, schedule_reset, std::move(e.target), e.mode)
    COMMAND(CheckoutConflictSide, schedule_checkout_conflict_side, std::move(e.path), e.side)
    COMMAND(CheckoutConflictBase, schedule_checkout_conflict_base, std::move(e.path))
    COMMAND(AcceptConflictDeletion, schedule_accept_conflict_deletion, std::move(e.path))
    COMMAND(LaunchMergetool, schedule_launch_mergetool, std::move(e.path))
    COMMAND(AddWorktree, schedule_add_worktree, std::move(e.path), std::move(e.reference))
    COMMAND(RemoveWorktree, schedule_remove_worktree, std::move(e.path))
    COMMAND(ForceRemoveWorktree, schedule_force_remove_worktree, std::move(e.path))
    COMMAND(CheckSubmoduleAddTrust, schedule_check_submodule_add_trust, std::move(e.url), std::move(e.path), std::move(e.branch), std::move(e.name),
        e.force)
    COMMAND(CheckSubmoduleUpdateTrust, schedule_check_submodule_update_trust)
    COMMAND(CheckSubmoduleLoadTrust, schedule_check_submodule_load_trust, std::move(e.path))
    COMMAND(AddSubmodule, schedule_add_submodule, std::move(e.url), std::move(e.path), std::move(e.branch), std::move(e.name), e.force,
        std::move(e.approved_sources), std::move(e.auth))
    COMMAND(UpdateSubmodules, schedule_update_submodules, std::move(e.approved_sources), std::move(e.auth))
    COMMAND(LoadSubmodule, schedule_load_submodule, std::move(e.path), std::move(e.approved_sources), std::move(e.auth))
    COMMAND(ChangeSubmodulePointer, schedule_change_submodule_pointer, std::move(e.path), std::move(e.reference))
    COMMAND(RemoveSubmodule, schedule_remove_submodule, std::move(e.path))
    CASE(CloneRepo) clone::schedule_clone_repo(pool, std::move(sender), std::move(e.url), std::move(e.dest), std::move(e.auth)); END
    CASE(AbortCloneRepo) clone::schedule_abort_clone_repo(std::move(sender), std::move(e.dest)); END
    default:
        schedule_not_built(context, std::move(sender), std::move(effect));
        return;
    }
}

#undef TOKEN_LOAD
#undef COMMAND
#undef END
#undef CASE

}

void schedule_effect(ScheduleContext& context, StoreWorkerSender sender, Effect effect)
{
    if (!runs_without_git(effect.kind())) {
        // The store's own copy decides, not the process-wide state: it is what the window shows.
        GitRuntimeState runtime = runtime_of(context.state);
        if (!runtime.is_available()) {
            send_unavailable_git_effect_result(context.state, sender, std::move(effect), runtime);
            return;
        }
    }
    dispatch(context, std::move(sender), std::move(effect));
}

void install_effect_scheduler(StoreServices& services)
{
    services.schedule_effect = schedule_effect;
}

}
