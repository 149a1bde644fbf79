// One arm per local action: the operation, its label and context text, and
// the lists the reducer must reload after it.

#include "state/store/effects/repo_actions.h"

#include "foundation/auth/staging.h"
#include "foundation/process/output_text.h"
#include "state/name_summary/name_summary.h"
#include "state/store/effects/repo_task.h"

#include <fmt/format.h>

#include <algorithm>

namespace state::store::effects::repo_actions {

namespace {

using foundation::Result;
using Hook = void (*)(StoreWorkerSender const&, RepoId, bool);

void no_follow_up(StoreWorkerSender const&, RepoId, bool) { }

std::optional<std::string> path_context(std::filesystem::path const& path)
{
    return util::single_line_context(foundation::process::output_text::bytes_to_text_preserving_utf8(path.native()));
}

std::optional<std::string> paths_context(std::vector<std::filesystem::path> const& paths)
{
    std::vector<std::string> texts;
    for (auto const& path : paths) {
        if (auto text = path_context(path))
            texts.push_back(std::move(*text));
    }
    if (texts.empty())
        return std::nullopt;
    if (texts.size() == 1)
        return std::move(texts.front());
    return fmt::format("{} files: {}", texts.size(), name_summary::elide_names(texts));
}

// Sorted, with paths that name the same file once.
std::vector<std::filesystem::path> dedup_paths(std::vector<std::filesystem::path> paths)
{
    for (auto& path : paths)
        path = path.lexically_normal();
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    return paths;
}

template<typename Operation>
void action(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, RepoId repo_id, RepoActionKind kind,
    std::optional<std::string> context, Operation operation, Hook hook = no_follow_up)
{
    util::spawn_repo_task(pool, handles, std::move(sender), "-", repo_id,
        [=, context = std::move(context), operation = std::move(operation)](StoreWorkerSender const& to, GitRepository& repo) mutable {
            util::run_tracked(
                to, repo_id, util::action_label(kind), std::move(context), [&] { return operation(repo); },
                [&](Result<void> result) { return InternalMsg(internal::RepoActionFinished { repo_id, kind, std::move(result) }); },
                [&](StoreWorkerSender const& follow_up, bool succeeded) { hook(follow_up, repo_id, succeeded); });
        },
        {});
}

template<typename Message, typename Operation>
void commit_action(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, RepoId repo_id, std::string_view label,
    std::string const& message, std::optional<StagedGitAuth> auth, Operation operation)
{
    std::optional<std::string> context = util::message_subject(message);
    if (!context)
        context = "No commit message";
    util::spawn_repo_task(pool, handles, std::move(sender), "-", repo_id,
        [=, auth = std::move(auth), operation = std::move(operation)](StoreWorkerSender const& to, GitRepository& repo) mutable {
            util::run_tracked(
                to, repo_id, label, std::move(context),
                [&] {
                    // The staged credential answers the prompts of this commit's git commands only.
                    std::optional<foundation::auth::staging::ScopedStagedGitAuth> staged;
                    if (auth)
                        staged.emplace(foundation::auth::staging::ScopedStagedGitAuth::stage(std::move(*auth)));
                    auto result = operation(repo);
                    foundation::auth::staging::clear_staged_git_auth();
                    return result;
                },
                [&](Result<CommitOperationOutcome> result) { return InternalMsg(Message { repo_id, std::move(result) }); });
        },
        {});
}

Result<void> checkout_then(GitRepository& repo, std::string const& branch, auto then)
{
    TRY(repo.checkout_branch(branch));
    TRY(then());
    return {};
}

}

bool is_local_action(EffectKind kind)
{
    switch (kind) {
    case EffectKind::StagePath:
    case EffectKind::StagePaths:
    case EffectKind::UnstagePath:
    case EffectKind::UnstagePaths:
    case EffectKind::DiscardWorktreeChangesPath:
    case EffectKind::DiscardWorktreeChangesPaths:
    case EffectKind::Commit:
    case EffectKind::CommitAmend:
    case EffectKind::RevertCommit:
    case EffectKind::Stash:
    case EffectKind::ApplyStash:
    case EffectKind::PopStash:
    case EffectKind::DropStash:
    case EffectKind::CheckoutBranch:
    case EffectKind::CheckoutRemoteBranch:
    case EffectKind::CheckoutCommit:
    case EffectKind::CreateBranch:
    case EffectKind::CreateBranchAndCheckout:
    case EffectKind::CheckoutBranchThenRebase:
    case EffectKind::CheckoutBranchThenResetHard:
    case EffectKind::CheckoutBranchThenFastForward:
    case EffectKind::RenameBranch:
    case EffectKind::DeleteBranch:
    case EffectKind::ForceDeleteBranch:
    case EffectKind::DeleteBranches:
        return true;
    default:
        return false;
    }
}

#define CASE(Kind)           \
    case EffectKind::Kind: { \
        auto& e = *effect.get_if<effect::Kind>();
#define END \
    return; \
    }

void schedule_local_action(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, Effect effect)
{
    using K = RepoActionKind;
    auto single = [](std::filesystem::path const& path) { return std::vector<std::filesystem::path> { path }; };
    switch (effect.kind()) {
    CASE(StagePath)
        action(pool, handles, std::move(sender), e.repo_id, K::StagePath, path_context(e.path),
            [paths = single(e.path)](GitRepository& repo) { return repo.stage(paths); });
    END
    CASE(StagePaths)
        action(pool, handles, std::move(sender), e.repo_id, K::StagePaths, paths_context(e.paths.paths()),
            [list = e.paths](GitRepository& repo) { return repo.stage(dedup_paths(list.paths())); });
    END
    CASE(UnstagePath)
        action(pool, handles, std::move(sender), e.repo_id, K::UnstagePath, path_context(e.path),
            [paths = single(e.path)](GitRepository& repo) { return repo.unstage(paths); });
    END
    CASE(UnstagePaths)
        action(pool, handles, std::move(sender), e.repo_id, K::UnstagePaths, paths_context(e.paths.paths()),
            [list = e.paths](GitRepository& repo) { return repo.unstage(dedup_paths(list.paths())); });
    END
    CASE(DiscardWorktreeChangesPath)
        action(pool, handles, std::move(sender), e.repo_id, K::DiscardWorktreeChangesPath, path_context(e.path),
            [paths = single(e.path)](GitRepository& repo) { return repo.discard_worktree_changes(paths); });
    END
    CASE(DiscardWorktreeChangesPaths)
        action(pool, handles, std::move(sender), e.repo_id, K::DiscardWorktreeChangesPaths, paths_context(e.paths),
            [paths = std::move(e.paths)](GitRepository& repo) { return repo.discard_worktree_changes(dedup_paths(paths)); });
    END
    CASE(Commit)
        commit_action<internal::CommitFinished>(pool, handles, std::move(sender), e.repo_id, "Commit", e.message, std::move(e.auth),
            [message = std::move(e.message), identity = std::move(e.identity)](GitRepository& repo) {
                return repo.commit_with_outcome_and_identity(message, identity);
            });
    END
    CASE(CommitAmend)
        commit_action<internal::CommitAmendFinished>(pool, handles, std::move(sender), e.repo_id, "Amend commit", e.message, std::move(e.auth),
            [message = std::move(e.message), identity = std::move(e.identity)](GitRepository& repo) {
                return repo.commit_amend_with_outcome_and_identity(message, identity);
            });
    END
    CASE(RevertCommit)
        action(pool, handles, std::move(sender), e.repo_id, K::RevertCommit, util::short_commit_id(e.commit_id.as_str()),
            [id = std::move(e.commit_id)](GitRepository& repo) { return repo.revert(id); });
    END
    CASE(Stash)
        std::optional<std::string> context = util::message_subject(e.message);
        if (!context)
            context = e.include_untracked ? "Stash including untracked files" : "Stash changes";
        action(pool, handles, std::move(sender), e.repo_id, K::Stash, std::move(context),
            [message = std::move(e.message), untracked = e.include_untracked](GitRepository& repo) { return repo.stash_create(message, untracked); },
            [](StoreWorkerSender const& to, RepoId repo_id, bool succeeded) {
                if (succeeded)
                    util::send_or_log(to, Msg(message::LoadStashes { repo_id }));
            });
    END
    CASE(ApplyStash)
        action(pool, handles, std::move(sender), e.repo_id, K::ApplyStash, fmt::format("stash@{{{}}}", e.index),
            [index = e.index](GitRepository& repo) { return repo.stash_apply(index); });
    END
    CASE(PopStash)
        // Popping is applying, then dropping only what applied cleanly.
        action(pool, handles, std::move(sender), e.repo_id, K::PopStash, fmt::format("stash@{{{}}}", e.index),
            [index = e.index](GitRepository& repo) -> Result<void> {
                TRY(repo.stash_apply(index));
                return repo.stash_drop(index);
            },
            [](StoreWorkerSender const& to, RepoId repo_id, bool) { util::send_or_log(to, Msg(message::LoadStashes { repo_id })); });
    END
    CASE(DropStash)
        action(pool, handles, std::move(sender), e.repo_id, K::DropStash, fmt::format("stash@{{{}}}", e.index),
            [index = e.index](GitRepository& repo) { return repo.stash_drop(index); },
            [](StoreWorkerSender const& to, RepoId repo_id, bool) { util::send_or_log(to, Msg(message::LoadStashes { repo_id })); });
    END
    CASE(CheckoutBranch)
        action(pool, handles, std::move(sender), e.repo_id, K::CheckoutBranch, util::single_line_context(e.name),
            [name = std::move(e.name)](GitRepository& repo) { return repo.checkout_branch(name); }, util::send_refresh_branches_on_success);
    END
    CASE(CheckoutRemoteBranch)
        action(pool, handles, std::move(sender), e.repo_id, K::CheckoutRemoteBranch, util::single_line_context(e.remote + "/" + e.branch),
            [remote = std::move(e.remote), branch = std::move(e.branch), local = std::move(e.local_branch)](GitRepository& repo) {
                return repo.checkout_remote_branch(remote, branch, local);
            },
            util::send_refresh_branches_on_success);
    END
    CASE(CheckoutCommit)
        action(pool, handles, std::move(sender), e.repo_id, K::CheckoutCommit, util::short_commit_id(e.commit_id.as_str()),
            [id = std::move(e.commit_id)](GitRepository& repo) { return repo.checkout_commit(id); }, util::send_refresh_branches_on_success);
    END
    CASE(CreateBranch)
        action(pool, handles, std::move(sender), e.repo_id, K::CreateBranch, util::single_line_context(e.name),
            [name = std::move(e.name), target = CommitId(std::move(e.target))](GitRepository& repo) { return repo.create_branch(name, target); },
            util::send_refresh_branches_on_success);
    END
    CASE(CreateBranchAndCheckout)
        action(pool, handles, std::move(sender), e.repo_id, K::CreateBranchAndCheckout, util::single_line_context(e.name),
            [name = std::move(e.name), target = CommitId(std::move(e.target))](GitRepository& repo) -> Result<void> {
                TRY(repo.create_branch(name, target));
                return repo.checkout_branch(name);
            },
            util::send_refresh_branches_on_success);
    END
    CASE(CheckoutBranchThenRebase)
        action(pool, handles, std::move(sender), e.repo_id, K::CheckoutBranchThenRebase, util::single_line_context(e.branch),
            [branch = std::move(e.branch), onto = std::move(e.onto)](GitRepository& repo) {
                return checkout_then(repo, branch, [&]() -> Result<void> {
                    TRY(repo.rebase_with_output(onto));
                    return {};
                });
            },
            util::send_refresh_branches_on_success);
    END
    CASE(CheckoutBranchThenResetHard)
        action(pool, handles, std::move(sender), e.repo_id, K::CheckoutBranchThenResetHard, util::single_line_context(e.branch),
            [branch = std::move(e.branch), target = std::move(e.target)](GitRepository& repo) {
                return checkout_then(repo, branch, [&]() -> Result<void> {
                    TRY(repo.reset_with_output(target, foundation::ResetMode::Hard));
                    return {};
                });
            },
            util::send_refresh_branches_on_success);
    END
    CASE(CheckoutBranchThenFastForward)
        action(pool, handles, std::move(sender), e.repo_id, K::CheckoutBranchThenFastForward, util::single_line_context(e.branch),
            [branch = std::move(e.branch), onto = std::move(e.onto)](GitRepository& repo) {
                return checkout_then(repo, branch, [&]() -> Result<void> {
                    TRY(repo.merge_ff_only_with_output(onto));
                    return {};
                });
            },
            util::send_refresh_branches_on_success);
    END
    CASE(RenameBranch)
        action(pool, handles, std::move(sender), e.repo_id, K::RenameBranch, util::single_line_context(e.old_name + " → " + e.new_name),
            [old_name = std::move(e.old_name), new_name = std::move(e.new_name)](GitRepository& repo) { return repo.rename_branch(old_name, new_name); },
            util::send_refresh_branches_on_success);
    END
    CASE(DeleteBranch)
        action(pool, handles, std::move(sender), e.repo_id, K::DeleteBranch, util::single_line_context(e.name),
            [name = std::move(e.name)](GitRepository& repo) { return repo.delete_branch(name); }, util::send_refresh_branches_on_success);
    END
    CASE(ForceDeleteBranch)
        action(pool, handles, std::move(sender), e.repo_id, K::ForceDeleteBranch, util::single_line_context(e.name),
            [name = std::move(e.name)](GitRepository& repo) { return repo.delete_branch_force(name); }, util::send_refresh_branches_on_success);
    END
    CASE(DeleteBranches)
        action(pool, handles, std::move(sender), e.repo_id, K::DeleteBranches, util::single_line_context(name_summary::elide_names(e.names)),
            [names = std::move(e.names), force = e.force](GitRepository& repo) -> Result<void> {
                for (auto const& name : names)
                    TRY(force ? repo.delete_branch_force(name) : repo.delete_branch(name));
                return {};
            },
            util::send_refresh_branches_on_success);
    END
    default:
        assert(false && "not a local action");
        return;
    }
}

#undef END
#undef CASE

}
