// The tracked git commands through the effect scheduler, with real pools, the
// real git backend and real repositories with local remotes (a bare
// repository by path, and the smart-HTTP server of the test support): the
// messages of one command, live output, rejections with git's text, leases,
// credentials, cancellation, and the context texts.

#include "state/store/effects/change_request.h"
#include "state/store/effects/command_context.h"
#include "state/store/effects/scheduler.h"
#include "state/tests/scheduler_harness.h"

#include "foundation/auth/staging.h"
#include "git-backend/util/process.h"
#include "test-support/http_git_server.h"
#include "test-support/temp_dir.h"
#include "test-support/test_repo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <latch>
#include <sstream>
#include <thread>

using namespace state;
using namespace state::store;
using state::store::test_harness::Scheduler;
using test_support::Bare;
using test_support::TestRepo;
namespace git_availability = foundation::process::git_executable_availability;

namespace {

GitRuntimeState available_git()
{
    return GitRuntimeState { {}, git_availability::Available { "git version 2" } };
}

// Everything one tracked command sends, in order.
struct Operation {
    internal::GitOperationStarted started;
    std::vector<GitOperationEvent> events;
    GitOperationOuterOutcome outcome = GitOperationOuterOutcome::Failed;
    std::optional<InternalMsg> message;

    internal::RepoCommandFinished const& command() const
    {
        auto const* finished = message->get_if<internal::RepoCommandFinished>();
        EXPECT_NE(finished, nullptr) << message->debug_text();
        return *finished;
    }

    std::string output_text() const
    {
        std::string text;
        for (auto const& event : events) {
            if (auto const* output = std::get_if<foundation::git_operation::git_operation_event::Output>(&event)) {
                for (auto const& chunk : output->chunks)
                    text += chunk.text;
            }
        }
        return text;
    }

    std::string error_text() const
    {
        auto const& result = command().result;
        return result ? std::string("<succeeded>") : result.error().display_text();
    }
};

InternalMsg const& internal_of(Msg const& message)
{
    EXPECT_NE(message.internal(), nullptr) << message.debug_text();
    return *message.internal();
}

// Reads one command's messages: started, its events, finished.
Operation next_operation(Scheduler& scheduler)
{
    Msg first = scheduler.next();
    auto const* started = internal_of(first).get_if<internal::GitOperationStarted>();
    EXPECT_NE(started, nullptr) << first.debug_text();
    Operation operation { started ? *started : internal::GitOperationStarted {}, {}, {}, {} };
    for (;;) {
        Msg message = scheduler.next();
        InternalMsg const& inner = internal_of(message);
        if (auto const* event = inner.get_if<internal::GitOperationEvent>()) {
            EXPECT_EQ(event->operation_id, operation.started.operation_id);
            operation.events.push_back(event->event);
            continue;
        }
        auto const* finished = inner.get_if<internal::GitOperationFinished>();
        EXPECT_NE(finished, nullptr) << message.debug_text();
        if (!finished)
            return operation;
        EXPECT_EQ(finished->operation_id, operation.started.operation_id);
        operation.outcome = finished->outer_outcome;
        operation.message = *finished->message;
        return operation;
    }
}

Operation run(Scheduler& scheduler, Effect effect)
{
    scheduler.schedule(std::move(effect));
    return next_operation(scheduler);
}

// A bare remote with one commit on main, and a clone of it that is open in the scheduler as repository 1.
struct RemoteSetup {
    RemoteSetup()
    {
        TestRepo seed = TestRepo::clone(remote.path().string());
        seed.commit_file("a.txt", "a\n", "first");
        seed.git({ "push", "-q", "origin", "main" });
        mine.emplace(TestRepo::clone(remote.path().string()));
        scheduler.add_open_repo(id, mine->path());
    }

    // Another clone pushes a commit, so the remote moves on without `mine`.
    std::string move_remote(std::string const& file = "theirs.txt")
    {
        TestRepo other = TestRepo::clone(remote.path().string());
        std::string id = other.commit_file(file, "theirs\n", "their change");
        other.git({ "push", "-q", "origin", "main" });
        return id;
    }

    TestRepo remote = TestRepo::init(Bare::Yes);
    std::optional<TestRepo> mine;
    Scheduler scheduler { available_git() };
    RepoId id { 1 };
};

bool staged_slot_empty()
{
    auto& slot = foundation::auth::staging::staged();
    std::lock_guard guard(slot.lock);
    return !slot.pending.has_value();
}

std::string read_file(std::filesystem::path const& path)
{
    std::ifstream in(path);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// Waits for a file that a git child process writes; generous, since the machine may be loaded.
std::string wait_for_file(std::filesystem::path const& path)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < deadline) {
        std::string content = read_file(path);
        if (!content.empty() && content.back() == '\n')
            return content;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "no " << path;
    return {};
}

pid_t process_group_of(pid_t pid)
{
    auto fields = git_backend::util::process::parse_stat(read_file(fmt::format("/proc/{}/stat", pid)));
    EXPECT_TRUE(fields.has_value());
    return fields ? fields->pgrp : 0;
}

}

