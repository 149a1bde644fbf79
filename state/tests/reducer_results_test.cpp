// Results of git work as the reducer takes them in, end to end through the
// reducer core: a credential prompt raised from git's text and the operation
// run again with the answer, a commit with its push after commit, failed
// commands with the retries offered, and finished local actions.

#include "state/reducer/completions.h"
#include "state/reducer/refresh.h"
#include "state/tests/reducer_harness.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace state;
using reducer_testing::repo_a;

namespace {

constexpr RepoId repo_b { 2 };
constexpr char const* secret = "hunter2-do-not-show";

struct Harness : reducer_testing::ReducerHarness {
    Harness()
    {
        repo().open_state = Loadable<Unit>::ready(Unit {});
        handles[repo_a] = nullptr; // network commands count as busy only for repositories with an object
    }

    EffectList command_finished(RepoCommandKind command, foundation::Result<CommandOutput> result, RepoId id = repo_a)
    {
        return reduce(InternalMsg(internal::RepoCommandFinished { id, std::move(command), std::move(result) }));
    }

    EffectList commit_finished(foundation::Result<CommitOperationOutcome> result)
    {
        return reduce(InternalMsg(internal::CommitFinished { repo_a, std::move(result) }));
    }

    EffectList push_decided(foundation::Result<SafePushAfterCommitDecision> result, std::optional<StagedGitAuth> auth = std::nullopt)
    {
        return reduce(InternalMsg(internal::SafePushAfterCommitFinished { repo_a, SafePushAfterCommitContext {}, std::move(auth), std::move(result) }));
    }

    void add_second_repo()
    {
        state.repos.push_back(RepoState::new_opening(repo_b, "/nonexistent/quillmere-reducer/b"));
        state.repos.back().open_state = Loadable<Unit>::ready(Unit {});
    }
};

foundation::Error git_error(std::string command, std::string stderr_text, std::optional<std::string> detail = std::nullopt)
{
    foundation::GitFailure failure;
    failure.command = std::move(command);
    failure.exit_code = 128;
    failure.stderr_bytes = std::move(stderr_text);
    failure.detail = std::move(detail);
    return foundation::Error::git(std::move(failure));
}

template<typename Kind>
size_t count_of(EffectList const& effects)
{
    size_t count = 0;
    for (auto const& effect : effects)
        count += effect.get_if<Kind>() != nullptr;
    return count;
}

std::vector<EffectKind> kinds(EffectList const& effects)
{
    std::vector<EffectKind> result;
    for (auto const& effect : effects)
        result.push_back(effect.kind());
    return result;
}

// The effects of the primary refresh of a copy of the repository as it is now.
std::vector<EffectKind> primary_refresh_of(RepoState repo)
{
    EffectList effects;
    reducer::refresh::append_primary_refresh(repo, effects);
    return kinds(effects);
}

CommandOutput output_of(std::string command)
{
    return CommandOutput { std::move(command), "", "", 0 };
}

}

TEST(ReducerResults, AFailedPushAsksForThePassphraseOnceAndRunsAgainWithTheAnswer)
{
    Harness h;
    h.reduce(Msg(message::Push { repo_a }));
    EXPECT_EQ(h.repo().pushes_in_flight, 1u);

    // The result comes back inside the tracked operation that ran the push.
    constexpr GitOperationId operation { 4 };
    h.reduce(InternalMsg(internal::GitOperationStarted { repo_a, operation, "Push", std::nullopt, WallTime {} }));
    h.reduce(InternalMsg(internal::GitOperationEvent {
        repo_a, operation, foundation::git_operation::git_operation_event::HookStarted { HookExecutionId { "sid", 1 }, "pre-push" } }));
    InternalMsg failed(internal::RepoCommandFinished {
        repo_a, repo_command::Push {}, std::unexpected(git_error("git push", "Enter passphrase for key '/home/u/.ssh/id':\n")) });
    auto effects = h.reduce(InternalMsg(
        internal::GitOperationFinished { repo_a, operation, GitOperationOuterOutcome::Failed, std::chrono::seconds(1), Box(std::move(failed)) }));
    EXPECT_EQ(h.repo().pushes_in_flight, 0u);
    ASSERT_TRUE(h.state.auth_prompt.has_value());
    EXPECT_EQ(h.state.auth_prompt->kind, AuthPromptKind::Passphrase);
    EXPECT_EQ(h.state.auth_prompt->prompt, "git push failed");
    EXPECT_TRUE(h.state.notifications.empty());
    EXPECT_EQ(count_of<effect::Push>(effects), 0u);
    // The failure is logged and shown like any other.
    ASSERT_EQ(h.repo().command_log.size(), 1u);
    EXPECT_FALSE(h.repo().command_log[0].ok);
    EXPECT_EQ(h.repo().command_log[0].operation_id, std::optional(operation));

    auto retried = h.reduce(Msg(message::SubmitAuthPrompt { std::nullopt, secret }));
    EXPECT_FALSE(h.state.auth_prompt.has_value());
    ASSERT_EQ(count_of<effect::Push>(retried), 1u);
    auto const& auth = retried[0].get_if<effect::Push>()->auth;
    ASSERT_TRUE(auth.has_value());
    EXPECT_EQ(auth->secret, secret);
    EXPECT_EQ(auth->kind, foundation::auth::GitAuthKind::Passphrase);
    EXPECT_EQ(h.repo().pushes_in_flight, 1u);

    // A second answer has no prompt to answer: nothing runs twice.
    EXPECT_TRUE(h.reduce(Msg(message::SubmitAuthPrompt { std::nullopt, secret })).empty());
}

