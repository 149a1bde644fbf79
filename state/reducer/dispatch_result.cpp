// One case per result kind, in kind order. Results are never refused and
// never look at the git runtime state; apart from the hook-activity records
// and the failed session write, every case hands its fields to one handler,
// which decides whether the result still applies.

#include "state/reducer/dispatch.h"
#include "state/reducer/handler_calls.h"
#include "state/reducer/steps.h"

#define CALL QUILLMERE_CALL_HANDLER

namespace state::reducer {

namespace {

template<typename Payload>
Payload& as(InternalMsg& result)
{
    return *result.get_if<Payload>();
}

}

void dispatch_result(Reduction& r, InternalMsg& result)
{
    EffectList& effects = r.effects;
    AppState& state = r.state;
    OpenRepos& repos = state.repos;

    switch (result.kind()) {
    // Git operations, session writes, clones and repository opens

    case InternalMsgKind::GitOperationStarted: {
        auto& m = as<internal::GitOperationStarted>(result);
        if (RepoState* repo = find_repo(repos, m.repo_id))
            CALL(hooks::started, *repo, m.operation_id, std::move(m.label), std::move(m.context), m.started_at);
        return;
    }
    case InternalMsgKind::GitOperationEvent: {
        auto& m = as<internal::GitOperationEvent>(result);
        if (RepoState* repo = find_repo(repos, m.repo_id))
            CALL(hooks::apply_event, *repo, state.generation, m.operation_id, std::move(m.event));
        return;
    }
    case InternalMsgKind::GitOperationFinished: {
        auto& m = as<internal::GitOperationFinished>(result);
        CALL(reducer::git_operation_finished, effects, r.repo_handles, r.next_repo_id, state, m.repo_id, m.operation_id, m.outer_outcome, m.duration,
            std::move(m.message));
        return;
    }
    case InternalMsgKind::SessionPersistFailed: {
        // The write's error text is shown exactly as the job gave it.
        auto& m = as<internal::SessionPersistFailed>(result);
        foundation::Result<void> failed = std::unexpected(foundation::Error::backend(std::move(m.error)));
        CALL(util::handle_session_persist_result, state, m.repo_id, m.action, failed);
        return;
    }
    case InternalMsgKind::CloneRepoProgress: {
        auto& m = as<internal::CloneRepoProgress>(result);
        CALL(clone::clone_repo_progress, effects, state.clone_operations, std::move(m.dest), std::move(m.line));
        return;
    }
    case InternalMsgKind::CloneRepoFinished: {
        auto& m = as<internal::CloneRepoFinished>(result);
        CALL(reducer::clone_repo_finished, effects, state, std::move(m.url), std::move(m.dest), std::move(m.result));
        return;
    }
    case InternalMsgKind::RepoLoadFinished: {
        auto& m = as<internal::RepoLoadFinished>(result);
        CALL(reducer::repo_load_finished, effects, r.repo_handles, r.next_repo_id, state, m.repo_id, m.load_epoch, std::move(m.message));
        return;
    }
    case InternalMsgKind::RepoOpenedOk: {
        auto& m = as<internal::RepoOpenedOk>(result);
        CALL(open::repo_opened_ok, effects, r.repo_handles, state, m.repo_id, std::move(m.spec), std::move(m.repo));
        return;
    }
    case InternalMsgKind::RepoOpenedErr: {
        auto& m = as<internal::RepoOpenedErr>(result);
        CALL(open::repo_opened_err, effects, r.repo_handles, state, m.repo_id, std::move(m.spec), std::move(m.error));
        return;
    }

    // References, status, history and sequencer

    case InternalMsgKind::BranchesLoaded: {
        auto& m = as<internal::BranchesLoaded>(result);
        CALL(loads::branches_loaded, effects, repos, m.repo_id, std::move(m.result));
        return;
    }
    case InternalMsgKind::RemotesLoaded: {
        auto& m = as<internal::RemotesLoaded>(result);
        CALL(loads::remotes_loaded, effects, repos, m.repo_id, std::move(m.result));
        return;
    }
    case InternalMsgKind::RemoteBranchesLoaded: {
        auto& m = as<internal::RemoteBranchesLoaded>(result);
        CALL(loads::remote_branches_loaded, effects, repos, m.repo_id, std::move(m.result));
        return;
    }
    case InternalMsgKind::WorktreeStatusLoaded: {
        auto& m = as<internal::WorktreeStatusLoaded>(result);
        CALL(status::worktree_status_loaded, effects, repos, m.repo_id, std::move(m.result));
        return;
    }
    case InternalMsgKind::StagedStatusLoaded: {
        auto& m = as<internal::StagedStatusLoaded>(result);
        CALL(status::staged_status_loaded, effects, repos, m.repo_id, std::move(m.result));
        return;
    }
    case InternalMsgKind::StatusLoaded: {
        auto& m = as<internal::StatusLoaded>(result);
        CALL(status::status_loaded, effects, repos, m.repo_id, std::move(m.result));
        return;
    }
    case InternalMsgKind::HeadBranchLoaded: {
        auto& m = as<internal::HeadBranchLoaded>(result);
        CALL(loads::head_branch_loaded, effects, repos, m.repo_id, std::move(m.result));
        return;
    }
    case InternalMsgKind::UpstreamDivergenceLoaded: {
        auto& m = as<internal::UpstreamDivergenceLoaded>(result);
        CALL(loads::upstream_divergence_loaded, effects, repos, m.repo_id, std::move(m.result));
        return;
    }
    case InternalMsgKind::LogLoaded: {
        auto& m = as<internal::LogLoaded>(result);
        CALL(history::log_loaded, effects, repos, m.repo_id, m.seq, m.scope, std::move(m.cursor), std::move(m.result));
        return;
    }
    case InternalMsgKind::LogChunkLoaded: {
        auto& m = as<internal::LogChunkLoaded>(result);
        CALL(history::log_chunk_loaded, effects, repos, m.repo_id, m.seq, std::move(m.commits), m.scanned);
        return;
    }
    case InternalMsgKind::TagsLoaded: {
        auto& m = as<internal::TagsLoaded>(result);
        CALL(loads::tags_loaded, effects, repos, m.repo_id, std::move(m.result));
        return;
    }
    case InternalMsgKind::RemoteTagsLoaded: {
        auto& m = as<internal::RemoteTagsLoaded>(result);
        CALL(loads::remote_tags_loaded, effects, repos, m.repo_id, std::move(m.result));
        return;
    }
    case InternalMsgKind::StashesLoaded: {
        auto& m = as<internal::StashesLoaded>(result);
        CALL(loads::stashes_loaded, effects, repos, m.repo_id, std::move(m.result));
        return;
    }
    case InternalMsgKind::ReflogLoaded: {
        auto& m = as<internal::ReflogLoaded>(result);
        CALL(loads::reflog_loaded, effects, repos, m.repo_id, std::move(m.result));
        return;
    }
    case InternalMsgKind::RecentCommitMessagesLoaded: {
        auto& m = as<internal::RecentCommitMessagesLoaded>(result);
        CALL(history::recent_commit_messages_loaded, effects, repos, m.repo_id, m.request_rev, std::move(m.result));
        return;
    }
    case InternalMsgKind::RebaseStateLoaded: {
        auto& m = as<internal::RebaseStateLoaded>(result);
        CALL(sequencer::rebase_state_loaded, effects, repos, m.repo_id, std::move(m.result));
        return;
    }

    // Commit messages, change-request previews, file history and blame

    case InternalMsgKind::InteractiveRebaseSetupLoaded: {
        auto& m = as<internal::InteractiveRebaseSetupLoaded>(result);
        CALL(sequencer::interactive_rebase_setup_loaded, effects, repos, m.repo_id, std::move(m.base), std::move(m.result));
        return;
    }
    case InternalMsgKind::InteractiveCherryPickMessagesLoaded: {
        auto& m = as<internal::InteractiveCherryPickMessagesLoaded>(result);
        CALL(sequencer::interactive_cherry_pick_messages_loaded, effects, repos, m.repo_id, std::move(m.requested_ids), std::move(m.result));
        return;
    }
    case InternalMsgKind::MergeCommitMessageLoaded: {
        auto& m = as<internal::MergeCommitMessageLoaded>(result);
        CALL(sequencer::merge_commit_message_loaded, effects, repos, m.repo_id, std::move(m.result));
        return;
    }
    case InternalMsgKind::HoverCommitMessageLoaded: {
        auto& m = as<internal::HoverCommitMessageLoaded>(result);
        CALL(history::hover_commit_message_loaded, effects, repos, m.repo_id, std::move(m.commit_id), std::move(m.result));
        return;
    }
    case InternalMsgKind::CommitMessagesLoaded: {
        auto& m = as<internal::CommitMessagesLoaded>(result);
        CALL(history::commit_messages_loaded, effects, repos, m.repo_id, std::move(m.ids), std::move(m.result));
        return;
    }
    case InternalMsgKind::ChangeRequestPreviewLoaded: {
        auto& m = as<internal::ChangeRequestPreviewLoaded>(result);
        CALL(change_request::change_request_preview_loaded, effects, repos, m.repo_id, std::move(m.base), std::move(m.head), std::move(m.result));
        return;
    }
    case InternalMsgKind::FileHistoryLoaded: {
        auto& m = as<internal::FileHistoryLoaded>(result);
        CALL(history::file_history_loaded, effects, repos, m.repo_id, std::move(m.path), std::move(m.result));
        return;
    }
    case InternalMsgKind::BlameLoaded: {
        auto& m = as<internal::BlameLoaded>(result);
        CALL(history::blame_loaded, effects, repos, m.repo_id, std::move(m.path), std::move(m.source), std::move(m.result));
        return;
    }
    case InternalMsgKind::ConflictFileLoaded: {
        // The outcome travels in an allocation of its own to keep the message small; the handler takes it unwrapped.
        auto& m = as<internal::ConflictFileLoaded>(result);
        foundation::Result<std::optional<ConflictFile>> loaded = std::move(*m.result);
        CALL(conflict::conflict_file_loaded, effects, repos, m.repo_id, std::move(m.path), std::move(loaded), std::move(m.conflict_session));
        return;
    }

    // Worktrees, metadata, submodules, file lists and trust checks

    case InternalMsgKind::WorktreesLoaded: {
        auto& m = as<internal::WorktreesLoaded>(result);
        CALL(loads::worktrees_loaded, effects, repos, m.repo_id, std::move(m.result));
        return;
    }
    case InternalMsgKind::WorktreeDirtyLoaded: {
        auto& m = as<internal::WorktreeDirtyLoaded>(result);
        CALL(worktrees::worktree_dirty_loaded, effects, repos, m.repo_id, std::move(m.result));
        return;
    }
    case InternalMsgKind::RefMetadataLoaded: {
        auto& m = as<internal::RefMetadataLoaded>(result);
        CALL(loads::ref_metadata_loaded, effects, repos, m.repo_id, std::move(m.result));
        return;
    }
    case InternalMsgKind::SubmodulesLoaded: {
        auto& m = as<internal::SubmodulesLoaded>(result);
        CALL(loads::submodules_loaded, effects, repos, m.repo_id, std::move(m.result));
        return;
    }
    case InternalMsgKind::FileBrowserLoaded: {
        auto& m = as<internal::FileBrowserLoaded>(result);
        CALL(file_browser::file_browser_loaded, effects, repos, m.repo_id, std::move(m.source), std::move(m.result));
        return;
    }
    case InternalMsgKind::AllFilesLoaded: {
        auto& m = as<internal::AllFilesLoaded>(result);
        CALL(file_browser::all_files_loaded, effects, repos, m.repo_id, std::move(m.source), std::move(m.result));
        return;
    }
    // The three trust results put back together the operation their check guarded.
    case InternalMsgKind::SubmoduleAddTrustChecked: {
        auto& m = as<internal::SubmoduleAddTrustChecked>(result);
        submodule_trust_prompt_operation::Add add { std::move(m.url), std::move(m.path), std::move(m.branch), std::move(m.name), m.force };
        CALL(reducer::submodule_trust_checked, effects, state, m.repo_id, std::move(add), std::move(m.result));
        return;
    }
    case InternalMsgKind::SubmoduleUpdateTrustChecked: {
        auto& m = as<internal::SubmoduleUpdateTrustChecked>(result);
        CALL(reducer::submodule_trust_checked, effects, state, m.repo_id, submodule_trust_prompt_operation::Update {}, std::move(m.result));
        return;
    }
    case InternalMsgKind::SubmoduleLoadTrustChecked: {
        auto& m = as<internal::SubmoduleLoadTrustChecked>(result);
        CALL(reducer::submodule_trust_checked, effects, state, m.repo_id, submodule_trust_prompt_operation::Load { std::move(m.path) },
            std::move(m.result));
        return;
    }

    // Commit details, ranges, squash and rewrite setups, and diffs

    case InternalMsgKind::CommitDetailsLoaded: {
        auto& m = as<internal::CommitDetailsLoaded>(result);
        CALL(history::commit_details_loaded, effects, repos, m.repo_id, std::move(m.commit_id), std::move(m.result));
        return;
    }
    case InternalMsgKind::CommitPushStateLoaded: {
        auto& m = as<internal::CommitPushStateLoaded>(result);
        CALL(history::commit_push_state_loaded, effects, repos, m.repo_id, std::move(m.commit_id), std::move(m.result));
        return;
    }
    case InternalMsgKind::CommitRevealResolved: {
        auto& m = as<internal::CommitRevealResolved>(result);
        CALL(history::commit_reveal_resolved, effects, state, m.repo_id, std::move(m.reference), std::move(m.result));
        return;
    }
    case InternalMsgKind::RangeFilesLoaded: {
        auto& m = as<internal::RangeFilesLoaded>(result);
        CALL(selection::range_files_loaded, effects, repos, m.repo_id, std::move(m.from), std::move(m.to), m.request, std::move(m.result));
        return;
    }
    case InternalMsgKind::WorktreeNumstatLoaded: {
        auto& m = as<internal::WorktreeNumstatLoaded>(result);
        CALL(status::worktree_numstat_loaded, effects, repos, m.repo_id, m.request, std::move(m.result));
        return;
    }
    case InternalMsgKind::SquashMessagePreviewLoaded: {
        auto& m = as<internal::SquashMessagePreviewLoaded>(result);
        CALL(squash::squash_message_preview_loaded, effects, state, m.repo_id, std::move(m.oldest), std::move(m.head), std::move(m.result));
        return;
    }
    case InternalMsgKind::SquashRebaseSetupLoaded: {
        auto& m = as<internal::SquashRebaseSetupLoaded>(result);
        CALL(squash::squash_rebase_setup_loaded, effects, state, m.repo_id, std::move(m.base), std::move(m.actual_head), std::move(m.selected_ids),
            std::move(m.reword_id), std::move(m.message), m.count, std::move(m.result));
        return;
    }
    case InternalMsgKind::RewriteRebaseSetupLoaded: {
        auto& m = as<internal::RewriteRebaseSetupLoaded>(result);
        CALL(rewrite::rewrite_rebase_setup_loaded, effects, state, m.repo_id, std::move(m.base), std::move(m.actual_head), std::move(m.rewrite),
            std::move(m.result));
        return;
    }
    case InternalMsgKind::DiffLoaded: {
        auto& m = as<internal::DiffLoaded>(result);
        CALL(diff_pane::diff_loaded, effects, repos, m.repo_id, std::move(m.target), std::move(m.result));
        return;
    }
    case InternalMsgKind::DiffFileLoaded: {
        auto& m = as<internal::DiffFileLoaded>(result);
        CALL(diff_pane::diff_file_loaded, effects, repos, m.repo_id, std::move(m.target), std::move(m.result));
        return;
    }
    case InternalMsgKind::DiffPreviewTextFileLoaded: {
        auto& m = as<internal::DiffPreviewTextFileLoaded>(result);
        CALL(diff_pane::diff_preview_text_file_loaded, effects, repos, m.repo_id, std::move(m.target), m.side, std::move(m.result));
        return;
    }
    case InternalMsgKind::SubmoduleSummaryLoaded: {
        auto& m = as<internal::SubmoduleSummaryLoaded>(result);
        CALL(diff_pane::submodule_summary_loaded, effects, repos, m.repo_id, std::move(m.target), std::move(m.result));
        return;
    }
    case InternalMsgKind::InlineSubmoduleDiffLoaded: {
        auto& m = as<internal::InlineSubmoduleDiffLoaded>(result);
        CALL(inline_diff::diff_loaded, effects, repos, m.repo_id, m.inline_rev, std::move(m.target), std::move(m.result));
        return;
    }
    case InternalMsgKind::InlineSubmoduleDiffFileLoaded: {
        auto& m = as<internal::InlineSubmoduleDiffFileLoaded>(result);
        CALL(inline_diff::diff_file_loaded, effects, repos, m.repo_id, m.inline_rev, std::move(m.target), std::move(m.result));
        return;
    }
    case InternalMsgKind::InlineSubmoduleDiffFileImageLoaded: {
        auto& m = as<internal::InlineSubmoduleDiffFileImageLoaded>(result);
        CALL(inline_diff::diff_file_image_loaded, effects, repos, m.repo_id, m.inline_rev, std::move(m.target), std::move(m.result));
        return;
    }
    case InternalMsgKind::DiffFileImageLoaded: {
        auto& m = as<internal::DiffFileImageLoaded>(result);
        CALL(diff_pane::diff_file_image_loaded, effects, repos, m.repo_id, std::move(m.target), std::move(m.result));
        return;
    }

    // Finished actions, commits and commands

    case InternalMsgKind::RepoActionFinished: {
        auto& m = as<internal::RepoActionFinished>(result);
        CALL(completions::repo_action_finished, effects, state, m.repo_id, m.action, std::move(m.result));
        return;
    }
    case InternalMsgKind::CommitFinished: {
        auto& m = as<internal::CommitFinished>(result);
        CALL(reducer::commit_finished, effects, state, m.repo_id, std::move(m.result), CommitKind::Commit);
        return;
    }
    case InternalMsgKind::CommitAmendFinished: {
        auto& m = as<internal::CommitAmendFinished>(result);
        CALL(reducer::commit_finished, effects, state, m.repo_id, std::move(m.result), CommitKind::Amend);
        return;
    }
    case InternalMsgKind::SafePushAfterCommitFinished: {
        auto& m = as<internal::SafePushAfterCommitFinished>(result);
        CALL(reducer::safe_push_after_commit_finished, effects, r.repo_handles, state, m.repo_id, std::move(m.context), std::move(m.auth),
            std::move(m.result));
        return;
    }
    case InternalMsgKind::RepoCommandFinished: {
        auto& m = as<internal::RepoCommandFinished>(result);
        CALL(reducer::repo_command_finished, effects, r.repo_handles, r.next_repo_id, state, m.repo_id, std::move(m.command), std::move(m.result));
        return;
    }
    case InternalMsgKind::ChangeRequestCreated: {
        auto& m = as<internal::ChangeRequestCreated>(result);
        CALL(change_request::change_request_created, effects, repos, m.repo_id, std::move(m.result));
        return;
    }
    }
}

}