TEST(CommandContext, EveryKindNamesWhatItActsOn)
{
    namespace cmd = repo_command;
    CommitId id("0123456789abcdef0123456789abcdef01234567");
    CommitId other("89abcdef0123456789abcdef0123456789abcdef");
    std::vector<std::string> eleven;
    for (int i = 0; i < 11; ++i)
        eleven.push_back(fmt::format("b{}", i));
    InteractiveRebaseEntry pick { foundation::InteractiveRebaseAction::Pick, std::string(id.as_str()), "Fix the parser\nbody", "", std::nullopt };
    InteractiveRebaseEntry untitled { foundation::InteractiveRebaseAction::Pick, std::string(other.as_str()), " \n", "", std::nullopt };
    struct Case {
        RepoCommandKind kind;
        std::optional<std::string> context;
    };
    Case cases[] = {
        { cmd::FetchAll {}, "All remotes" },
        { cmd::Pull { PullMode::Default }, "Configured upstream → current branch" },
        { cmd::Pull { PullMode::Rebase }, "Configured upstream → current branch · rebase" },
        { cmd::Pull { PullMode::FastForwardIfPossible }, "Configured upstream → current branch · fast-forward if possible" },
        { cmd::PullBranch { "upstream", "release" }, "upstream/release → current branch" },
        { cmd::Push {}, "Current branch → configured upstream" },
        { cmd::ForcePush {}, "Current branch → configured upstream" },
        { cmd::PushAfterCommit { { "origin", "main", "local", id }, true }, "local → origin/main" },
        { cmd::ForcePushWithLease { { "origin", "topic", other, "work", id } }, "work → origin/topic" },
        { cmd::PushSetUpstream { "origin", "feature" }, "Current branch → origin/feature" },
        { cmd::PushBranchToRemote { "fork", "work", "topic" }, "work → fork/topic" },
        { cmd::SetUpstreamBranch { "main", "origin/main" }, "main → origin/main" },
        { cmd::UnsetUpstreamBranch { "main" }, "main" },
        { cmd::DeleteRemoteBranch { "origin", "old" }, "origin/old" },
        { cmd::DeleteRemoteBranches { "origin", eleven }, "origin: b0, b1, b2, b3, b4, b5, b6, b7, …and 3 more" },
        { cmd::DeleteRemoteBranches { "origin", {} }, "origin:" },
        { cmd::PruneMergedBranches {}, "Merged local branches" },
        { cmd::MergeRef { "topic" }, "topic → current branch" },
        { cmd::MergeFastForward { "topic" }, "topic → current branch" },
        { cmd::MergeNoFastForward { "topic" }, "topic → current branch" },
        { cmd::MergeAbort {}, "Current merge" },
        { cmd::SquashRef { "topic" }, "topic" },
        { cmd::SquashCommits { id, other, "\n\nJoin them\nbody", 3 }, "3 commits · Join them" },
        { cmd::SquashCommits { id, other, " \n\t", 2 }, "2 commits · No commit message" },
        { cmd::RewordCommit { id, "New words" }, "01234567 · New words" },
        { cmd::Rebase { "main" }, "Current branch onto main" },
        { cmd::RebaseContinue {}, "Current rebase" },
        { cmd::RebaseAbort {}, "Current rebase" },
        { cmd::InteractiveRebase { "main~3", true }, "Current branch onto main~3" },
        { cmd::InteractiveCherryPick { {} }, "Selected commits" },
        { cmd::InteractiveCherryPick { { pick } }, "Fix the parser" },
        { cmd::InteractiveCherryPick { { untitled, pick } }, "2 commits · 89abcdef" },
        { cmd::CherryPick { id, true, std::nullopt, "" }, "01234567" },
        { cmd::CherryPick { id, true, std::nullopt, "Take this\nmore" }, "Take this" },
        { cmd::Reset { ResetMode::Hard, "HEAD~1" }, "HEAD~1 · hard" },
        { cmd::CreateTag { "v1", "main", std::nullopt, false }, "v1 at main" },
        { cmd::DeleteTag { "v1" }, "v1" },
        { cmd::PushTag { "origin", "v1", true }, "v1 → origin" },
        { cmd::DeleteRemoteTag { "origin", "v1" }, "origin/v1" },
        { cmd::PruneLocalTags {}, "Local tags missing on remotes" },
        { cmd::AddRemote { "fork", "https://example.invalid/x.git" }, "fork" },
        { cmd::RemoveRemote { "fork" }, "fork" },
        { cmd::SetRemoteUrl { "fork", "u", RemoteUrlKind::Push }, "fork" },
        { cmd::CheckoutConflict { "src/a.txt", ConflictSide::Theirs }, "src/a.txt · theirs" },
        { cmd::CheckoutConflictBase { "a.txt" }, "a.txt" },
        { cmd::AcceptConflictDeletion { "a.txt" }, "a.txt" },
        { cmd::LaunchMergetool { "a.txt" }, "a.txt" },
        { cmd::SaveWorktreeFile { "src/lib.rs", true }, "src/lib.rs · stage after saving" },
        { cmd::SaveWorktreeFile { "src/lib.rs", false }, "src/lib.rs" },
        { cmd::AppendGitignorePatterns { {} }, ".gitignore" },
        { cmd::AppendGitignorePatterns { { "*.log   " } }, "*.log" },
        { cmd::AppendGitignorePatterns { { "   " } }, std::nullopt },
        { cmd::AppendGitignorePatterns { { "*.log", "build/" } }, "2 patterns: *.log, build/" },
        { cmd::StageHunk {}, "Selected hunk" },
        { cmd::UnstageHunk {}, "Selected hunk" },
        { cmd::ApplyWorktreePatch { true }, "Selected hunk" },
        { cmd::ExportPatch { id, "/tmp/one.patch" }, "01234567 → /tmp/one.patch" },
        { cmd::ExportRangePatch { id, std::nullopt, "/tmp/r.patch" }, "01234567 → working tree → /tmp/r.patch" },
        { cmd::ExportRangePatch { id, other, "/tmp/r.patch" }, "01234567 → 89abcdef → /tmp/r.patch" },
        { cmd::ApplyPatch { "/tmp/in.patch" }, "/tmp/in.patch" },
        { cmd::AddWorktree { "/tmp/wt", "topic" }, "topic → /tmp/wt" },
        { cmd::AddWorktree { "/tmp/wt", std::nullopt }, "/tmp/wt" },
        { cmd::RemoveWorktree { "/tmp/wt" }, "/tmp/wt" },
        { cmd::ForceRemoveWorktree { "/tmp/wt" }, "/tmp/wt" },
        { cmd::AddSubmodule { "u", "libs/x", "dev", std::nullopt, false, {} }, "libs/x · dev" },
        { cmd::AddSubmodule { "u", "libs/x", std::nullopt, "xlib", false, {} }, "xlib" },
        { cmd::UpdateSubmodules { {} }, "All submodules" },
        { cmd::LoadSubmodule { "libs/x", {} }, "libs/x" },
        { cmd::ChangeSubmodulePointer { "libs/x", "v2" }, "libs/x → v2" },
        { cmd::RemoveSubmodule { "libs/x" }, "libs/x" },
        { cmd::RebuildCommitGraph { Box<RepoCommandKind>(RepoCommandKind(cmd::Push {})) }, "Then retry: Push" },
        // A line feed inside a name becomes one space.
        { cmd::UnsetUpstreamBranch { "fe\nature" }, "fe ature" },
        // No space is added after white space that is already there, a no-break space included.
        { cmd::UnsetUpstreamBranch { "a\u00a0\r\nb" }, "a\u00a0b" },
        { cmd::DeleteTag { "" }, std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.kind.debug_text());
        EXPECT_EQ(effects::repo_command_context(c.kind), c.context);
    }
}

