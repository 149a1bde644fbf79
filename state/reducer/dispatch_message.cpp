// One case per `Msg` kind, in kind order. A case moves the fields its
// handler takes into the call; whatever stays in the message is released
// when `reduce_inner` returns. Cases end in one of three ways: the handler's
// list, an empty list, or a list of one effect the case builds itself.
//
// Index: repositories and window; history and selection; diffs and loads;
// file browser and navigation; branches and checkout; clones, worktrees,
// submodules, staging and commits; tab groups; remote and history-editing
// commands; conflict editor.

#include "state/reducer/conflict_telemetry.h"
#include "state/reducer/dispatch.h"
#include "state/reducer/handler_calls.h"
#include "state/reducer/steps.h"

#include "foundation/auth/staging.h"

#define CALL QUILLMERE_CALL_HANDLER

namespace state::reducer {

namespace {

template<typename Payload>
Payload& as(Msg& message)
{
    return *message.get_if<Payload>();
}

tab_group::TabGroup* find_group(AppState& state, TabGroupId group_id)
{
    for (auto& group : state.tab_groups.groups) {
        if (group.id == group_id)
            return &group;
    }
    return nullptr;
}

}

void dispatch_message(Reduction& r, Msg& message)
{
    EffectList& effects = r.effects;
    AppState& state = r.state;
    OpenRepos& repos = state.repos;

    switch (message.kind()) {
    // Repositories and window

    case MsgKind::OpenRepo:
        CALL(open::open_repo_with_mode, effects, r.next_repo_id, state, std::move(as<message::OpenRepo>(message).value), OpenMode::ByUser);
        return;
    case MsgKind::OpenRepoFromExternalDrop:
        CALL(open::open_repo_with_mode, effects, r.next_repo_id, state, std::move(as<message::OpenRepoFromExternalDrop>(message).value),
            OpenMode::ExternalDrop);
        return;
    case MsgKind::RestoreSession: {
        auto& m = as<message::RestoreSession>(message);
        CALL(session_restore::restore_session, effects, r.repo_handles, r.next_repo_id, state, std::move(m.open_repos), std::move(m.active_repo),
            std::move(m.tab_groups));
        return;
    }
    case MsgKind::CloseRepo:
        CALL(close::close_repo, effects, r.repo_handles, state, as<message::CloseRepo>(message).repo_id);
        return;
    case MsgKind::CloseRepos: {
        auto& m = as<message::CloseRepos>(message);
        CALL(close::close_repos, effects, r.repo_handles, state, std::move(m.repo_ids), m.activate_after);
        return;
    }
    case MsgKind::ShowBannerError: {
        auto& m = as<message::ShowBannerError>(message);
        CALL(reducer::show_banner_error, effects, state, m.repo_id, std::move(m.message));
        return;
    }
    case MsgKind::DismissBannerError:
        state.banner_error.reset();
        return;
    case MsgKind::MarkSecondaryWindow:
        state.is_secondary_window = true;
        return;
    case MsgKind::MarkMainWindow:
        state.is_secondary_window = false;
        return;
    case MsgKind::DismissFailedOperation:
        state.failed_operation.reset();
        return;
    case MsgKind::DismissRepoError:
        CALL(reducer::dismiss_repo_error, effects, state, as<message::DismissRepoError>(message).repo_id);
        return;
    case MsgKind::CancelGitOperation: {
        auto& m = as<message::CancelGitOperation>(message);
        CALL(reducer::cancel_git_operation, effects, repos, m.repo_id, m.operation_id);
        return;
    }
    case MsgKind::SubmitAuthPrompt: {
        auto& m = as<message::SubmitAuthPrompt>(message);
        CALL(reducer::submit_auth_prompt, effects, r.repo_handles, r.next_repo_id, state, std::move(m.username), std::move(m.secret));
        return;
    }
    case MsgKind::CancelAuthPrompt:
        state.auth_prompt.reset();
        // The staged credential is process-wide: cancelling here also drops one staged for another window.
        foundation::auth::staging::clear_staged_git_auth();
        return;
    case MsgKind::SetGitRuntimeState:
        state.git_runtime = std::move(as<message::SetGitRuntimeState>(message).value);
        return;
    case MsgKind::SetGitLogSettings: {
        auto& m = as<message::SetGitLogSettings>(message);
        state.show_history_tags = m.show_history_tags;
        state.tag_fetch_mode = m.tag_fetch_mode;
        return;
    }
    case MsgKind::SetDefaultTagType:
        state.default_tag_type = as<message::SetDefaultTagType>(message).value;
        return;
    case MsgKind::SetActiveRepo:
        CALL(activate::set_active_repo, effects, state, as<message::SetActiveRepo>(message).repo_id);
        return;
    case MsgKind::ReorderRepoTabs: {
        auto& m = as<message::ReorderRepoTabs>(message);
        CALL(tabs::reorder_repo_tabs, effects, state, m.repo_id, m.insert_before);
        return;
    }
    case MsgKind::ReorderTabGroup: {
        auto& m = as<message::ReorderTabGroup>(message);
        CALL(reducer::reorder_tab_group, effects, state, m.group_id, m.insert_before);
        return;
    }
    case MsgKind::ReloadRepo:
        CALL(watcher::reload_repo, effects, state, as<message::ReloadRepo>(message).repo_id);
        return;
    case MsgKind::RepoActivated:
        // The store reduces an external change of everything in its place.
        return;
    case MsgKind::RepoExternallyChanged: {
        auto& m = as<message::RepoExternallyChanged>(message);
        CALL(watcher::repo_externally_changed, effects, state, m.repo_id, m.change);
        return;
    }
    case MsgKind::RepoWatchDegraded:
        CALL(reducer::watch_degraded, effects, state, std::move(as<message::RepoWatchDegraded>(message).reason));
        return;

    // History and selection

    case MsgKind::SetHistoryScope: {
        auto& m = as<message::SetHistoryScope>(message);
        CALL(history::set_history_scope, effects, repos, m.repo_id, m.scope);
        return;
    }
    case MsgKind::SetHistoryAuthorFilter: {
        auto& m = as<message::SetHistoryAuthorFilter>(message);
        CALL(history::set_history_author_filter, effects, repos, m.repo_id, std::move(m.author));
        return;
    }
    case MsgKind::SetHistorySolo: {
        auto& m = as<message::SetHistorySolo>(message);
        CALL(history::set_history_solo, effects, repos, m.repo_id, std::move(m.refs));
        return;
    }
    case MsgKind::SetFetchPruneDeletedRemoteTrackingBranches: {
        auto& m = as<message::SetFetchPruneDeletedRemoteTrackingBranches>(message);
        CALL(repos::set_fetch_prune_deleted_remote_tracking_branches, effects, state, m.repo_id, m.enabled);
        return;
    }
    case MsgKind::LoadMoreHistory:
        CALL(history::load_more_history, effects, repos, as<message::LoadMoreHistory>(message).repo_id);
        return;
    case MsgKind::SelectCommit: {
        auto& m = as<message::SelectCommit>(message);
        CALL(selection::select_commit_multi, effects, state, m.repo_id, std::move(m.commit_id), CommitSelectMode::Single, std::nullopt, std::nullopt);
        return;
    }
    case MsgKind::SelectCommitMulti: {
        auto& m = as<message::SelectCommitMulti>(message);
        CALL(selection::select_commit_multi, effects, state, m.repo_id, std::move(m.commit_id), m.mode, m.clicked_index, std::move(m.visible_order));
        return;
    }
    case MsgKind::ClearCommitSelection:
        CALL(selection::clear_commit_selection, effects, repos, as<message::ClearCommitSelection>(message).repo_id);
        return;
    case MsgKind::CompareCommitRange: {
        auto& m = as<message::CompareCommitRange>(message);
        CALL(selection::compare_range, effects, repos, m.repo_id, std::move(m.from), std::optional<CommitId>(std::move(m.to)),
            std::move(m.from_label), std::move(m.to_label), ClearMultiSelection::Yes);
        return;
    }
    case MsgKind::CompareWithWorkingTree: {
        auto& m = as<message::CompareWithWorkingTree>(message);
        CALL(selection::compare_range, effects, repos, m.repo_id, std::move(m.from), std::nullopt, std::move(m.from_label), std::string("Working tree"),
            ClearMultiSelection::Yes);
        return;
    }
    case MsgKind::ClearComparison:
        CALL(selection::clear_comparison, effects, repos, as<message::ClearComparison>(message).repo_id);
        return;
    case MsgKind::MarkForComparison: {
        auto& m = as<message::MarkForComparison>(message);
        CALL(selection::mark_for_comparison, effects, repos, m.repo_id, std::move(m.commit_id), std::move(m.label));
        return;
    }
    case MsgKind::CompareWithMarked: {
        auto& m = as<message::CompareWithMarked>(message);
        CALL(selection::compare_with_marked, effects, repos, m.repo_id, std::move(m.commit_id), std::move(m.label));
        return;
    }
    case MsgKind::ClearComparisonMark:
        CALL(selection::clear_comparison_mark, effects, repos, as<message::ClearComparisonMark>(message).repo_id);
        return;

    // Diffs and loads

    case MsgKind::SelectDiff: {
        auto& m = as<message::SelectDiff>(message);
        CALL(diff_pane::select_diff, effects, repos, m.repo_id, std::move(m.target));
        return;
    }
    case MsgKind::OpenInlineSubmoduleDiff: {
        auto& m = as<message::OpenInlineSubmoduleDiff>(message);
        CALL(inline_diff::open, effects, repos, m.repo_id, std::move(m.origin), std::move(m.submodule_repo_path), std::move(m.parent_submodule_path),
            std::move(m.entries), m.selected_ix);
        return;
    }
    case MsgKind::SelectInlineSubmoduleDiff: {
        auto& m = as<message::SelectInlineSubmoduleDiff>(message);
        CALL(inline_diff::select, effects, repos, m.repo_id, m.selected_ix);
        return;
    }
    case MsgKind::CloseInlineSubmoduleDiff:
        CALL(inline_diff::close, effects, repos, as<message::CloseInlineSubmoduleDiff>(message).repo_id);
        return;
    case MsgKind::SelectConflictDiff: {
        auto& m = as<message::SelectConflictDiff>(message);
        CALL(diff_pane::select_conflict_diff, effects, repos, m.repo_id, std::move(m.path));
        return;
    }
    case MsgKind::ClearDiffSelection:
        CALL(diff_pane::clear_diff_selection, effects, repos, as<message::ClearDiffSelection>(message).repo_id);
        return;
    case MsgKind::EnsureSidebarData: {
        auto& m = as<message::EnsureSidebarData>(message);
        CALL(loads::ensure_sidebar_data, effects, repos, m.repo_id, m.request);
        return;
    }
    case MsgKind::LoadStashes:
        CALL(loads::load_stashes, effects, repos, as<message::LoadStashes>(message).repo_id);
        return;
    case MsgKind::LoadConflictFile: {
        auto& m = as<message::LoadConflictFile>(message);
        CALL(conflict::load_conflict_file, effects, repos, m.repo_id, std::move(m.path), m.mode);
        return;
    }
    case MsgKind::LoadReflog:
        CALL(loads::load_reflog, effects, repos, as<message::LoadReflog>(message).repo_id);
        return;
    case MsgKind::LoadRecentCommitMessages: {
        auto& m = as<message::LoadRecentCommitMessages>(message);
        CALL(history::load_recent_commit_messages, effects, repos, m.repo_id, m.limit);
        return;
    }
    case MsgKind::LoadHoverCommitMessage: {
        auto& m = as<message::LoadHoverCommitMessage>(message);
        CALL(history::load_hover_commit_message, effects, repos, m.repo_id, std::move(m.commit_id));
        return;
    }
    case MsgKind::LoadCommitMessages: {
        auto& m = as<message::LoadCommitMessages>(message);
        CALL(history::load_commit_messages, effects, repos, m.repo_id, std::move(m.ids));
        return;
    }
    case MsgKind::LoadChangeRequestPreview: {
        auto& m = as<message::LoadChangeRequestPreview>(message);
        CALL(change_request::load_change_request_preview, effects, repos, m.repo_id, std::move(m.base), std::move(m.head));
        return;
    }
    case MsgKind::LoadFileHistory: {
        auto& m = as<message::LoadFileHistory>(message);
        CALL(history::load_file_history, effects, repos, m.repo_id, std::move(m.path), m.limit);
        return;
    }
    case MsgKind::LoadBlame: {
        auto& m = as<message::LoadBlame>(message);
        CALL(history::load_blame, effects, repos, m.repo_id, std::move(m.path), std::move(m.source));
        return;
    }
    case MsgKind::LoadWorktrees:
        CALL(loads::load_worktrees, effects, repos, as<message::LoadWorktrees>(message).repo_id);
        return;
    case MsgKind::LoadWorktreeDirty:
        CALL(worktrees::load_worktree_dirty, effects, repos, as<message::LoadWorktreeDirty>(message).repo_id);
        return;
    case MsgKind::SelectWorktreeUncommitted: {
        auto& m = as<message::SelectWorktreeUncommitted>(message);
        CALL(selection::select_worktree_uncommitted, effects, repos, m.repo_id, std::move(m.path));
        return;
    }
    case MsgKind::LoadRefMetadata:
        CALL(loads::load_ref_metadata, effects, repos, as<message::LoadRefMetadata>(message).repo_id);
        return;
    case MsgKind::LoadSubmodules:
        CALL(loads::load_submodules, effects, repos, as<message::LoadSubmodules>(message).repo_id);
        return;
    case MsgKind::LoadTags:
        CALL(loads::load_tags, effects, repos, as<message::LoadTags>(message).repo_id);
        return;
    case MsgKind::LoadRemoteTags:
        CALL(loads::load_remote_tags, effects, repos, as<message::LoadRemoteTags>(message).repo_id);
        return;
    case MsgKind::RefreshBranches:
        CALL(loads::refresh_branches, effects, repos, as<message::RefreshBranches>(message).repo_id);
        return;

    // File browser and navigation

    case MsgKind::LoadFileBrowser: {
        auto& m = as<message::LoadFileBrowser>(message);
        CALL(file_browser::load_file_browser, effects, repos, m.repo_id, std::move(m.source));
        return;
    }
    case MsgKind::ToggleFileBrowserDir: {
        auto& m = as<message::ToggleFileBrowserDir>(message);
        CALL(file_browser::toggle_file_browser_dir, effects, repos, m.repo_id, std::move(m.path));
        return;
    }
    case MsgKind::SetFileBrowserDirExpandedRecursive: {
        auto& m = as<message::SetFileBrowserDirExpandedRecursive>(message);
        CALL(file_browser::set_file_browser_dir_expanded_recursive, effects, repos, m.repo_id, std::move(m.path), m.expanded);
        return;
    }
    case MsgKind::SetFileBrowserSearch: {
        auto& m = as<message::SetFileBrowserSearch>(message);
        CALL(file_browser::set_file_browser_search, effects, repos, m.repo_id, std::move(m.query));
        return;
    }
    case MsgKind::RevealFileBrowserPath: {
        auto& m = as<message::RevealFileBrowserPath>(message);
        CALL(file_browser::reveal_file_browser_path, effects, repos, m.repo_id, std::move(m.path));
        return;
    }
    case MsgKind::SetFileBrowserSource: {
        auto& m = as<message::SetFileBrowserSource>(message);
        CALL(file_browser::set_file_browser_source, effects, repos, m.repo_id, std::move(m.source));
        return;
    }
    case MsgKind::OpenFileContent: {
        auto& m = as<message::OpenFileContent>(message);
        CALL(diff_pane::open_file_content, effects, state, m.repo_id, std::move(m.source), std::move(m.path));
        return;
    }
    case MsgKind::LoadAllFiles: {
        auto& m = as<message::LoadAllFiles>(message);
        CALL(file_browser::load_all_files, effects, repos, m.repo_id, std::move(m.source));
        return;
    }
    case MsgKind::OpenFileEditor: {
        auto& m = as<message::OpenFileEditor>(message);
        CALL(diff_pane::open_file_editor, effects, repos, m.repo_id, std::move(m.path));
        return;
    }
    case MsgKind::ExitDiffEditMode:
        CALL(diff_pane::exit_diff_edit_mode, effects, repos, as<message::ExitDiffEditMode>(message).repo_id);
        return;
    case MsgKind::OpenFileAtCommitParent: {
        // Which version of the file opens, and how, is the job's business: no look-up here.
        auto& m = as<message::OpenFileAtCommitParent>(message);
        effects.push_back(Effect(effect::OpenFileAtCommitParent { m.repo_id, std::move(m.commit_id), std::move(m.path) }));
        return;
    }
    case MsgKind::OpenFileAtCommit: {
        auto& m = as<message::OpenFileAtCommit>(message);
        effects.push_back(Effect(effect::OpenFileAtCommit { m.repo_id, std::move(m.commit_id), std::move(m.path) }));
        return;
    }
    case MsgKind::BrowseRepositoryAtCommit: {
        auto& m = as<message::BrowseRepositoryAtCommit>(message);
        CALL(file_browser::browse_repository_at_commit, effects, state, m.repo_id, std::move(m.commit_id));
        return;
    }
    case MsgKind::RevealCommit: {
        auto& m = as<message::RevealCommit>(message);
        CALL(history::reveal_commit, effects, repos, m.repo_id, std::move(m.reference));
        return;
    }
    case MsgKind::FinishCommitReveal:
        CALL(history::finish_commit_reveal, effects, repos, as<message::FinishCommitReveal>(message).repo_id);
        return;
    case MsgKind::ResetBrowseToLive:
        CALL(file_browser::reset_browse_to_live, effects, state, as<message::ResetBrowseToLive>(message).repo_id);
        return;
    case MsgKind::ViewerNavBack:
        CALL(nav::viewer, effects, repos, as<message::ViewerNavBack>(message).repo_id, NavDirection::Back);
        return;
    case MsgKind::ViewerNavForward:
        CALL(nav::viewer, effects, repos, as<message::ViewerNavForward>(message).repo_id, NavDirection::Forward);
        return;
    case MsgKind::GlobalNavBack:
        CALL(nav::global, effects, state, as<message::GlobalNavBack>(message).repo_id, NavDirection::Back);
        return;
    case MsgKind::GlobalNavForward:
        CALL(nav::global, effects, state, as<message::GlobalNavForward>(message).repo_id, NavDirection::Forward);
        return;
    case MsgKind::SetSidebarMode:
        CALL(file_browser::set_sidebar_mode, effects, state, as<message::SetSidebarMode>(message).mode);
        return;

    // Working-tree patches, branches and checkout

    case MsgKind::StageHunk: {
        auto& m = as<message::StageHunk>(message);
        raise_local_actions_in_flight(repos, m.repo_id);
        CALL(diff_pane::stage_hunk, effects, m.repo_id, std::move(m.patch));
        return;
    }
    case MsgKind::UnstageHunk: {
        auto& m = as<message::UnstageHunk>(message);
        raise_local_actions_in_flight(repos, m.repo_id);
        CALL(diff_pane::unstage_hunk, effects, m.repo_id, std::move(m.patch));
        return;
    }
    case MsgKind::ApplyWorktreePatch: {
        auto& m = as<message::ApplyWorktreePatch>(message);
        raise_local_actions_in_flight(repos, m.repo_id);
        CALL(diff_pane::apply_worktree_patch, effects, m.repo_id, std::move(m.patch), m.reverse);
        return;
    }
    case MsgKind::CheckoutBranch: {
        auto& m = as<message::CheckoutBranch>(message);
        attach_head(repos, m.repo_id);
        begin_head_changing_local_action(repos, m.repo_id);
        CALL(actions::checkout_branch, effects, m.repo_id, std::move(m.name));
        return;
    }
    case MsgKind::CheckoutRemoteBranch: {
        auto& m = as<message::CheckoutRemoteBranch>(message);
        attach_head(repos, m.repo_id);
        begin_head_changing_local_action(repos, m.repo_id);
        CALL(actions::checkout_remote_branch, effects, m.repo_id, std::move(m.remote), std::move(m.branch), std::move(m.local_branch));
        return;
    }
    case MsgKind::CheckoutCommit: {
        auto& m = as<message::CheckoutCommit>(message);
        if (RepoState* repo = find_repo(repos, m.repo_id))
            repo->set_detached_head_commit(m.commit_id);
        begin_head_changing_local_action(repos, m.repo_id);
        CALL(actions::checkout_commit, effects, m.repo_id, std::move(m.commit_id));
        return;
    }
    case MsgKind::CherryPickCommit: {
        auto& m = as<message::CherryPickCommit>(message);
        begin_head_changing_local_action(repos, m.repo_id);
        CALL(actions::cherry_pick_commit, effects, m.repo_id, std::move(m.commit_id), m.commit, m.mainline, std::move(m.summary));
        return;
    }
    case MsgKind::RevertCommit: {
        auto& m = as<message::RevertCommit>(message);
        begin_head_changing_local_action(repos, m.repo_id);
        CALL(actions::revert_commit, effects, m.repo_id, std::move(m.commit_id));
        return;
    }
    case MsgKind::CreateBranch: {
        auto& m = as<message::CreateBranch>(message);
        raise_local_actions_in_flight(repos, m.repo_id);
        CALL(actions::create_branch, effects, m.repo_id, std::move(m.name), std::move(m.target));
        return;
    }
    case MsgKind::CreateBranchAndCheckout: {
        auto& m = as<message::CreateBranchAndCheckout>(message);
        attach_head(repos, m.repo_id);
        begin_head_changing_local_action(repos, m.repo_id);
        CALL(actions::create_branch_and_checkout, effects, m.repo_id, std::move(m.name), std::move(m.target));
        return;
    }
    case MsgKind::CheckoutBranchThenRebase: {
        auto& m = as<message::CheckoutBranchThenRebase>(message);
        attach_head(repos, m.repo_id);
        begin_head_changing_local_action(repos, m.repo_id);
        CALL(actions::checkout_branch_then_rebase, effects, m.repo_id, std::move(m.branch), std::move(m.onto));
        return;
    }
    case MsgKind::CheckoutBranchThenResetHard: {
        auto& m = as<message::CheckoutBranchThenResetHard>(message);
        attach_head(repos, m.repo_id);
        begin_head_changing_local_action(repos, m.repo_id);
        CALL(actions::checkout_branch_then_reset_hard, effects, m.repo_id, std::move(m.branch), std::move(m.target));
        return;
    }
    case MsgKind::CheckoutBranchThenFastForward: {
        auto& m = as<message::CheckoutBranchThenFastForward>(message);
        attach_head(repos, m.repo_id);
        begin_head_changing_local_action(repos, m.repo_id);
        CALL(actions::checkout_branch_then_fast_forward, effects, m.repo_id, std::move(m.branch), std::move(m.onto));
        return;
    }
    case MsgKind::CheckoutBranchThenLoadInteractiveRebaseSetup: {
        // Only the setup is loaded now, so no local action is counted; the views still see the HEAD change coming.
        auto& m = as<message::CheckoutBranchThenLoadInteractiveRebaseSetup>(message);
        if (RepoState* repo = find_repo(repos, m.repo_id)) {
            repo->set_detached_head_commit(std::nullopt);
            repo->clear_head_dependent_cached_state();
            ++repo->action_rev;
        }
        CALL(actions::checkout_branch_then_load_interactive_rebase_setup, effects, repos, m.repo_id, std::move(m.branch), std::move(m.base));
        return;
    }
    case MsgKind::RenameBranch: {
        auto& m = as<message::RenameBranch>(message);
        raise_local_actions_in_flight(repos, m.repo_id);
        CALL(actions::rename_branch, effects, m.repo_id, std::move(m.old_name), std::move(m.new_name));
        return;
    }
    case MsgKind::DeleteBranch: {
        auto& m = as<message::DeleteBranch>(message);
        raise_local_actions_in_flight(repos, m.repo_id);
        CALL(actions::delete_branch, effects, m.repo_id, std::move(m.name));
        return;
    }
    case MsgKind::ForceDeleteBranch: {
        auto& m = as<message::ForceDeleteBranch>(message);
        raise_local_actions_in_flight(repos, m.repo_id);
        CALL(actions::force_delete_branch, effects, m.repo_id, std::move(m.name));
        return;
    }
    case MsgKind::DeleteBranches: {
        auto& m = as<message::DeleteBranches>(message);
        if (m.names.empty())
            return;
        raise_local_actions_in_flight(repos, m.repo_id);
        CALL(actions::delete_branches, effects, m.repo_id, std::move(m.names), m.force);
        return;
    }

    // Clones, patches, worktrees, submodules, staging and commits

    case MsgKind::CloneRepo: {
        auto& m = as<message::CloneRepo>(message);
        CALL(clone::clone_repo, effects, r.next_repo_id, state, std::move(m.url), std::move(m.dest));
        return;
    }
    case MsgKind::AbortCloneRepo:
        CALL(clone::abort_clone_repo, effects, state.clone_operations, std::move(as<message::AbortCloneRepo>(message).dest));
        return;
    case MsgKind::DismissClone:
        CALL(clone::dismiss_clone, effects, state, std::move(as<message::DismissClone>(message).dest));
        return;
    case MsgKind::ExportPatch: {
        auto& m = as<message::ExportPatch>(message);
        raise_local_actions_in_flight(repos, m.repo_id);
        CALL(actions::export_patch, effects, m.repo_id, std::move(m.commit_id), std::move(m.dest));
        return;
    }
    case MsgKind::ExportRangePatch: {
        auto& m = as<message::ExportRangePatch>(message);
        raise_local_actions_in_flight(repos, m.repo_id);
        CALL(actions::export_range_patch, effects, m.repo_id, std::move(m.from), std::move(m.to), std::move(m.dest));
        return;
    }
    case MsgKind::ApplyPatch: {
        auto& m = as<message::ApplyPatch>(message);
        raise_local_actions_in_flight(repos, m.repo_id);
        CALL(actions::apply_patch, effects, m.repo_id, std::move(m.patch));
        return;
    }
    case MsgKind::AddWorktree: {
        auto& m = as<message::AddWorktree>(message);
        raise_worktree_ops_in_flight(repos, m.repo_id);
        CALL(actions::add_worktree, effects, m.repo_id, std::move(m.path), std::move(m.reference));
        return;
    }
    case MsgKind::RemoveWorktree: {
        auto& m = as<message::RemoveWorktree>(message);
        Path path = reducer::worktree_path(repos, m.repo_id, std::move(m.path));
        CALL(actions::remove_worktree, effects, m.repo_id, std::move(path));
        return;
    }
    case MsgKind::ForceRemoveWorktree: {
        auto& m = as<message::ForceRemoveWorktree>(message);
        Path path = reducer::worktree_path(repos, m.repo_id, std::move(m.path));
        CALL(actions::force_remove_worktree, effects, m.repo_id, std::move(path));
        return;
    }
    case MsgKind::AddSubmodule: {
        auto& m = as<message::AddSubmodule>(message);
        reducer::check_submodule_trust(state, m.repo_id, SubmoduleTrustCheckKind::Add);
        effects.push_back(Effect(
            effect::CheckSubmoduleAddTrust { m.repo_id, std::move(m.url), std::move(m.path), std::move(m.branch), std::move(m.name), m.force }));
        return;
    }
    case MsgKind::AddSubmoduleTrusted: {
        auto& m = as<message::AddSubmoduleTrusted>(message);
        raise_local_actions_in_flight(repos, m.repo_id);
        CALL(reducer::add_submodule, effects, repos, m.repo_id, std::move(m.url), std::move(m.path), std::move(m.branch), std::move(m.name), m.force,
            std::move(m.approved_sources));
        return;
    }
    case MsgKind::UpdateSubmodules: {
        RepoId repo_id = as<message::UpdateSubmodules>(message).repo_id;
        reducer::check_submodule_trust(state, repo_id, SubmoduleTrustCheckKind::Update);
        effects.push_back(Effect(effect::CheckSubmoduleUpdateTrust { repo_id }));
        return;
    }
    case MsgKind::UpdateSubmodulesTrusted: {
        auto& m = as<message::UpdateSubmodulesTrusted>(message);
        raise_local_actions_in_flight(repos, m.repo_id);
        CALL(actions::update_submodules, effects, m.repo_id, std::move(m.approved_sources));
        return;
    }
    case MsgKind::LoadSubmodule: {
        auto& m = as<message::LoadSubmodule>(message);
        reducer::check_submodule_trust(state, m.repo_id, SubmoduleTrustCheckKind::Load);
        effects.push_back(Effect(effect::CheckSubmoduleLoadTrust { m.repo_id, std::move(m.path) }));
        return;
    }
    case MsgKind::LoadSubmoduleTrusted: {
        auto& m = as<message::LoadSubmoduleTrusted>(message);
        raise_local_actions_in_flight(repos, m.repo_id);
        CALL(actions::load_submodule, effects, m.repo_id, std::move(m.path), std::move(m.approved_sources));
        return;
    }
    case MsgKind::ConfirmSubmoduleTrustPrompt:
        CALL(reducer::confirm_submodule_trust_prompt, effects, state);
        return;
    case MsgKind::CancelSubmoduleTrustPrompt:
        // The check in flight, if any, stays recorded.
        state.submodule_trust_prompt.reset();
        return;
    case MsgKind::ChangeSubmodulePointer: {
        auto& m = as<message::ChangeSubmodulePointer>(message);
        raise_local_actions_in_flight(repos, m.repo_id);
        CALL(actions::change_submodule_pointer, effects, m.repo_id, std::move(m.path), std::move(m.reference));
        return;
    }
    case MsgKind::RemoveSubmodule: {
        auto& m = as<message::RemoveSubmodule>(message);
        raise_local_actions_in_flight(repos, m.repo_id);
        CALL(actions::remove_submodule, effects, m.repo_id, std::move(m.path));
        return;
    }
    case MsgKind::StagePath: {
        auto& m = as<message::StagePath>(message);
        raise_local_actions_in_flight(repos, m.repo_id);
        CALL(actions::stage_path, effects, m.repo_id, std::move(m.path));
        return;
    }
    case MsgKind::StagePaths: {
        auto& m = as<message::StagePaths>(message);
        raise_local_actions_in_flight(repos, m.repo_id);
        CALL(actions::stage_paths, effects, m.repo_id, std::move(m.paths));
        return;
    }
    case MsgKind::UnstagePath: {
        auto& m = as<message::UnstagePath>(message);
        raise_local_actions_in_flight(repos, m.repo_id);
        CALL(actions::unstage_path, effects, m.repo_id, std::move(m.path));
        return;
    }
    case MsgKind::UnstagePaths: {
        auto& m = as<message::UnstagePaths>(message);
        raise_local_actions_in_flight(repos, m.repo_id);
        CALL(actions::unstage_paths, effects, m.repo_id, std::move(m.paths));
        return;
    }
    case MsgKind::DiscardWorktreeChangesPath: {
        auto& m = as<message::DiscardWorktreeChangesPath>(message);
        raise_local_actions_in_flight(repos, m.repo_id);
        CALL(actions::discard_worktree_changes_path, effects, m.repo_id, std::move(m.path));
        return;
    }
    case MsgKind::DiscardWorktreeChangesPaths: {
        auto& m = as<message::DiscardWorktreeChangesPaths>(message);
        raise_local_actions_in_flight(repos, m.repo_id);
        CALL(actions::discard_worktree_changes_paths, effects, m.repo_id, std::move(m.paths));
        return;
    }
    case MsgKind::SaveWorktreeFile: {
        auto& m = as<message::SaveWorktreeFile>(message);
        raise_local_actions_in_flight(repos, m.repo_id);
        CALL(actions::save_worktree_file, effects, m.repo_id, std::move(m.path), std::move(m.contents), m.stage);
        return;
    }
    case MsgKind::AppendGitignorePatterns: {
        auto& m = as<message::AppendGitignorePatterns>(message);
        raise_local_actions_in_flight(repos, m.repo_id);
        CALL(actions::append_gitignore_patterns, effects, m.repo_id, std::move(m.patterns));
        return;
    }
    case MsgKind::Commit: {
        auto& m = as<message::Commit>(message);
        CALL(reducer::commit, effects, repos, m.repo_id, std::move(m.message), m.push_after_commit, std::move(m.identity), CommitKind::Commit);
        return;
    }
    case MsgKind::CommitAmend: {
        auto& m = as<message::CommitAmend>(message);
        CALL(reducer::commit, effects, repos, m.repo_id, std::move(m.message), m.push_after_commit, std::move(m.identity), CommitKind::Amend);
        return;
    }
    case MsgKind::SafePushAfterCommit: {
        auto& m = as<message::SafePushAfterCommit>(message);
        CALL(actions::safe_push_after_commit, effects, m.repo_id, std::move(m.context));
        return;
    }

    // Tab groups

    case MsgKind::CreateTabGroup: {
        auto& m = as<message::CreateTabGroup>(message);
        CALL(tab_groups::create_tab_group, effects, state, m.repo_id, std::move(m.name), m.color);
        return;
    }
    case MsgKind::CreateTabGroupWithMembers: {
        auto& m = as<message::CreateTabGroupWithMembers>(message);
        CALL(tab_groups::create_tab_group_with_members, effects, state, std::move(m.repo_ids), std::move(m.name), m.color);
        return;
    }
    case MsgKind::ApplyTabGrouping:
        // The grouping is lent; the routine copies what it keeps.
        CALL(session_restore::restore_tab_groups, state, as<message::ApplyTabGrouping>(message).grouping);
        return;
    case MsgKind::AddTabToGroup: {
        auto& m = as<message::AddTabToGroup>(message);
        CALL(tab_groups::add_tab_to_group, effects, state, m.repo_id, m.group_id);
        return;
    }
    case MsgKind::RemoveTabFromGroup:
        CALL(tab_groups::remove_tab_from_group, effects, state, as<message::RemoveTabFromGroup>(message).repo_id);
        return;
    case MsgKind::RenameTabGroup: {
        auto& m = as<message::RenameTabGroup>(message);
        CALL(tab_groups::rename_tab_group, effects, state.tab_groups.groups, m.group_id, std::move(m.name));
        return;
    }
    // The three flag changes touch exactly one field and persist nothing.
    case MsgKind::SetTabGroupColor: {
        auto& m = as<message::SetTabGroupColor>(message);
        if (auto* group = find_group(state, m.group_id))
            group->color = m.color;
        return;
    }
    case MsgKind::ToggleTabGroupCollapsed:
        if (auto* group = find_group(state, as<message::ToggleTabGroupCollapsed>(message).group_id))
            group->collapsed = !group->collapsed;
        return;
    case MsgKind::SetTabGroupCollapsed: {
        auto& m = as<message::SetTabGroupCollapsed>(message);
        if (auto* group = find_group(state, m.group_id))
            group->collapsed = m.collapsed;
        return;
    }
    case MsgKind::UngroupTabGroup:
        CALL(tab_groups::ungroup_tab_group, effects, state, as<message::UngroupTabGroup>(message).group_id);
        return;

    // Remote, merge, rebase, history-editing, tag and stash commands

    case MsgKind::FetchAll:
        CALL(actions::fetch_all, effects, r.repo_handles, repos, as<message::FetchAll>(message).repo_id);
        return;
    case MsgKind::ClearActivity:
        CALL(actions::clear_activity, effects, state, as<message::ClearActivity>(message).repo_id);
        return;
    case MsgKind::PruneMergedBranches:
        CALL(actions::prune_merged_branches, effects, r.repo_handles, repos, as<message::PruneMergedBranches>(message).repo_id);
        return;
    case MsgKind::PruneLocalTags:
        CALL(actions::prune_local_tags, effects, r.repo_handles, repos, as<message::PruneLocalTags>(message).repo_id);
        return;
    case MsgKind::RebuildCommitGraph: {
        auto& m = as<message::RebuildCommitGraph>(message);
        raise_local_actions_in_flight(repos, m.repo_id);
        CALL(actions::rebuild_commit_graph, effects, m.repo_id, std::move(m.retry));
        return;
    }
    case MsgKind::Pull: {
        auto& m = as<message::Pull>(message);
        CALL(actions::pull, effects, r.repo_handles, repos, m.repo_id, m.mode);
        return;
    }
    case MsgKind::PullBranch: {
        auto& m = as<message::PullBranch>(message);
        CALL(actions::pull_branch, effects, r.repo_handles, repos, m.repo_id, std::move(m.remote), std::move(m.branch));
        return;
    }
    case MsgKind::MergeRef: {
        auto& m = as<message::MergeRef>(message);
        raise_local_actions_in_flight(repos, m.repo_id);
        CALL(actions::merge_ref, effects, m.repo_id, std::move(m.reference));
        return;
    }
    case MsgKind::MergeFastForward: {
        auto& m = as<message::MergeFastForward>(message);
        raise_local_actions_in_flight(repos, m.repo_id);
        CALL(actions::merge_fast_forward, effects, m.repo_id, std::move(m.reference));
        return;
    }
    case MsgKind::MergeNoFastForward: {
        auto& m = as<message::MergeNoFastForward>(message);
        raise_local_actions_in_flight(repos, m.repo_id);
        CALL(actions::merge_no_fast_forward, effects, m.repo_id, std::move(m.reference));
        return;
    }
    case MsgKind::SquashRef: {
        auto& m = as<message::SquashRef>(message);
        raise_local_actions_in_flight(repos, m.repo_id);
        CALL(actions::squash_ref, effects, m.repo_id, std::move(m.reference));
        return;
    }
    case MsgKind::Push:
        CALL(actions::push, effects, r.repo_handles, repos, as<message::Push>(message).repo_id);
        return;
    case MsgKind::PushAfterCommit: {
        auto& m = as<message::PushAfterCommit>(message);
        CALL(actions::push_after_commit_with_auth, effects, r.repo_handles, repos, m.repo_id, std::move(m.target), m.set_upstream, std::nullopt);
        return;
    }
    case MsgKind::ForcePush:
        CALL(actions::force_push, effects, r.repo_handles, repos, as<message::ForcePush>(message).repo_id);
        return;
    case MsgKind::ForcePushWithLease: {
        auto& m = as<message::ForcePushWithLease>(message);
        CALL(actions::force_push_with_lease, effects, r.repo_handles, repos, m.repo_id, std::move(m.lease));
        return;
    }
    case MsgKind::PushSetUpstream: {
        auto& m = as<message::PushSetUpstream>(message);
        CALL(actions::push_set_upstream, effects, r.repo_handles, repos, m.repo_id, std::move(m.remote), std::move(m.branch));
        return;
    }
    case MsgKind::PushBranchToRemote: {
        auto& m = as<message::PushBranchToRemote>(message);
        CALL(actions::push_branch_to_remote, effects, r.repo_handles, repos, m.repo_id, std::move(m.remote), std::move(m.local_branch),
            std::move(m.remote_branch), std::move(m.auth));
        return;
    }
    case MsgKind::CreateChangeRequest: {
        auto& m = as<message::CreateChangeRequest>(message);
        CALL(change_request::create_change_request, effects, repos, m.repo_id, std::move(m.push), std::move(m.session), std::move(m.request),
            std::move(m.auth));
        return;
    }
    case MsgKind::SetUpstreamBranch: {
        auto& m = as<message::SetUpstreamBranch>(message);
        raise_local_actions_in_flight(repos, m.repo_id);
        CALL(actions::set_upstream_branch, effects, m.repo_id, std::move(m.branch), std::move(m.upstream));
        return;
    }
    case MsgKind::UnsetUpstreamBranch: {
        auto& m = as<message::UnsetUpstreamBranch>(message);
        raise_local_actions_in_flight(repos, m.repo_id);
        CALL(actions::unset_upstream_branch, effects, m.repo_id, std::move(m.branch));
        return;
    }
    case MsgKind::DeleteRemoteBranch: {
        auto& m = as<message::DeleteRemoteBranch>(message);
        CALL(actions::delete_remote_branch, effects, r.repo_handles, repos, m.repo_id, std::move(m.remote), std::move(m.branch));
        return;
    }
    case MsgKind::DeleteRemoteBranches: {
        auto& m = as<message::DeleteRemoteBranches>(message);
        if (m.branches.empty())
            return;
        CALL(actions::delete_remote_branches, effects, r.repo_handles, repos, m.repo_id, std::move(m.remote), std::move(m.branches));
        return;
    }
    case MsgKind::Reset: {
        auto& m = as<message::Reset>(message);
        raise_local_actions_in_flight(repos, m.repo_id);
        CALL(actions::reset, effects, m.repo_id, std::move(m.target), m.mode);
        return;
    }
    case MsgKind::PrepareSquash:
        CALL(squash::prepare_squash, effects, repos, as<message::PrepareSquash>(message).repo_id);
        return;
    case MsgKind::SquashSelectedCommits:
        CALL(squash::squash_selected_commits, effects, state, as<message::SquashSelectedCommits>(message).repo_id);
        return;
    case MsgKind::SquashCommits: {
        auto& m = as<message::SquashCommits>(message);
        CALL(actions::squash_commits, effects, state, m.repo_id, std::move(m.oldest), std::move(m.expected_head), std::move(m.message), m.count);
        return;
    }
    case MsgKind::DropSelectedCommits:
        CALL(actions::drop_selected_commits, effects, state, as<message::DropSelectedCommits>(message).repo_id);
        return;
    case MsgKind::MoveSelectedCommitsDown:
        CALL(actions::move_selected_commits_down, effects, state, as<message::MoveSelectedCommitsDown>(message).repo_id);
        return;
    case MsgKind::RewordCommit: {
        auto& m = as<message::RewordCommit>(message);
        CALL(actions::reword_commit, effects, state, m.repo_id, std::move(m.commit_id), std::move(m.message));
        return;
    }
    case MsgKind::Rebase: {
        auto& m = as<message::Rebase>(message);
        raise_local_actions_in_flight(repos, m.repo_id);
        CALL(actions::rebase, effects, m.repo_id, std::move(m.onto));
        return;
    }
    case MsgKind::RebaseContinue: {
        RepoId repo_id = as<message::RebaseContinue>(message).repo_id;
        raise_local_actions_in_flight(repos, repo_id);
        CALL(actions::rebase_continue, effects, repo_id);
        return;
    }
    case MsgKind::RebaseAbort: {
        RepoId repo_id = as<message::RebaseAbort>(message).repo_id;
        raise_local_actions_in_flight(repos, repo_id);
        CALL(actions::rebase_abort, effects, repo_id);
        return;
    }
    case MsgKind::LoadInteractiveRebaseSetup: {
        auto& m = as<message::LoadInteractiveRebaseSetup>(message);
        CALL(actions::load_interactive_rebase_setup, effects, repos, m.repo_id, std::move(m.base));
        return;
    }
    case MsgKind::OpenInteractiveCherryPickSetup: {
        auto& m = as<message::OpenInteractiveCherryPickSetup>(message);
        CALL(actions::open_interactive_cherry_pick_setup, effects, repos, m.repo_id, std::move(m.entries), std::move(m.source_colors));
        return;
    }
    case MsgKind::InteractiveRebase: {
        auto& m = as<message::InteractiveRebase>(message);
        raise_local_actions_in_flight(repos, m.repo_id);
        CALL(actions::interactive_rebase, effects, m.repo_id, std::move(m.base), std::move(m.entries));
        return;
    }
    case MsgKind::InteractiveCherryPick: {
        auto& m = as<message::InteractiveCherryPick>(message);
        begin_head_changing_local_action(repos, m.repo_id);
        CALL(actions::interactive_cherry_pick, effects, m.repo_id, std::move(m.entries));
        return;
    }
    case MsgKind::CancelInteractiveRebaseSetup:
        if (RepoState* repo = find_repo(repos, as<message::CancelInteractiveRebaseSetup>(message).repo_id))
            repo->interactive_rebase_setup.reset();
        return;
    case MsgKind::CancelInteractiveCherryPickSetup:
        if (RepoState* repo = find_repo(repos, as<message::CancelInteractiveCherryPickSetup>(message).repo_id))
            repo->interactive_cherry_pick_setup.reset();
        return;
    case MsgKind::MergeAbort: {
        RepoId repo_id = as<message::MergeAbort>(message).repo_id;
        raise_local_actions_in_flight(repos, repo_id);
        CALL(actions::merge_abort, effects, repo_id);
        return;
    }
    case MsgKind::CreateTag: {
        auto& m = as<message::CreateTag>(message);
        raise_local_actions_in_flight(repos, m.repo_id);
        CALL(actions::create_tag, effects, m.repo_id, std::move(m.name), std::move(m.target), std::move(m.message), m.annotated);
        return;
    }
    case MsgKind::DeleteTag: {
        auto& m = as<message::DeleteTag>(message);
        raise_local_actions_in_flight(repos, m.repo_id);
        CALL(actions::delete_tag, effects, m.repo_id, std::move(m.name));
        return;
    }
    case MsgKind::PushTag: {
        auto& m = as<message::PushTag>(message);
        CALL(actions::push_tag, effects, r.repo_handles, repos, m.repo_id, std::move(m.remote), std::move(m.name), m.force);
        return;
    }
    case MsgKind::DeleteRemoteTag: {
        auto& m = as<message::DeleteRemoteTag>(message);
        CALL(actions::delete_remote_tag, effects, r.repo_handles, repos, m.repo_id, std::move(m.remote), std::move(m.name));
        return;
    }
    case MsgKind::AddRemote: {
        auto& m = as<message::AddRemote>(message);
        raise_local_actions_in_flight(repos, m.repo_id);
        CALL(actions::add_remote, effects, m.repo_id, std::move(m.name), std::move(m.url));
        return;
    }
    case MsgKind::RemoveRemote: {
        auto& m = as<message::RemoveRemote>(message);
        raise_local_actions_in_flight(repos, m.repo_id);
        CALL(actions::remove_remote, effects, m.repo_id, std::move(m.name));
        return;
    }
    case MsgKind::SetRemoteUrl: {
        auto& m = as<message::SetRemoteUrl>(message);
        raise_local_actions_in_flight(repos, m.repo_id);
        CALL(actions::set_remote_url, effects, m.repo_id, std::move(m.name), std::move(m.url), m.kind);
        return;
    }

    // Conflict resolution

    case MsgKind::CheckoutConflictSide: {
        auto& m = as<message::CheckoutConflictSide>(message);
        raise_local_actions_in_flight(repos, m.repo_id);
        CALL(actions::checkout_conflict_side, effects, m.repo_id, std::move(m.path), m.side);
        return;
    }
    case MsgKind::AcceptConflictDeletion: {
        auto& m = as<message::AcceptConflictDeletion>(message);
        raise_local_actions_in_flight(repos, m.repo_id);
        CALL(actions::accept_conflict_deletion, effects, m.repo_id, std::move(m.path));
        return;
    }
    case MsgKind::CheckoutConflictBase: {
        auto& m = as<message::CheckoutConflictBase>(message);
        raise_local_actions_in_flight(repos, m.repo_id);
        CALL(actions::checkout_conflict_base, effects, m.repo_id, std::move(m.path));
        return;
    }
    case MsgKind::LaunchMergetool: {
        auto& m = as<message::LaunchMergetool>(message);
        raise_local_actions_in_flight(repos, m.repo_id);
        CALL(actions::launch_mergetool, effects, m.repo_id, std::move(m.path));
        return;
    }
    case MsgKind::RecordConflictAutosolveTelemetry: {
        auto& m = as<message::RecordConflictAutosolveTelemetry>(message);
        if (RepoState* repo = find_repo(repos, m.repo_id))
            command_log::record_conflict_autosolve_run(*repo, m);
        return;
    }
    case MsgKind::ConflictSetHideResolved: {
        auto& m = as<message::ConflictSetHideResolved>(message);
        CALL(merge_editor::set_hide_resolved, effects, repos, m.repo_id, std::move(m.path), m.hide_resolved);
        return;
    }
    case MsgKind::ConflictApplyBulkChoice: {
        auto& m = as<message::ConflictApplyBulkChoice>(message);
        CALL(merge_editor::apply_bulk_choice, effects, repos, m.repo_id, std::move(m.path), m.choice, m.scope);
        return;
    }
    case MsgKind::ConflictSetRegionChoice: {
        auto& m = as<message::ConflictSetRegionChoice>(message);
        CALL(merge_editor::set_region_choice_inline, repos, m.repo_id, m.path, m.region_index, m.choice);
        return;
    }
    case MsgKind::ConflictToggleRegionSource: {
        auto& m = as<message::ConflictToggleRegionSource>(message);
        CALL(merge_editor::toggle_region_source, effects, repos, m.repo_id, std::move(m.path), m.region_index, m.source);
        return;
    }
    case MsgKind::ConflictReplaceRegionSelection: {
        auto& m = as<message::ConflictReplaceRegionSelection>(message);
        CALL(merge_editor::replace_region_selection, effects, repos, m.repo_id, std::move(m.path), m.region_index, std::move(m.selection));
        return;
    }
    case MsgKind::ConflictTogglePlanBlockSource: {
        auto& m = as<message::ConflictTogglePlanBlockSource>(message);
        CALL(merge_editor::toggle_plan_block_source, effects, repos, m.repo_id, std::move(m.path), m.block_id, m.source);
        return;
    }
    case MsgKind::ConflictReplacePlanBlockSelection: {
        auto& m = as<message::ConflictReplacePlanBlockSelection>(message);
        CALL(merge_editor::replace_plan_block_selection, effects, repos, m.repo_id, std::move(m.path), m.block_id, std::move(m.selection));
        return;
    }
    case MsgKind::ConflictSyncRegionResolutions: {
        auto& m = as<message::ConflictSyncRegionResolutions>(message);
        CALL(merge_editor::sync_region_resolutions, effects, repos, m.repo_id, std::move(m.path), std::move(m.updates));
        return;
    }
    case MsgKind::ConflictApplyAutosolve: {
        auto& m = as<message::ConflictApplyAutosolve>(message);
        CALL(merge_editor::apply_autosolve, effects, repos, m.repo_id, std::move(m.path), m.mode, m.whitespace_normalize);
        return;
    }
    case MsgKind::ConflictResetResolutions: {
        auto& m = as<message::ConflictResetResolutions>(message);
        CALL(merge_editor::reset_resolutions_inline, repos, m.repo_id, m.path);
        return;
    }
    case MsgKind::ConflictSplitRegion: {
        auto& m = as<message::ConflictSplitRegion>(message);
        CALL(merge_editor::restructure, effects, repos, m.repo_id, std::move(m.path), m.region_index, m.expected_conflict_rev,
            conflict_region_edit::Split { std::move(m.boundaries) });
        return;
    }
    case MsgKind::ConflictAddManualAlignment: {
        auto& m = as<message::ConflictAddManualAlignment>(message);
        CALL(merge_editor::add_manual_alignment, effects, repos, m.repo_id, std::move(m.path), std::move(m.alignment), m.expected_conflict_rev);
        return;
    }
    case MsgKind::ConflictClearManualAlignments: {
        auto& m = as<message::ConflictClearManualAlignments>(message);
        CALL(merge_editor::clear_manual_alignments, effects, repos, m.repo_id, std::move(m.path), m.expected_conflict_rev);
        return;
    }
    case MsgKind::ConflictJoinRegions: {
        auto& m = as<message::ConflictJoinRegions>(message);
        CALL(merge_editor::restructure, effects, repos, m.repo_id, std::move(m.path), m.region_index, m.expected_conflict_rev,
            conflict_region_edit::Join {});
        return;
    }

    // Stashes

    case MsgKind::Stash: {
        auto& m = as<message::Stash>(message);
        raise_local_actions_in_flight(repos, m.repo_id);
        CALL(actions::stash, effects, m.repo_id, std::move(m.message), m.include_untracked);
        return;
    }
    case MsgKind::ApplyStash: {
        auto& m = as<message::ApplyStash>(message);
        raise_local_actions_in_flight(repos, m.repo_id);
        CALL(actions::apply_stash, effects, m.repo_id, m.index);
        return;
    }
    case MsgKind::PopStash: {
        auto& m = as<message::PopStash>(message);
        raise_local_actions_in_flight(repos, m.repo_id);
        CALL(actions::pop_stash, effects, m.repo_id, m.index);
        return;
    }
    case MsgKind::DropStash: {
        auto& m = as<message::DropStash>(message);
        raise_local_actions_in_flight(repos, m.repo_id);
        CALL(actions::drop_stash, effects, m.repo_id, m.index);
        return;
    }

    case MsgKind::Internal:
        dispatch_result(r, as<message::Internal>(message).value);
        return;
    }
}

}