TEST(ReducerResults, ACancelledPromptRunsNothing)
{
    Harness h;
    h.command_finished(repo_command::FetchAll {}, std::unexpected(foundation::Error::backend("git fetch failed: Host key verification failed.")));
    ASSERT_TRUE(h.state.auth_prompt.has_value());
    EXPECT_EQ(h.state.auth_prompt->kind, AuthPromptKind::HostVerification);
    EXPECT_TRUE(h.reduce(Msg(message::CancelAuthPrompt {})).empty());
    EXPECT_FALSE(h.state.auth_prompt.has_value());
    EXPECT_TRUE(h.reduce(Msg(message::SubmitAuthPrompt { std::nullopt, "yes" })).empty());
}

TEST(ReducerResults, TheSecretAppearsNowhereTheUserOrALogCanRead)
{
    Harness h;
    h.state.banner_error = BannerError { repo_b, "Push failed" };
    h.command_finished(repo_command::Push {}, std::unexpected(git_error("git push", "Permission denied (publickey).\n")));
    Msg answer(message::SubmitAuthPrompt { std::string("ann"), secret });
    std::string texts = answer.debug_text();
    auto retried = h.reduce(std::move(answer));
    ASSERT_EQ(count_of<effect::Push>(retried), 1u);
    for (auto const& effect : retried)
        texts += effect.debug_text();

    // The retried push fails again with the same request, and a refused answer is reported.
    InternalMsg again(internal::RepoCommandFinished { repo_a, repo_command::Push {}, std::unexpected(git_error("git push", "Permission denied (publickey).\n")) });
    texts += again.debug_text();
    h.reduce(std::move(again));
    ASSERT_TRUE(h.state.auth_prompt.has_value());
    texts += h.state.auth_prompt->retry.debug_text() + h.state.auth_prompt->prompt;
    h.reduce(Msg(message::SubmitAuthPrompt { std::nullopt, std::string("   ") }));
    h.reduce(InternalMsg(internal::SafePushAfterCommitFinished { repo_a, SafePushAfterCommitContext {},
        StagedGitAuth { foundation::auth::GitAuthKind::Passphrase, std::nullopt, secret, std::nullopt },
        SafePushAfterCommitDecision { SafePushAfterCommitDecision::Blocked { std::nullopt, "no upstream" } } }));

    for (auto const& entry : h.repo().command_log)
        texts += entry.command + entry.summary + entry.stdout_text + entry.stderr_text;
    for (auto const& entry : h.repo().diagnostics)
        texts += entry.message;
    for (auto const& entry : h.state.notifications)
        texts += entry.message;
    if (h.state.banner_error)
        texts += h.state.banner_error->message;
    if (h.repo().error)
        texts += *h.repo().error;
    EXPECT_EQ(texts.find(secret), std::string::npos) << texts;
    EXPECT_NE(texts.find("<redacted>"), std::string::npos);
}