TEST(RepoCommands, WithoutARepositoryObjectACommandSendsNothing)
{
    Scheduler scheduler(available_git());
    scheduler.schedule(Effect(effect::Push { RepoId { 4 }, std::nullopt }));
    scheduler.schedule(Effect(effect::StageHunk { RepoId { 4 }, "patch" }));
    scheduler.schedule(Effect(effect::SafePushAfterCommit { RepoId { 4 }, {}, std::nullopt }));
    // A job queued behind them proves they would have been queued by now.
    auto done = std::make_shared<std::latch>(1);
    scheduler.pools.primary.spawn([done] { done->count_down(); });
    done->wait();
    EXPECT_TRUE(scheduler.sent_at_once().empty());
}

TEST(RepoCommands, FetchPullAndPushWithLiveOutput)
{
    RemoteSetup setup;
    std::string theirs = setup.move_remote();
    setup.mine->write(".git/hooks/reference-transaction", "#!/bin/sh\necho \"refs $1\"\n");
    std::filesystem::permissions(setup.mine->path() / ".git/hooks/reference-transaction", std::filesystem::perms::owner_all);

    Operation fetch = run(setup.scheduler, Effect(effect::FetchAll { setup.id, false, std::nullopt }));
    // The hooks git runs are reported as they start, with what they print.
    EXPECT_TRUE(std::ranges::any_of(fetch.events, [](GitOperationEvent const& event) {
        auto const* hook = std::get_if<foundation::git_operation::git_operation_event::HookStarted>(&event);
        return hook && hook->name == "reference-transaction";
    }));
    EXPECT_NE(fetch.output_text().find("refs committed"), std::string::npos) << fetch.output_text();
    EXPECT_EQ(fetch.started.label, "Fetch");
    EXPECT_EQ(fetch.started.context, std::optional<std::string>("All remotes"));
    EXPECT_EQ(fetch.outcome, GitOperationOuterOutcome::Succeeded);
    EXPECT_EQ(fetch.command().command.tag(), RepoCommandKindTag::FetchAll);
    EXPECT_EQ(setup.mine->rev_parse("origin/main"), theirs);
    // git's own report of the fetch reached the store while it ran.
    EXPECT_NE(fetch.output_text().find("main"), std::string::npos) << fetch.output_text();

    Operation pull = run(setup.scheduler, Effect(effect::Pull { setup.id, PullMode::FastForwardOnly, std::nullopt }));
    EXPECT_EQ(pull.started.label, "Pull");
    EXPECT_EQ(pull.outcome, GitOperationOuterOutcome::Succeeded) << pull.error_text();
    EXPECT_EQ(setup.mine->head(), theirs);

    std::string mine = setup.mine->commit_file("mine.txt", "mine\n", "my change");
    Operation push = run(setup.scheduler, Effect(effect::Push { setup.id, std::nullopt }));
    EXPECT_EQ(push.started.label, "Push");
    EXPECT_EQ(push.outcome, GitOperationOuterOutcome::Succeeded) << push.error_text();
    EXPECT_EQ(setup.remote.rev_parse("main"), mine);
    ASSERT_TRUE(push.command().result.has_value());
    EXPECT_NE(push.command().result->stderr_text.find("-> main"), std::string::npos) << push.command().result->stderr_text;

    setup.mine->branch("topic");
    Operation upstream = run(setup.scheduler, Effect(effect::PushSetUpstream { setup.id, "origin", "topic", std::nullopt }));
    EXPECT_EQ(upstream.started.label, "Push and set upstream");
    EXPECT_EQ(upstream.outcome, GitOperationOuterOutcome::Succeeded) << upstream.error_text();
    EXPECT_EQ(setup.remote.rev_parse("topic"), mine);
    auto const* kind = upstream.command().command.get_if<repo_command::PushSetUpstream>();
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->remote, "origin");
    EXPECT_EQ(kind->branch, "topic");
}

