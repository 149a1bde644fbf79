// Local actions and commands that need nothing of the model: each becomes the
// one effect of its name carrying the message's fields. The busy marks were
// raised by the reducer case before the call.

#include "state/reducer/handlers.h"

namespace state::reducer {

namespace {

template<typename Request>
void produce(EffectList& effects, Request request)
{
    effects.push_back(Effect(std::move(request)));
}

}

namespace diff_pane {

void stage_hunk(EffectList& effects, RepoId repo_id, std::string patch)
{
    produce(effects, effect::StageHunk { repo_id, std::move(patch) });
}

void unstage_hunk(EffectList& effects, RepoId repo_id, std::string patch)
{
    produce(effects, effect::UnstageHunk { repo_id, std::move(patch) });
}

void apply_worktree_patch(EffectList& effects, RepoId repo_id, std::string patch, bool reverse)
{
    produce(effects, effect::ApplyWorktreePatch { repo_id, std::move(patch), reverse });
}

}

namespace actions {

void checkout_branch(EffectList& effects, RepoId repo_id, std::string name)
{
    produce(effects, effect::CheckoutBranch { repo_id, std::move(name) });
}

void checkout_remote_branch(EffectList& effects, RepoId repo_id, std::string remote, std::string branch, std::string local_branch)
{
    produce(effects, effect::CheckoutRemoteBranch { repo_id, std::move(remote), std::move(branch), std::move(local_branch) });
}

void checkout_commit(EffectList& effects, RepoId repo_id, CommitId commit_id)
{
    produce(effects, effect::CheckoutCommit { repo_id, std::move(commit_id) });
}

void cherry_pick_commit(EffectList& effects, RepoId repo_id, CommitId commit_id, bool commit, std::optional<uint64_t> mainline, std::string summary)
{
    produce(effects, effect::CherryPickCommit { repo_id, std::move(commit_id), commit, mainline, std::move(summary) });
}

void revert_commit(EffectList& effects, RepoId repo_id, CommitId commit_id)
{
    produce(effects, effect::RevertCommit { repo_id, std::move(commit_id) });
}

void create_branch(EffectList& effects, RepoId repo_id, std::string name, std::string target)
{
    produce(effects, effect::CreateBranch { repo_id, std::move(name), std::move(target) });
}

void create_branch_and_checkout(EffectList& effects, RepoId repo_id, std::string name, std::string target)
{
    produce(effects, effect::CreateBranchAndCheckout { repo_id, std::move(name), std::move(target) });
}

void checkout_branch_then_rebase(EffectList& effects, RepoId repo_id, std::string branch, std::string onto)
{
    produce(effects, effect::CheckoutBranchThenRebase { repo_id, std::move(branch), std::move(onto) });
}

void checkout_branch_then_reset_hard(EffectList& effects, RepoId repo_id, std::string branch, std::string target)
{
    produce(effects, effect::CheckoutBranchThenResetHard { repo_id, std::move(branch), std::move(target) });
}

void checkout_branch_then_fast_forward(EffectList& effects, RepoId repo_id, std::string branch, std::string onto)
{
    produce(effects, effect::CheckoutBranchThenFastForward { repo_id, std::move(branch), std::move(onto) });
}

void rename_branch(EffectList& effects, RepoId repo_id, std::string old_name, std::string new_name)
{
    produce(effects, effect::RenameBranch { repo_id, std::move(old_name), std::move(new_name) });
}

void delete_branch(EffectList& effects, RepoId repo_id, std::string name)
{
    produce(effects, effect::DeleteBranch { repo_id, std::move(name) });
}

void force_delete_branch(EffectList& effects, RepoId repo_id, std::string name)
{
    produce(effects, effect::ForceDeleteBranch { repo_id, std::move(name) });
}

void delete_branches(EffectList& effects, RepoId repo_id, std::vector<std::string> names, bool force)
{
    produce(effects, effect::DeleteBranches { repo_id, std::move(names), force });
}

void export_patch(EffectList& effects, RepoId repo_id, CommitId commit_id, Path dest)
{
    produce(effects, effect::ExportPatch { repo_id, std::move(commit_id), std::move(dest) });
}

void export_range_patch(EffectList& effects, RepoId repo_id, CommitId from, std::optional<CommitId> to, Path dest)
{
    produce(effects, effect::ExportRangePatch { repo_id, std::move(from), std::move(to), std::move(dest) });
}

void apply_patch(EffectList& effects, RepoId repo_id, Path patch)
{
    produce(effects, effect::ApplyPatch { repo_id, std::move(patch) });
}

void add_worktree(EffectList& effects, RepoId repo_id, Path path, std::optional<std::string> reference)
{
    produce(effects, effect::AddWorktree { repo_id, std::move(path), std::move(reference) });
}

void remove_worktree(EffectList& effects, RepoId repo_id, Path path)
{
    produce(effects, effect::RemoveWorktree { repo_id, std::move(path) });
}

void force_remove_worktree(EffectList& effects, RepoId repo_id, Path path)
{
    produce(effects, effect::ForceRemoveWorktree { repo_id, std::move(path) });
}

void update_submodules(EffectList& effects, RepoId repo_id, std::vector<SubmoduleTrustTarget> approved_sources)
{
    produce(effects, effect::UpdateSubmodules { repo_id, std::move(approved_sources), std::nullopt });
}

void load_submodule(EffectList& effects, RepoId repo_id, Path path, std::vector<SubmoduleTrustTarget> approved_sources)
{
    produce(effects, effect::LoadSubmodule { repo_id, std::move(path), std::move(approved_sources), std::nullopt });
}

void change_submodule_pointer(EffectList& effects, RepoId repo_id, Path path, std::string reference)
{
    produce(effects, effect::ChangeSubmodulePointer { repo_id, std::move(path), std::move(reference) });
}

void remove_submodule(EffectList& effects, RepoId repo_id, Path path)
{
    produce(effects, effect::RemoveSubmodule { repo_id, std::move(path) });
}

void stage_path(EffectList& effects, RepoId repo_id, Path path)
{
    produce(effects, effect::StagePath { repo_id, std::move(path) });
}

void stage_paths(EffectList& effects, RepoId repo_id, RepoPathList paths)
{
    produce(effects, effect::StagePaths { repo_id, std::move(paths) });
}

void unstage_path(EffectList& effects, RepoId repo_id, Path path)
{
    produce(effects, effect::UnstagePath { repo_id, std::move(path) });
}

void unstage_paths(EffectList& effects, RepoId repo_id, RepoPathList paths)
{
    produce(effects, effect::UnstagePaths { repo_id, std::move(paths) });
}

void discard_worktree_changes_path(EffectList& effects, RepoId repo_id, Path path)
{
    produce(effects, effect::DiscardWorktreeChangesPath { repo_id, std::move(path) });
}

void discard_worktree_changes_paths(EffectList& effects, RepoId repo_id, std::vector<Path> paths)
{
    produce(effects, effect::DiscardWorktreeChangesPaths { repo_id, std::move(paths) });
}

void save_worktree_file(EffectList& effects, RepoId repo_id, Path path, std::string contents, bool stage)
{
    produce(effects, effect::SaveWorktreeFile { repo_id, std::move(path), std::move(contents), stage });
}

void append_gitignore_patterns(EffectList& effects, RepoId repo_id, std::vector<std::string> patterns)
{
    produce(effects, effect::AppendGitignorePatterns { repo_id, std::move(patterns) });
}

void safe_push_after_commit(EffectList& effects, RepoId repo_id, SafePushAfterCommitContext context)
{
    produce(effects, effect::SafePushAfterCommit { repo_id, std::move(context), std::nullopt });
}

void rebuild_commit_graph(EffectList& effects, RepoId repo_id, Box<RepoCommandKind> retry)
{
    produce(effects, effect::RebuildCommitGraph { repo_id, std::move(retry) });
}

void merge_ref(EffectList& effects, RepoId repo_id, std::string reference)
{
    produce(effects, effect::MergeRef { repo_id, std::move(reference) });
}

void merge_fast_forward(EffectList& effects, RepoId repo_id, std::string reference)
{
    produce(effects, effect::MergeFastForward { repo_id, std::move(reference) });
}

void merge_no_fast_forward(EffectList& effects, RepoId repo_id, std::string reference)
{
    produce(effects, effect::MergeNoFastForward { repo_id, std::move(reference) });
}

void squash_ref(EffectList& effects, RepoId repo_id, std::string reference)
{
    produce(effects, effect::SquashRef { repo_id, std::move(reference) });
}

void set_upstream_branch(EffectList& effects, RepoId repo_id, std::string branch, std::string upstream)
{
    produce(effects, effect::SetUpstreamBranch { repo_id, std::move(branch), std::move(upstream) });
}

void unset_upstream_branch(EffectList& effects, RepoId repo_id, std::string branch)
{
    produce(effects, effect::UnsetUpstreamBranch { repo_id, std::move(branch) });
}

void reset(EffectList& effects, RepoId repo_id, std::string target, ResetMode mode)
{
    produce(effects, effect::Reset { repo_id, std::move(target), mode });
}

void rebase(EffectList& effects, RepoId repo_id, std::string onto)
{
    produce(effects, effect::Rebase { repo_id, std::move(onto) });
}

void rebase_continue(EffectList& effects, RepoId repo_id)
{
    produce(effects, effect::RebaseContinue { repo_id, std::nullopt });
}

void rebase_abort(EffectList& effects, RepoId repo_id)
{
    produce(effects, effect::RebaseAbort { repo_id });
}

void merge_abort(EffectList& effects, RepoId repo_id)
{
    produce(effects, effect::MergeAbort { repo_id });
}

void interactive_rebase(EffectList& effects, RepoId repo_id, std::string base, std::vector<InteractiveRebaseEntry> entries)
{
    produce(effects, effect::InteractiveRebase { repo_id, std::move(base), std::move(entries), true });
}

void interactive_cherry_pick(EffectList& effects, RepoId repo_id, std::vector<InteractiveRebaseEntry> entries)
{
    produce(effects, effect::InteractiveCherryPick { repo_id, std::move(entries) });
}

void create_tag(EffectList& effects, RepoId repo_id, std::string name, std::string target, std::optional<std::string> message, bool annotated)
{
    produce(effects, effect::CreateTag { repo_id, std::move(name), std::move(target), std::move(message), annotated });
}

void delete_tag(EffectList& effects, RepoId repo_id, std::string name)
{
    produce(effects, effect::DeleteTag { repo_id, std::move(name) });
}

void add_remote(EffectList& effects, RepoId repo_id, std::string name, std::string url)
{
    produce(effects, effect::AddRemote { repo_id, std::move(name), std::move(url) });
}

void remove_remote(EffectList& effects, RepoId repo_id, std::string name)
{
    produce(effects, effect::RemoveRemote { repo_id, std::move(name) });
}

void set_remote_url(EffectList& effects, RepoId repo_id, std::string name, std::string url, RemoteUrlKind kind)
{
    produce(effects, effect::SetRemoteUrl { repo_id, std::move(name), std::move(url), kind });
}

void stash(EffectList& effects, RepoId repo_id, std::string message, bool include_untracked)
{
    produce(effects, effect::Stash { repo_id, std::move(message), include_untracked });
}

void apply_stash(EffectList& effects, RepoId repo_id, uint64_t index)
{
    produce(effects, effect::ApplyStash { repo_id, index });
}

void pop_stash(EffectList& effects, RepoId repo_id, uint64_t index)
{
    produce(effects, effect::PopStash { repo_id, index });
}

void drop_stash(EffectList& effects, RepoId repo_id, uint64_t index)
{
    produce(effects, effect::DropStash { repo_id, index });
}

void checkout_conflict_side(EffectList& effects, RepoId repo_id, Path path, ConflictSide side)
{
    produce(effects, effect::CheckoutConflictSide { repo_id, std::move(path), side });
}

void accept_conflict_deletion(EffectList& effects, RepoId repo_id, Path path)
{
    produce(effects, effect::AcceptConflictDeletion { repo_id, std::move(path) });
}

void checkout_conflict_base(EffectList& effects, RepoId repo_id, Path path)
{
    produce(effects, effect::CheckoutConflictBase { repo_id, std::move(path) });
}

void launch_mergetool(EffectList& effects, RepoId repo_id, Path path)
{
    produce(effects, effect::LaunchMergetool { repo_id, std::move(path) });
}

}

}