TEST(ReducerResults, ACommitPushesAfterwardOnlyWhenTheCheckAllowsIt)
{
    Harness h;
    auto started = h.reduce(Msg(message::Commit { repo_a, "Add the thing", true, std::nullopt }));
    ASSERT_EQ(count_of<effect::Commit>(started), 1u);
    EXPECT_EQ(h.repo().commits_in_flight, 1u);

    auto refreshed = primary_refresh_of(h.repo());
    auto effects = h.commit_finished(CommitOperationOutcome { std::string("main"), CommitId("aaaa"), CommitId("bbbb") });
    EXPECT_EQ(h.repo().commits_in_flight, 0u);
    EXPECT_EQ(h.repo().actions_in_flight, 0u);
    EXPECT_FALSE(h.repo().pending_commit_retry.has_value());
    ASSERT_EQ(h.repo().command_log.size(), 1u);
    EXPECT_EQ(h.repo().command_log[0].summary, "Commit: Completed");
    // The push is not made yet: the check comes first, after the refresh.
    EXPECT_EQ(count_of<effect::PushAfterCommit>(effects), 0u);
    ASSERT_FALSE(effects.empty());
    auto const* check = effects[effects.size() - 1].get_if<effect::SafePushAfterCommit>();
    ASSERT_TRUE(check);
    EXPECT_EQ(check->context.post_head, CommitId("bbbb"));
    EXPECT_EQ(check->context.local_branch, std::optional<std::string>("main"));
    auto without_check = kinds(effects);
    without_check.pop_back();
    EXPECT_EQ(without_check, refreshed);

    h.repo().force_push_lease = ForcePushLease {};
    auto pushed = h.push_decided(SafePushAfterCommitDecision { SafePushAfterCommitDecision::Push { SafePushAfterCommitTarget { "origin", "main", "main" } } });
    ASSERT_EQ(count_of<effect::PushAfterCommit>(pushed), 1u);
    EXPECT_FALSE(pushed[0].get_if<effect::PushAfterCommit>()->set_upstream);
    EXPECT_FALSE(h.repo().force_push_lease.has_value());
    EXPECT_EQ(h.repo().pushes_in_flight, 1u);

    ForcePushLease lease;
    lease.remote = "origin";
    auto blocked = h.push_decided(SafePushAfterCommitDecision { SafePushAfterCommitDecision::Blocked { lease, "the branch moved on the remote" } });
    EXPECT_EQ(count_of<effect::PushAfterCommit>(blocked), 0u);
    EXPECT_EQ(h.repo().force_push_lease, std::optional<ForcePushLease>(lease));
    EXPECT_EQ(h.repo().error, std::optional<std::string>("Push after commit blocked: the branch moved on the remote"));
    EXPECT_EQ(h.repo().command_log.back().command, "Push after commit");
    EXPECT_FALSE(h.repo().command_log.back().ok);
}

TEST(ReducerResults, ACommitWithoutPushAfterCommitOnlyRefreshes)
{
    Harness h;
    h.reduce(Msg(message::CommitAmend { repo_a, "Reworded", false, std::nullopt }));
    auto refreshed = primary_refresh_of(h.repo());
    auto effects = h.reduce(InternalMsg(internal::CommitAmendFinished { repo_a, CommitOperationOutcome {} }));
    EXPECT_EQ(kinds(effects), refreshed);
    EXPECT_EQ(h.repo().command_log.back().summary, "Amend: Completed");

    // A stray result leaves the counters at 0 and, with no request kept, never pushes.
    auto stray = h.commit_finished(CommitOperationOutcome {});
    EXPECT_EQ(h.repo().commits_in_flight, 0u);
    EXPECT_EQ(count_of<effect::SafePushAfterCommit>(stray), 0u);
}

TEST(ReducerResults, ACommitThatNeededACredentialIsRunAgainWholeWithItsPush)
{
    Harness h;
    h.reduce(Msg(message::Commit { repo_a, "Signed", true, std::nullopt }));
    auto effects = h.commit_finished(std::unexpected(git_error("git commit", "error: Enter passphrase for key 'signing':\n")));
    EXPECT_EQ(count_of<effect::SafePushAfterCommit>(effects), 0u);
    EXPECT_EQ(h.repo().error, std::optional<std::string>("Commit failed:\n\n    git commit"));
    ASSERT_TRUE(h.state.auth_prompt.has_value());

    auto retried = h.reduce(Msg(message::SubmitAuthPrompt { std::nullopt, secret }));
    ASSERT_EQ(retried.size(), 1u);
    auto const* commit = retried[0].get_if<effect::Commit>();
    ASSERT_TRUE(commit);
    EXPECT_EQ(commit->message, "Signed");
    ASSERT_TRUE(commit->auth.has_value());
    EXPECT_EQ(commit->auth->secret, secret);
    ASSERT_TRUE(h.repo().pending_commit_retry.has_value());
    EXPECT_TRUE(h.repo().pending_commit_retry->push_after_commit);
}