TEST(RepoCommands, APushTheRemoteRejectsIsReportedWithGitsText)
{
    RemoteSetup setup;
    setup.move_remote();
    setup.mine->commit_file("mine.txt", "mine\n", "my change");

    Operation push = run(setup.scheduler, Effect(effect::Push { setup.id, std::nullopt }));
    EXPECT_EQ(push.outcome, GitOperationOuterOutcome::Failed);
    ASSERT_FALSE(push.command().result.has_value());
    auto const* failure = push.command().result.error().git_failure();
    ASSERT_NE(failure, nullptr) << push.error_text();
    EXPECT_NE(failure->stderr_bytes.find("[rejected]"), std::string::npos) << failure->stderr_bytes;
    EXPECT_EQ(push.command().command.tag(), RepoCommandKindTag::Push);
}

TEST(RepoCommands, ALeasedForcePushIsRefusedOnceTheRemoteMoved)
{
    RemoteSetup setup;
    CommitId seen(setup.mine->rev_parse("origin/main"));
    setup.mine->git({ "commit", "-q", "--amend", "-m", "rewritten" });
    CommitId rewritten(setup.mine->head());
    ForcePushLease lease { "origin", "main", seen, "main", rewritten };

    std::string theirs = setup.move_remote();
    Operation refused = run(setup.scheduler, Effect(effect::ForcePushWithLease { setup.id, lease, std::nullopt }));
    EXPECT_EQ(refused.started.label, "Force push");
    EXPECT_EQ(refused.started.context, std::optional<std::string>("main → origin/main"));
    EXPECT_EQ(refused.outcome, GitOperationOuterOutcome::Failed);
    EXPECT_NE(refused.error_text().find("stale info"), std::string::npos) << refused.error_text();
    EXPECT_EQ(setup.remote.rev_parse("main"), theirs);
    auto const* kind = refused.command().command.get_if<repo_command::ForcePushWithLease>();
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->lease, lease);

    // Under a lease on what the remote holds now, the same push replaces it.
    lease.expected = CommitId(theirs);
    Operation forced = run(setup.scheduler, Effect(effect::ForcePushWithLease { setup.id, lease, std::nullopt }));
    EXPECT_EQ(forced.outcome, GitOperationOuterOutcome::Succeeded) << forced.error_text();
    EXPECT_EQ(setup.remote.rev_parse("main"), rewritten.as_str());
}

TEST(RepoCommands, PushAfterCommitPushesOnlyTheCommitItWasMadeFor)
{
    RemoteSetup setup;
    CommitId made(setup.mine->commit_file("b.txt", "b\n", "made"));
    SafePushAfterCommitTarget target { "origin", "main", "main", made };
    Operation pushed = run(setup.scheduler, Effect(effect::PushAfterCommit { setup.id, target, false, std::nullopt }));
    EXPECT_EQ(pushed.started.label, "Push");
    EXPECT_EQ(pushed.started.context, std::optional<std::string>("main → origin/main"));
    EXPECT_EQ(pushed.outcome, GitOperationOuterOutcome::Succeeded) << pushed.error_text();
    EXPECT_EQ(setup.remote.rev_parse("main"), made.as_str());

    // Another commit moved the branch since: the target is stale and nothing is pushed.
    CommitId second(setup.mine->commit_file("c.txt", "c\n", "second"));
    target.local_head = CommitId(setup.mine->rev_parse("HEAD~1"));
    Operation stale = run(setup.scheduler, Effect(effect::PushAfterCommit { setup.id, target, true, std::nullopt }));
    EXPECT_EQ(stale.outcome, GitOperationOuterOutcome::Failed);
    EXPECT_NE(stale.error_text().find("stale push-after-commit target"), std::string::npos) << stale.error_text();
    EXPECT_EQ(setup.remote.rev_parse("main"), made.as_str());
    auto const* kind = stale.command().command.get_if<repo_command::PushAfterCommit>();
    ASSERT_NE(kind, nullptr);
    EXPECT_TRUE(kind->set_upstream);

    Operation refused = run(setup.scheduler, Effect(effect::PushBranchToRemote { setup.id, "origin", "main", "-x", std::nullopt }));
    EXPECT_EQ(refused.outcome, GitOperationOuterOutcome::Failed);
    EXPECT_EQ(refused.error_text(), "invalid remote branch name: values starting with '-' are not allowed");
    EXPECT_TRUE(refused.events.empty());
}

