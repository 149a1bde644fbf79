// One arm per local action: the operation, its label and context text, and
// the lists the reducer must reload after it.

#include "state/store/effects/repo_actions.h"

#include "foundation/auth/staging.h"
#include "foundation/process/output_text.h"
#include "foundation/util/path_utils.h"
#include "state/name_summary/name_summary.h"
#include "state/session/path_keys.h"
#include "state/store/effects/repo_task.h"

#include <fmt/format.h>

#include <algorithm>

namespace state::store::effects::repo_actions {

namespace {

using foundation::Result;
// Sends the follow-up messages of an action, before its operation finishes; told whether it succeeded.
using Hook = std::function<void(StoreWorkerSender const&, RepoId, bool)>;

void no_follow_up(StoreWorkerSender const&, RepoId, bool) { }

void refresh_branches_and_load_worktrees_on_success(StoreWorkerSender const& to, RepoId repo_id, bool succeeded)
{
    util::send_refresh_branches_on_success(to, repo_id, succeeded);
    util::send_load_worktrees_on_success(to, repo_id, succeeded);
}

// Delete results name the failed branches; the first failure says why.
Result<void> delete_branches(GitRepository& repo, std::vector<std::string> const& names, bool force)
{
    std::vector<std::string> failed;
    std::optional<std::string> first_error;
    for (auto const& name : names) {
        auto deleted = force ? repo.delete_branch_force(name) : repo.delete_branch(name);
        if (deleted)
            continue;
        if (deleted.error().is_cancelled())
            return deleted;
        failed.push_back(name);
        if (!first_error)
            first_error = deleted.error().display_text();
    }
    if (failed.empty())
        return {};
    std::string text = fmt::format("Deleted {} of {} {}. Failed: {}", names.size() - failed.size(), names.size(), names.size() == 1 ? "branch" : "branches",
        name_summary::elide_names(failed, ", "));
    std::string first = first_error.value_or("");
    if (std::string_view trimmed = paths::trim_unicode_whitespace(first); !trimmed.empty())
        text += fmt::format(". {}", trimmed);
    if (!force)
        text += ". Branches that are not fully merged need Force delete.";
    return std::unexpected(foundation::Error::backend(std::move(text)));
}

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
    return fmt::format("{} files: {}", texts.size(), name_summary::elide_names(texts, ", "));
}

// Sorted component by component, each path once (repeated separators, "." parts and a
// trailing separator do not count), in the spelling that came first.
std::vector<std::filesystem::path> dedup_paths(std::vector<std::filesystem::path> paths)
{
    using foundation::path_utils::compare_components;
    using foundation::path_utils::same_components;
    if (paths.size() < 2)
        return paths;
    std::stable_sort(paths.begin(), paths.end(), [](auto const& a, auto const& b) { return compare_components(a, b) < 0; });
    paths.erase(std::unique(paths.begin(), paths.end(), [](auto const& a, auto const& b) { return same_components(a, b); }), paths.end());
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

// Checks the branch out, then takes the second step; the follow-ups are sent once the checkout succeeded,
// whatever the second step gives.
template<typename Step>
void checkout_then(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, RepoId repo_id, RepoActionKind kind,
    std::string context, std::string branch, Step step)
{
    auto checked_out = std::make_shared<std::atomic<bool>>(false);
    action(
        pool, handles, std::move(sender), repo_id, kind, util::single_line_context(std::move(context)),
        [branch = std::move(branch), step = std::move(step), checked_out](GitRepository& repo) -> Result<void> {
            TRY(repo.checkout_branch(branch));
            checked_out->store(true);
            TRY(step(repo));
            return {};
        },
        [checked_out](StoreWorkerSender const& to, RepoId id, bool) { refresh_branches_and_load_worktrees_on_success(to, id, checked_out->load()); });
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
    case EffectKind::CheckoutBranchThenLoadInteractiveRebaseSetup:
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
            [paths = e.paths](GitRepository& repo) { return repo.discard_worktree_changes(dedup_paths(paths)); });
    END
    CASE(Commit)
        commit_action<internal::CommitFinished>(pool, handles, std::move(sender), e.repo_id, "Commit", e.message, e.auth,
            [message = e.message, identity = e.identity](GitRepository& repo) {
                return repo.commit_with_outcome_and_identity(message, identity);
            });
    END
    CASE(CommitAmend)
        commit_action<internal::CommitAmendFinished>(pool, handles, std::move(sender), e.repo_id, "Amend commit", e.message, e.auth,
            [message = e.message, identity = e.identity](GitRepository& repo) {
                return repo.commit_amend_with_outcome_and_identity(message, identity);
            });
    END
    CASE(RevertCommit)
        action(pool, handles, std::move(sender), e.repo_id, K::RevertCommit, util::short_commit_id(e.commit_id.as_str()),
            [id = e.commit_id](GitRepository& repo) { return repo.revert(id); });
    END
    CASE(Stash)
        std::string subject = util::message_subject(e.message).value_or("Working tree changes");
        if (e.include_untracked)
            subject += " · including untracked files";
        action(pool, handles, std::move(sender), e.repo_id, K::Stash, util::single_line_context(std::move(subject)),
            [message = e.message, untracked = e.include_untracked](GitRepository& repo) { return repo.stash_create(message, untracked); },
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
        // Popping is applying, then dropping only what applied cleanly; the list changed once the apply did.
        auto applied = std::make_shared<std::atomic<bool>>(false);
        action(pool, handles, std::move(sender), e.repo_id, K::PopStash, fmt::format("stash@{{{}}}", e.index),
            [index = e.index, applied](GitRepository& repo) -> Result<void> {
                TRY(repo.stash_apply(index));
                applied->store(true);
                return repo.stash_drop(index);
            },
            [applied](StoreWorkerSender const& to, RepoId repo_id, bool) {
                if (applied->load())
                    util::send_or_log(to, Msg(message::LoadStashes { repo_id }));
            });
    END
    CASE(DropStash)
        action(pool, handles, std::move(sender), e.repo_id, K::DropStash, fmt::format("stash@{{{}}}", e.index),
            [index = e.index](GitRepository& repo) { return repo.stash_drop(index); },
            [](StoreWorkerSender const& to, RepoId repo_id, bool) { util::send_or_log(to, Msg(message::LoadStashes { repo_id })); });
    END
    CASE(CheckoutBranch)
        action(pool, handles, std::move(sender), e.repo_id, K::CheckoutBranch, util::single_line_context(e.name),
            [name = e.name](GitRepository& repo) { return repo.checkout_branch(name); }, refresh_branches_and_load_worktrees_on_success);
    END
    CASE(CheckoutRemoteBranch)
        action(pool, handles, std::move(sender), e.repo_id, K::CheckoutRemoteBranch,
            util::single_line_context(fmt::format("{}/{} → {}", e.remote, e.branch, e.local_branch)),
            [remote = e.remote, branch = e.branch, local = e.local_branch](GitRepository& repo) {
                return repo.checkout_remote_branch(remote, branch, local);
            },
            refresh_branches_and_load_worktrees_on_success);
    END
    CASE(CheckoutCommit)
        action(pool, handles, std::move(sender), e.repo_id, K::CheckoutCommit, util::short_commit_id(e.commit_id.as_str()),
            [id = e.commit_id](GitRepository& repo) { return repo.checkout_commit(id); }, util::send_load_worktrees_on_success);
    END
    CASE(CreateBranch)
        action(pool, handles, std::move(sender), e.repo_id, K::CreateBranch, util::single_line_context(fmt::format("{} at {}", e.name, e.target)),
            [name = e.name, target = CommitId(e.target)](GitRepository& repo) { return repo.create_branch(name, target); },
            util::send_refresh_branches_on_success);
    END
    CASE(CreateBranchAndCheckout)
        // The new branch is listed even when checking it out then fails.
        auto created = std::make_shared<std::atomic<bool>>(false);
        action(pool, handles, std::move(sender), e.repo_id, K::CreateBranchAndCheckout,
            util::single_line_context(fmt::format("{} at {}", e.name, e.target)),
            [name = e.name, target = CommitId(e.target), created](GitRepository& repo) -> Result<void> {
                TRY(repo.create_branch(name, target));
                created->store(true);
                return repo.checkout_branch(name);
            },
            [created](StoreWorkerSender const& to, RepoId repo_id, bool succeeded) {
                util::send_refresh_branches_on_success(to, repo_id, created->load());
                util::send_load_worktrees_on_success(to, repo_id, succeeded);
            });
    END
    CASE(CheckoutBranchThenRebase)
        checkout_then(pool, handles, std::move(sender), e.repo_id, K::CheckoutBranchThenRebase, fmt::format("{} onto {}", e.branch, e.onto),
            e.branch, [onto = e.onto](GitRepository& repo) { return repo.rebase_with_output(onto); });
    END
    CASE(CheckoutBranchThenResetHard)
        checkout_then(pool, handles, std::move(sender), e.repo_id, K::CheckoutBranchThenResetHard, fmt::format("{} to {}", e.branch, e.target),
            e.branch, [target = e.target](GitRepository& repo) { return repo.reset_with_output(target, foundation::ResetMode::Hard); });
    END
    CASE(CheckoutBranchThenFastForward)
        checkout_then(pool, handles, std::move(sender), e.repo_id, K::CheckoutBranchThenFastForward, fmt::format("{} to {}", e.branch, e.onto),
            e.branch, [onto = e.onto](GitRepository& repo) { return repo.merge_ff_only_with_output(onto); });
    END
    CASE(CheckoutBranchThenLoadInteractiveRebaseSetup)
        RepoId repo_id = e.repo_id;
        std::optional<std::string> context = util::single_line_context(fmt::format("{} from {}", e.branch, e.base));
        auto finish = [repo_id, base = e.base](Result<std::vector<InteractiveRebaseEntry>> result) {
            return InternalMsg(internal::InteractiveRebaseSetupLoaded { repo_id, base, std::move(result) });
        };
        util::spawn_repo_task(pool, handles, std::move(sender), "-", repo_id,
            [=, branch = e.branch, base = e.base](StoreWorkerSender const& to, GitRepository& repo) mutable {
                util::run_tracked(
                    to, repo_id, "Checkout", std::move(context),
                    [&]() -> Result<std::vector<InteractiveRebaseEntry>> {
                        TRY(repo.checkout_branch(branch));
                        return repo.list_commits_for_interactive_rebase(base);
                    },
                    finish, [&](StoreWorkerSender const& follow_up, bool) { refresh_branches_and_load_worktrees_on_success(follow_up, repo_id, true); });
            },
            // Unlike the other actions it answers a missing handle, as the setup load it ends with does.
            [finish, repo_id](StoreWorkerSender const& to) {
                util::send_or_log(to, Msg(message::Internal { finish(std::unexpected(util::missing_handle_error(repo_id))) }));
            });
    END
    CASE(RenameBranch)
        action(pool, handles, std::move(sender), e.repo_id, K::RenameBranch, util::single_line_context(fmt::format("{} → {}", e.old_name, e.new_name)),
            [old_name = e.old_name, new_name = e.new_name](GitRepository& repo) { return repo.rename_branch(old_name, new_name); },
            refresh_branches_and_load_worktrees_on_success);
    END
    CASE(DeleteBranch)
        action(pool, handles, std::move(sender), e.repo_id, K::DeleteBranch, util::single_line_context(e.name),
            [name = e.name](GitRepository& repo) { return repo.delete_branch(name); }, util::send_refresh_branches_on_success);
    END
    CASE(ForceDeleteBranch)
        action(pool, handles, std::move(sender), e.repo_id, K::ForceDeleteBranch, util::single_line_context(e.name),
            [name = e.name](GitRepository& repo) { return repo.delete_branch_force(name); }, util::send_refresh_branches_on_success);
    END
    CASE(DeleteBranches)
        action(pool, handles, std::move(sender), e.repo_id, K::DeleteBranches,
            util::single_line_context(fmt::format("{} branches: {}", e.names.size(), name_summary::elide_names(e.names, ", "))),
            [names = e.names, force = e.force](GitRepository& repo) { return delete_branches(repo, names, force); },
            [](StoreWorkerSender const& to, RepoId repo_id, bool) { util::send_refresh_branches_on_success(to, repo_id, true); });
    END
    default:
        assert(false && "not a local action");
        return;
    }
}

#undef END
#undef CASE

}