TEST(ReducerResults, AFailedCommandOffersTheRetriesThatMayMendIt)
{
    struct Case {
        char const* name;
        RepoCommandKind command;
        foundation::Error error;
        bool offers_failed_operation;
        std::optional<RepoCommandKind> commit_graph_retry;
        std::optional<RepoCommandKind> force_retry;
    };
    Case cases[] = {
        { "tag exists on the remote", repo_command::PushTag { "origin", "v1", false },
            git_error("git push origin refs/tags/v1", "", std::string("! [rejected] v1 -> v1 (already exists)")), true, std::nullopt,
            RepoCommandKind(repo_command::PushTag { "origin", "v1", true }) },
        { "forced tag push", repo_command::PushTag { "origin", "v1", true },
            git_error("git push --force origin refs/tags/v1", "", std::string("already exists")), true, std::nullopt, std::nullopt },
        { "corrupt commit-graph", repo_command::MergeRef { "topic" },
            git_error("git merge topic", "", std::string("fatal: commit-graph file is corrupt")), true, RepoCommandKind(repo_command::MergeRef { "topic" }),
            std::nullopt },
        { "commit-graph alone", repo_command::MergeRef { "topic" }, git_error("git merge topic", "", std::string("commit-graph")), true, std::nullopt,
            std::nullopt },
        { "fetch", repo_command::FetchAll {}, git_error("git fetch --all", "", std::string("could not resolve host")), false, std::nullopt,
            std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.reduce(Msg(message::FetchAll { repo_a }));
        h.command_finished(c.command, std::unexpected(c.error));
        EXPECT_EQ(h.repo().fetches_in_flight, c.command.tag() == RepoCommandKindTag::FetchAll ? 0u : 1u);
        ASSERT_EQ(h.repo().command_log.size(), 1u);
        std::string const& summary = h.repo().command_log[0].summary;
        EXPECT_EQ(h.repo().error, std::optional<std::string>(summary));
        EXPECT_NE(summary.find(*c.error.git_failure()->detail), std::string::npos);
        ASSERT_EQ(h.state.failed_operation.has_value(), c.offers_failed_operation);
        if (!c.offers_failed_operation)
            continue;
        EXPECT_EQ(h.state.failed_operation->message, summary);
        EXPECT_EQ(h.state.failed_operation->repo_id, repo_a);
        EXPECT_EQ(h.state.failed_operation->commit_graph_retry.has_value(), c.commit_graph_retry.has_value());
        EXPECT_EQ(h.state.failed_operation->force_retry.has_value(), c.force_retry.has_value());
        if (c.force_retry) {
            EXPECT_EQ(h.state.failed_operation->force_retry->debug_text(), c.force_retry->debug_text());
        }
        if (c.commit_graph_retry) {
            EXPECT_EQ(h.state.failed_operation->commit_graph_retry->debug_text(), c.commit_graph_retry->debug_text());
        }
    }
}

TEST(ReducerResults, ARebuiltCommitGraphRunsTheFailedCommandAgain)
{
    Harness h;
    auto refreshed = [&] {
        EffectList effects;
        RepoState copy = h.repo();
        reducer::refresh::append_full_refresh(copy, effects);
        return kinds(effects);
    }();
    auto effects = h.command_finished(repo_command::RebuildCommitGraph { Box<RepoCommandKind>(RepoCommandKind(repo_command::Push {})) },
        output_of("git commit-graph write"));
    ASSERT_FALSE(effects.empty());
    EXPECT_TRUE(effects[effects.size() - 1].get_if<effect::Push>());
    auto before_retry = kinds(effects);
    before_retry.pop_back();
    EXPECT_EQ(before_retry, refreshed);
    EXPECT_EQ(h.repo().command_log.back().summary, "Rebuild commit-graph: Completed");
}

TEST(ReducerResults, ARemovedWorktreeOpenInAnotherTabIsClosed)
{
    Harness h;
    h.add_second_repo();
    h.reduce(Msg(message::RemoveWorktree { repo_a, "/nonexistent/quillmere-reducer/b" }));
    h.command_finished(repo_command::RemoveWorktree { "/nonexistent/quillmere-reducer/b" }, output_of("git worktree remove"));
    EXPECT_EQ(h.state.repos.size(), 1u);
    EXPECT_EQ(h.repo().worktree_ops_in_flight, 0u);
}

TEST(ReducerResults, AFinishedLocalActionRecordsItsOutcomeAndRefreshes)
{
    Harness h;
    h.add_second_repo();
    ForcePushLease lease;
    lease.remote = "origin";
    h.repo().force_push_lease = lease;
    h.state.banner_error = BannerError { repo_a, "old" };

    h.reduce(InternalMsg(internal::RepoActionFinished { repo_a, RepoActionKind::CreateBranch, {} }));
    EXPECT_TRUE(h.repo().force_push_lease.has_value());
    EXPECT_FALSE(h.state.banner_error.has_value());
    EXPECT_EQ(h.repo().actions_in_flight, 0u);

    h.reduce(InternalMsg(internal::RepoActionFinished { repo_a, RepoActionKind::CheckoutBranch,
        std::unexpected(foundation::Error::backend("checkout would overwrite a.txt")) }));
    EXPECT_TRUE(h.repo().force_push_lease.has_value());
    EXPECT_EQ(h.repo().error, std::optional<std::string>("checkout would overwrite a.txt"));
    ASSERT_EQ(h.repo().diagnostics.size(), 1u);

    h.reduce(InternalMsg(internal::RepoActionFinished { repo_a, RepoActionKind::CheckoutBranch, {} }));
    EXPECT_FALSE(h.repo().force_push_lease.has_value());
    EXPECT_FALSE(h.repo().error.has_value());

    // The loads under way are stale: they are cancelled, then the primary refresh and the branch lists follow.
    auto effects = h.reduce(InternalMsg(internal::RepoActionFinished { repo_a, RepoActionKind::StagePath, {} }));
    ASSERT_GE(effects.size(), 3u);
    EXPECT_TRUE(effects[0].get_if<effect::CancelRepoLoads>());
    EXPECT_TRUE(effects[effects.size() - 2].get_if<effect::LoadBranches>());
    EXPECT_TRUE(effects[effects.size() - 1].get_if<effect::LoadRemoteBranches>());

    // An inactive repository gets the cancellation of its loads and its primary refresh only.
    auto other = h.reduce(InternalMsg(internal::RepoActionFinished { repo_b, RepoActionKind::StagePath, {} }));
    ASSERT_FALSE(other.empty());
    EXPECT_TRUE(other[0].get_if<effect::CancelRepoLoads>());
    EXPECT_EQ(count_of<effect::LoadBranches>(other), 0u);
}

TEST(ReducerResults, AWholeFileCheckoutResolvesEveryRegion)
{
    namespace conflict_session = foundation::conflict_session;
    namespace resolution = conflict_session::resolution;
    std::vector<conflict_session::ConflictRegion> regions(3);
    regions[0].resolution = resolution::PickOurs {};
    regions[1].base = conflict_session::ConflictRegionText {};
    EXPECT_EQ(reducer::completions::resolve_every_block(regions, resolution::PickOurs {}), 2u);
    EXPECT_EQ(reducer::completions::resolve_every_block(regions, resolution::PickBase {}), 1u);
    EXPECT_TRUE(std::holds_alternative<resolution::PickOurs>(regions[0].resolution));
    EXPECT_TRUE(std::holds_alternative<resolution::PickBase>(regions[1].resolution));
}

TEST(ReducerResults, AResultForAClosedRepositoryStillRaisesItsPrompt)
{
    Harness h;
    auto effects = h.command_finished(repo_command::Push {}, std::unexpected(git_error("git push", "Host key verification failed.\n")), repo_b);
    EXPECT_TRUE(effects.empty());
    EXPECT_TRUE(h.state.auth_prompt.has_value());
    auto commit = h.reduce(InternalMsg(internal::CommitFinished { repo_b, std::unexpected(git_error("git commit", "Host key verification failed.\n")) }));
    EXPECT_TRUE(commit.empty());
}