TEST(RepoCommands, TheSafePushDecisionIsNoTrackedOperation)
{
    RemoteSetup setup;
    CommitId pre(setup.mine->head());
    CommitId post(setup.mine->commit_file("b.txt", "b\n", "made"));
    SafePushAfterCommitContext context { false, "main", pre, post };
    StagedGitAuth auth { foundation::auth::GitAuthKind::UsernamePassword, "alice", "secret", "127.0.0.1" };
    setup.scheduler.schedule(Effect(effect::SafePushAfterCommit { setup.id, context, auth }));
    Msg message = setup.scheduler.next();
    auto const* decided = internal_of(message).get_if<internal::SafePushAfterCommitFinished>();
    ASSERT_NE(decided, nullptr) << message.debug_text();
    EXPECT_EQ(decided->context, context);
    ASSERT_TRUE(decided->auth.has_value());
    EXPECT_EQ(decided->auth->username, "alice");
    ASSERT_TRUE(decided->result.has_value()) << decided->result.error().display_text();
    EXPECT_TRUE(std::holds_alternative<SafePushAfterCommitDecision::Push>(decided->result->value)) << decided->result->debug_text();
    EXPECT_TRUE(staged_slot_empty());
}

TEST(RepoCommands, BranchContextsNameTheBranchesWhenTheModelKnowsThem)
{
    RemoteSetup setup;
    {
        std::unique_lock guard(setup.scheduler.state->lock);
        RepoState& repo = setup.scheduler.state->state.make_unique().repos.back();
        repo.set_head_branch(Loadable<std::string>::ready("main"));
        repo.set_branches(Loadable<std::vector<Branch>>::ready({ Branch { "main", CommitId(setup.mine->head()), foundation::Upstream { "origin", "main" }, {} } }));
    }
    struct Case {
        Effect effect;
        std::string context;
    };
    Case cases[] = {
        { effect::Push { setup.id, std::nullopt }, "main → origin/main" },
        { effect::ForcePush { setup.id, std::nullopt }, "main → origin/main" },
        { effect::Pull { setup.id, PullMode::Default, std::nullopt }, "origin/main → main" },
        { effect::Pull { setup.id, PullMode::Rebase, std::nullopt }, "origin/main → main · rebase" },
        { effect::PullBranch { setup.id, "origin", "main", std::nullopt }, "origin/main → main" },
        { effect::PushSetUpstream { setup.id, "origin", "feature", std::nullopt }, "main → origin/feature" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.context);
        Operation operation = run(setup.scheduler, c.effect);
        EXPECT_EQ(operation.started.context, std::optional<std::string>(c.context));
        EXPECT_EQ(operation.outcome, GitOperationOuterOutcome::Succeeded) << operation.error_text();
    }
}

TEST(RepoCommands, CredentialsAreStagedForTheCommandOverSmartHttp)
{
    constexpr char const* secret = "s3cret-Passw0rd";
    RemoteSetup setup;
    test_support::HttpGitServer server(setup.remote.path().parent_path(), "alice", secret);
    setup.mine->git({ "remote", "set-url", "origin", server.url(setup.remote.path().filename().string()) });
    std::string mine = setup.mine->commit_file("mine.txt", "mine\n", "my change");

    StagedGitAuth wrong { foundation::auth::GitAuthKind::UsernamePassword, "alice", "wrong", "127.0.0.1" };
    Operation refused = run(setup.scheduler, Effect(effect::Push { setup.id, wrong }));
    EXPECT_EQ(refused.outcome, GitOperationOuterOutcome::Failed);
    EXPECT_NE(refused.error_text().find("Authentication failed"), std::string::npos) << refused.error_text();
    EXPECT_TRUE(staged_slot_empty());

    StagedGitAuth right { foundation::auth::GitAuthKind::UsernamePassword, "alice", secret, "127.0.0.1" };
    Operation pushed = run(setup.scheduler, Effect(effect::Push { setup.id, right }));
    EXPECT_EQ(pushed.outcome, GitOperationOuterOutcome::Succeeded) << pushed.error_text();
    EXPECT_EQ(setup.remote.rev_parse("main"), mine);
    EXPECT_TRUE(staged_slot_empty());
    EXPECT_EQ(pushed.output_text().find(secret), std::string::npos);
}

TEST(RepoCommands, ACancelledCommandEndsWithItsProcessGroup)
{
    // Each command blocks in a child of git that writes its process id first: the
    // upload-pack of a fetch, or the pre-push hook of a push.
    struct Case {
        char const* name;
        std::function<Effect(RepoId)> effect;
        bool pushes;
    };
    Case cases[] = {
        { "fetch", [](RepoId id) { return Effect(effect::FetchAll { id, true, std::nullopt }); }, false },
        { "pull", [](RepoId id) { return Effect(effect::Pull { id, PullMode::Default, std::nullopt }); }, false },
        { "pull branch", [](RepoId id) { return Effect(effect::PullBranch { id, "origin", "main", std::nullopt }); }, false },
        { "push", [](RepoId id) { return Effect(effect::Push { id, std::nullopt }); }, true },
        { "force push", [](RepoId id) { return Effect(effect::ForcePush { id, std::nullopt }); }, true },
        { "push set upstream", [](RepoId id) { return Effect(effect::PushSetUpstream { id, "origin", "other", std::nullopt }); }, true },
        { "push branch", [](RepoId id) { return Effect(effect::PushBranchToRemote { id, "origin", "main", "copy", std::nullopt }); }, true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        RemoteSetup setup;
        setup.mine->commit_file("mine.txt", "mine\n", "my change");
        test_support::TempDir scratch;
        std::filesystem::path pid_file = scratch / "pid";
        std::string blocker = fmt::format("echo $$ > '{}'; exec sleep 300", pid_file.string());
        if (c.pushes) {
            setup.mine->write(".git/hooks/pre-push", "#!/bin/sh\n" + blocker + "\n");
            std::filesystem::permissions(setup.mine->path() / ".git/hooks/pre-push", std::filesystem::perms::owner_all);
        } else {
            // git runs a local remote's upload-pack through the shell, the path appended.
            setup.mine->git({ "config", "remote.origin.uploadpack", blocker + "; :" });
        }

        setup.scheduler.schedule(c.effect(setup.id));
        Msg first = setup.scheduler.next();
        auto const* started = internal_of(first).get_if<internal::GitOperationStarted>();
        ASSERT_NE(started, nullptr) << first.debug_text();
        std::string pid_text = wait_for_file(pid_file);
        pid_t group = process_group_of(std::stoi(pid_text));
        ASSERT_GT(group, 0);

        setup.scheduler.schedule(Effect(effect::CancelGitOperation { setup.id, started->operation_id }));
        for (;;) {
            Msg message = setup.scheduler.next();
            auto const* finished = internal_of(message).get_if<internal::GitOperationFinished>();
            if (!finished)
                continue;
            EXPECT_EQ(finished->outer_outcome, GitOperationOuterOutcome::Cancelled);
            auto const* command = finished->message->get_if<internal::RepoCommandFinished>();
            ASSERT_NE(command, nullptr);
            ASSERT_FALSE(command->result.has_value());
            EXPECT_TRUE(command->result.error().is_cancelled());
            break;
        }
        EXPECT_NE(git_backend::util::process::scan_group(group), git_backend::util::process::GroupScan::LiveMember);
    }
}

namespace {

// The header and first hunk of a unified diff.
std::string first_hunk(std::string const& diff)
{
    size_t first = diff.find("\n@@");
    size_t second = diff.find("\n@@", first + 1);
    EXPECT_NE(second, std::string::npos) << diff;
    return diff.substr(0, second + 1);
}

struct LocalSetup {
    LocalSetup() { scheduler.add_open_repo(id, repo.path()); }

    TestRepo repo = TestRepo::init();
    Scheduler scheduler { available_git() };
    RepoId id { 1 };
};

}

TEST(PatchCommands, AHunkOfARealDiffIsStagedAndUnstaged)
{
    LocalSetup setup;
    std::string lines;
    for (int i = 1; i <= 20; ++i)
        lines += fmt::format("line {}\n", i);
    setup.repo.commit_file("file.txt", lines, "first");
    std::string changed = lines;
    changed.replace(changed.find("line 2\n"), 7, "line two\n");
    changed.replace(changed.find("line 19\n"), 8, "line nineteen\n");
    setup.repo.write("file.txt", changed);
    std::string hunk = first_hunk(setup.repo.git({ "diff", "--", "file.txt" }));

    Operation staged = run(setup.scheduler, Effect(effect::StageHunk { setup.id, hunk }));
    EXPECT_EQ(staged.started.label, "Stage hunk");
    EXPECT_EQ(staged.started.context, std::optional<std::string>("Selected hunk"));
    EXPECT_EQ(staged.outcome, GitOperationOuterOutcome::Succeeded) << staged.error_text();
    std::string cached = setup.repo.git({ "diff", "--cached", "-U0" });
    EXPECT_NE(cached.find("+line two"), std::string::npos) << cached;
    EXPECT_EQ(cached.find("nineteen"), std::string::npos) << cached;

    Operation unstaged = run(setup.scheduler, Effect(effect::UnstageHunk { setup.id, hunk }));
    EXPECT_EQ(unstaged.started.label, "Unstage hunk");
    EXPECT_EQ(unstaged.outcome, GitOperationOuterOutcome::Succeeded) << unstaged.error_text();
    EXPECT_EQ(setup.repo.git({ "diff", "--cached" }), "");

    Operation discarded = run(setup.scheduler, Effect(effect::ApplyWorktreePatch { setup.id, hunk, true }));
    EXPECT_EQ(discarded.outcome, GitOperationOuterOutcome::Succeeded) << discarded.error_text();
    EXPECT_EQ(discarded.command().command.get_if<repo_command::ApplyWorktreePatch>()->reverse, true);
    std::string left = setup.repo.read("file.txt");
    EXPECT_EQ(left.find("line two"), std::string::npos);
    EXPECT_NE(left.find("line nineteen"), std::string::npos);

    Operation broken = run(setup.scheduler, Effect(effect::StageHunk { setup.id, "not a patch\n" }));
    EXPECT_EQ(broken.outcome, GitOperationOuterOutcome::Failed);
}

TEST(PatchCommands, SavedFilesStayInsideTheWorkTree)
{
    struct Case {
        std::filesystem::path path;
        bool stage;
        std::optional<std::string> written; // relative path, or the error text
        std::string answer;
    };
    Case cases[] = {
        { "src/./lib//mod.rs", false, "src/lib/mod.rs", "Save src/lib/mod.rs" },
        { "docs/../README", false, "README", "Save README" },
        { "new/dir/file.txt", true, "new/dir/file.txt", "Save new/dir/file.txt (staged)" },
        { "../outside", false, std::nullopt, "refusing to write outside repository workdir" },
        { "/tmp/x", false, std::nullopt, "refusing to write outside repository workdir" },
        { "a/../../b", false, std::nullopt, "refusing to write outside repository workdir" },
        { "", false, std::nullopt, "worktree file path must not be empty" },
        { ".", false, std::nullopt, "worktree file path must not be empty" },
        { "a/..", false, std::nullopt, "worktree file path must not be empty" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.path.string());
        LocalSetup setup;
        setup.repo.commit_file("seed.txt", "seed\n", "first");
        Operation saved = run(setup.scheduler, Effect(effect::SaveWorktreeFile { setup.id, c.path, "saved\n", c.stage }));
        EXPECT_EQ(saved.started.label, "Save file");
        if (!c.written) {
            EXPECT_EQ(saved.outcome, GitOperationOuterOutcome::Failed);
            EXPECT_EQ(saved.error_text(), c.answer);
            EXPECT_EQ(setup.repo.git({ "status", "--porcelain" }), "");
            continue;
        }
        ASSERT_EQ(saved.outcome, GitOperationOuterOutcome::Succeeded) << saved.error_text();
        EXPECT_EQ(*saved.command().result, (CommandOutput { c.answer, "", "", 0 }));
        EXPECT_EQ(setup.repo.read(*c.written), "saved\n");
        EXPECT_EQ(setup.repo.git({ "diff", "--cached", "--name-only" }), c.stage ? *c.written + "\n" : "");
    }
}

TEST(PatchCommands, IgnorePatternsAreAppendedOnceInTheFilesLineEndings)
{
    struct Case {
        char const* name;
        std::optional<std::string> existing;
        std::vector<std::string> patterns;
        std::optional<std::string> result; // none: the file is left as it was (or not made)
    };
    Case cases[] = {
        { "no file yet", std::nullopt, { "*.log", "build/" }, "*.log\nbuild/\n" },
        { "last line without a line feed", "a", { "b" }, "a\nb\n" },
        { "carriage returns anywhere", "a\r\nb\n", { "c", "d" }, "a\r\nb\nc\r\nd\r\n" },
        { "present but for trailing spaces", "*.log  \n", { "*.log", "*.tmp " }, "*.log  \n*.tmp\n" },
        { "the same pattern twice", "", { "x", "x" }, "x\n" },
        { "an escaped trailing space stays", "", { "a\\ ", "b  " }, "a\\ \nb\n" },
        { "leading spaces count", "  y\n", { "y" }, "  y\ny\n" },
        { "blank, present or repeated", "z\n", { "z", " \t", "" }, std::nullopt },
        { "an empty request", std::nullopt, {}, std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        LocalSetup setup;
        if (c.existing)
            setup.repo.write(".gitignore", *c.existing);
        Operation appended = run(setup.scheduler, Effect(effect::AppendGitignorePatterns { setup.id, c.patterns }));
        EXPECT_EQ(appended.started.label, "Update .gitignore");
        ASSERT_EQ(appended.outcome, GitOperationOuterOutcome::Succeeded) << appended.error_text();
        EXPECT_EQ(appended.command().result->command, "Update .gitignore");
        EXPECT_EQ(appended.command().result->stdout_text, c.result ? "" : "Already present; nothing to add");
        bool exists = std::filesystem::exists(setup.repo.path() / ".gitignore");
        if (c.result)
            EXPECT_EQ(setup.repo.read(".gitignore"), *c.result);
        else if (c.existing)
            EXPECT_EQ(setup.repo.read(".gitignore"), *c.existing);
        else
            EXPECT_FALSE(exists);
    }

    LocalSetup setup;
    setup.repo.write(".gitignore", "\xff\xfe\n");
    Operation refused = run(setup.scheduler, Effect(effect::AppendGitignorePatterns { setup.id, { "x" } }));
    EXPECT_EQ(refused.outcome, GitOperationOuterOutcome::Failed);
    EXPECT_EQ(refused.error_text(), ".gitignore is not valid UTF-8; edit it manually");
    EXPECT_EQ(setup.repo.read(".gitignore"), "\xff\xfe\n");
}

TEST(PatchCommands, CommitsAreExportedToPatchFilesAndApplied)
{
    LocalSetup setup;
    std::string base = setup.repo.commit_file("a.txt", "a\n", "first");
    std::string change = setup.repo.commit_file("b.txt", "b\n", "add b");
    test_support::TempDir out;

    Operation exported = run(setup.scheduler, Effect(effect::ExportPatch { setup.id, CommitId(change), out / "one.patch" }));
    EXPECT_EQ(exported.started.label, "Export patch");
    ASSERT_EQ(exported.outcome, GitOperationOuterOutcome::Succeeded) << exported.error_text();
    EXPECT_NE(read_file(out / "one.patch").find("+b"), std::string::npos);

    Operation range = run(setup.scheduler, Effect(effect::ExportRangePatch { setup.id, CommitId(base), std::nullopt, out / "range.patch" }));
    ASSERT_EQ(range.outcome, GitOperationOuterOutcome::Succeeded) << range.error_text();

    setup.repo.git({ "reset", "-q", "--hard", base });
    Operation applied = run(setup.scheduler, Effect(effect::ApplyPatch { setup.id, out / "one.patch" }));
    EXPECT_EQ(applied.started.label, "Apply patch");
    ASSERT_EQ(applied.outcome, GitOperationOuterOutcome::Succeeded) << applied.error_text();
    EXPECT_EQ(setup.repo.read("b.txt"), "b\n");
}

namespace {

// Puts back the default hosting call when the test ends.
struct InstalledHosting {
    explicit InstalledHosting(effects::change_request::CreateChangeRequestBlocking create)
    {
        effects::change_request::install_create_change_request(std::move(create));
    }
    ~InstalledHosting() { effects::change_request::install_create_change_request({}); }
};

NewChangeRequest sample_request()
{
    return NewChangeRequest { "owner", "repo", "owner/repo", std::nullopt, "topic", "main", "Add b", "body", false };
}

}

TEST(ChangeRequestCommand, WithoutAHostingClientTheRequestFailsSayingSo)
{
    RemoteSetup setup;
    StagedGitAuth auth { foundation::auth::GitAuthKind::UsernamePassword, "alice", "secret", std::nullopt };
    setup.scheduler.schedule(Effect(effect::CreateChangeRequest { setup.id, std::nullopt, {}, sample_request(), auth }));
    Msg message = setup.scheduler.next();
    auto const* created = internal_of(message).get_if<internal::ChangeRequestCreated>();
    ASSERT_NE(created, nullptr) << message.debug_text();
    ASSERT_FALSE(created->result.has_value());
    EXPECT_EQ(created->result.error().display_text(), effects::change_request::not_connected_text);
    EXPECT_EQ(message.debug_text().find("hosting service client"), std::string::npos) << message.debug_text();
    EXPECT_TRUE(staged_slot_empty());
}

TEST(ChangeRequestCommand, TheBranchIsPushedFirstAndARefusedPushOpensNothing)
{
    RemoteSetup setup;
    std::string mine = setup.mine->commit_file("b.txt", "b\n", "add b");
    int calls = 0;
    InstalledHosting hosting([&](ChangeRequestSession const& session, NewChangeRequest const& request) -> std::expected<CreatedChangeRequest, std::string> {
        ++calls;
        EXPECT_TRUE(staged_slot_empty());
        if (session.token == "refused")
            return std::unexpected("The server didn't accept that token");
        return CreatedChangeRequest { 7, "https://example.invalid/" + request.full_name + "/pull/7" };
    });
    ChangeRequestSession session { ForgeProvider::GitHub, std::nullopt, "alice", std::nullopt, "token" };

    setup.scheduler.schedule(Effect(effect::CreateChangeRequest { setup.id, ChangeRequestPush { "origin", "main", "topic" }, session, sample_request(), std::nullopt }));
    Operation pushed = next_operation(setup.scheduler);
    EXPECT_EQ(pushed.started.label, "Push");
    EXPECT_EQ(pushed.started.context, std::optional<std::string>("main → origin/topic"));
    EXPECT_EQ(pushed.outcome, GitOperationOuterOutcome::Succeeded) << pushed.error_text();
    EXPECT_EQ(pushed.command().command.tag(), RepoCommandKindTag::PushBranchToRemote);
    EXPECT_EQ(setup.remote.rev_parse("topic"), mine);
    Msg message = setup.scheduler.next();
    auto const* created = internal_of(message).get_if<internal::ChangeRequestCreated>();
    ASSERT_NE(created, nullptr) << message.debug_text();
    ASSERT_TRUE(created->result.has_value());
    EXPECT_EQ(created->result->number, 7u);
    EXPECT_EQ(message.debug_text().find("example.invalid"), std::string::npos) << message.debug_text();

    setup.scheduler.schedule(Effect(effect::CreateChangeRequest { setup.id, ChangeRequestPush { "origin", "main", "-bad" }, session, sample_request(), std::nullopt }));
    Operation refused = next_operation(setup.scheduler);
    EXPECT_EQ(refused.outcome, GitOperationOuterOutcome::Failed);
    // Nothing follows the failed push: a later request's answer is the next message.
    session.token = "refused";
    setup.scheduler.schedule(Effect(effect::CreateChangeRequest { setup.id, std::nullopt, session, sample_request(), std::nullopt }));
    Msg next = setup.scheduler.next();
    auto const* failed = internal_of(next).get_if<internal::ChangeRequestCreated>();
    ASSERT_NE(failed, nullptr) << next.debug_text();
    ASSERT_FALSE(failed->result.has_value());
    EXPECT_EQ(failed->result.error().display_text(), "The server didn't accept that token");
    EXPECT_EQ(calls, 2);
}
