// The reducer core's own steps: the gate, the busy marks and HEAD
// preparation before local actions, the messages it applies itself, the
// effects it builds itself, the submodule consent flow, stale load results,
// and the report of handlers that are not written yet. Pure reductions: no
// threads, files or processes.

#include "state/reducer/conflict_telemetry.h"
#include "state/reducer/handler_calls.h"
#include "state/reducer/reduce_inner.h"
#include "state/tests/reducer_harness.h"

#include <gtest/gtest.h>

using namespace state;

namespace {

using Harness = reducer_testing::ReducerHarness;
using reducer_testing::not_open;
using reducer_testing::repo_a;

template<typename T>
T const& only(EffectList const& effects)
{
    EXPECT_EQ(effects.size(), 1u);
    T const* effect = effects.size() == 1 ? effects[0].get_if<T>() : nullptr;
    if (!effect)
        throw std::runtime_error("not the one effect expected");
    return *effect;
}

ForcePushLease a_lease()
{
    return { "origin", "main", CommitId("1111111111111111111111111111111111111111"), "main", CommitId("2222222222222222222222222222222222222222") };
}

}

TEST(ReducerCore, GitUnavailableRefusesRepositoryMessagesUntilTheRuntimeIsAvailableAgain)
{
    Harness h;
    h.make_git_unavailable();
    EXPECT_TRUE(h.reduce(Msg(message::CheckoutBranch { repo_a, "main" })).empty());
    EXPECT_EQ(h.repo().actions_in_flight, 0u);

    // Results still apply while git is unavailable.
    h.reduce(Msg(message::Internal { InternalMsg(internal::SessionPersistFailed { repo_a, "closing a repository", "disk full" }) }));
    ASSERT_EQ(h.state.notifications.size(), 1u);
    EXPECT_EQ(h.state.notifications[0].message, "Failed to persist session state while closing a repository: disk full");
    EXPECT_EQ(h.state.notifications[0].kind, 3);
    ASSERT_EQ(h.repo().diagnostics.size(), 1u);
    EXPECT_EQ(h.repo().diagnostics[0].message, h.state.notifications[0].message);

    h.reduce(Msg(message::SetGitRuntimeState { GitRuntimeState {} }));
    EffectList effects = h.reduce(Msg(message::CheckoutBranch { repo_a, "main" }));
    EXPECT_EQ(only<effect::CheckoutBranch>(effects).name, "main");
}

TEST(ReducerCore, LocalActionCountersSaturateAndTheRevisionWraps)
{
    struct Case {
        char const* name;
        Msg message;
    };
    Case cases[] = {
        { "StageHunk", Msg(message::StageHunk { repo_a, "patch" }) },
        { "DeleteBranch", Msg(message::DeleteBranch { repo_a, "topic" }) },
        { "Stash", Msg(message::Stash { repo_a, "wip", true }) },
        { "CheckoutConflictBase", Msg(message::CheckoutConflictBase { repo_a, "a.txt" }) },
        { "StagePath", Msg(message::StagePath { repo_a, "a.txt" }) },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.repo().actions_in_flight = UINT32_MAX;
        h.repo().action_rev = UINT64_MAX;
        EXPECT_EQ(h.reduce(std::move(c.message)).size(), 1u);
        EXPECT_EQ(h.repo().actions_in_flight, UINT32_MAX);
        EXPECT_EQ(h.repo().action_rev, 0u);
    }
}

TEST(ReducerCore, ACommandForARepositoryThatIsNotOpenStillYieldsItsEffect)
{
    Harness h;
    EffectList effects = h.reduce(Msg(message::StagePaths { not_open, RepoPathList({ "a.txt", "b.txt" }) }));
    auto const& stage = only<effect::StagePaths>(effects);
    EXPECT_EQ(stage.repo_id, not_open);
    EXPECT_EQ(stage.paths.size(), 2u);
    EXPECT_EQ(h.repo().action_rev, 0u);

    effects = h.reduce(Msg(message::OpenFileAtCommit { not_open, CommitId("abc"), "src/main.cpp" }));
    auto const& open = only<effect::OpenFileAtCommit>(effects);
    EXPECT_EQ(open.repo_id, not_open);
    EXPECT_EQ(open.commit_id, CommitId("abc"));
    EXPECT_EQ(open.path, "src/main.cpp");
}

TEST(ReducerCore, CheckoutOfABranchAttachesHeadAndDropsWhatDependsOnTheOldHead)
{
    Harness h;
    h.repo().detached_head = CommitId("abc");
    h.repo().force_push_lease = a_lease();
    h.repo().set_recent_commit_messages(Loadable<std::vector<RecentCommitMessage>>::ready({}));
    uint64_t messages_rev = h.repo().recent_commit_messages_rev;

    EffectList effects = h.reduce(Msg(message::CheckoutBranch { repo_a, "main" }));
    EXPECT_EQ(only<effect::CheckoutBranch>(effects).name, "main");
    EXPECT_FALSE(h.repo().detached_head.has_value());
    EXPECT_FALSE(h.repo().force_push_lease.has_value());
    EXPECT_TRUE(h.repo().recent_commit_messages.is_not_loaded());
    EXPECT_EQ(h.repo().recent_commit_messages_rev, messages_rev + 1);
    EXPECT_EQ(h.repo().actions_in_flight, 1u);
    EXPECT_EQ(h.repo().action_rev, 1u);
}

TEST(ReducerCore, WhichLocalActionsKeepTheDetachedHeadAndTheLease)
{
    struct Case {
        char const* name;
        Msg message;
        bool keeps_lease;
    };
    Case cases[] = {
        { "CheckoutCommit records its commit", Msg(message::CheckoutCommit { repo_a, CommitId("def") }), false },
        { "CherryPickCommit", Msg(message::CherryPickCommit { repo_a, CommitId("def"), true, std::nullopt, "pick" }), false },
        { "RevertCommit", Msg(message::RevertCommit { repo_a, CommitId("def") }), false },
        { "CreateBranch", Msg(message::CreateBranch { repo_a, "topic", "HEAD" }), true },
        { "RenameBranch", Msg(message::RenameBranch { repo_a, "a", "b" }), true },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.repo().detached_head = CommitId("abc");
        h.repo().force_push_lease = a_lease();
        bool records_commit = c.message.kind() == MsgKind::CheckoutCommit;
        h.reduce(std::move(c.message));
        EXPECT_EQ(h.repo().detached_head, records_commit ? CommitId("def") : CommitId("abc"));
        EXPECT_EQ(h.repo().force_push_lease.has_value(), c.keeps_lease);
        EXPECT_EQ(h.repo().actions_in_flight, 1u);
    }
}

TEST(ReducerCore, CheckoutThenInteractiveRebaseSetupRaisesOnlyTheRevision)
{
    Harness h;
    h.repo().detached_head = CommitId("abc");
    EffectList effects = h.reduce(Msg(message::CheckoutBranchThenLoadInteractiveRebaseSetup { repo_a, "topic", "main" }));
    auto const& effect = only<effect::CheckoutBranchThenLoadInteractiveRebaseSetup>(effects);
    EXPECT_EQ(effect.branch, "topic");
    EXPECT_EQ(effect.base, "main");
    EXPECT_EQ(h.repo().action_rev, 1u);
    EXPECT_EQ(h.repo().actions_in_flight, 0u);
    EXPECT_FALSE(h.repo().detached_head.has_value());
    ASSERT_TRUE(h.repo().interactive_rebase_setup.has_value());
    EXPECT_EQ(h.repo().interactive_rebase_setup->base, "main");
    EXPECT_TRUE(h.repo().interactive_rebase_setup->entries.is_loading());
}

TEST(ReducerCore, EmptyBranchListsEndTheCaseWithoutAnEffectOrABusyMark)
{
    Harness h;
    h.handles[repo_a] = nullptr;
    EXPECT_TRUE(h.reduce(Msg(message::DeleteBranches { repo_a, {}, true })).empty());
    EXPECT_TRUE(h.reduce(Msg(message::DeleteRemoteBranches { repo_a, "origin", {} })).empty());
    EXPECT_EQ(h.repo().actions_in_flight, 0u);
    EXPECT_EQ(h.repo().pushes_in_flight, 0u);
    EXPECT_EQ(h.repo().action_rev, 0u);
}

TEST(ReducerCore, NetworkCommandsCountAsBusyOnlyWithARepositoryObject)
{
    Harness h;
    EffectList effects = h.reduce(Msg(message::Push { repo_a }));
    EXPECT_EQ(only<effect::Push>(effects).repo_id, repo_a);
    EXPECT_EQ(h.repo().pushes_in_flight, 0u);
    EXPECT_EQ(h.repo().action_rev, 0u);

    h.handles[repo_a] = nullptr;
    h.repo().fetch_prune = true;
    effects = h.reduce(Msg(message::FetchAll { repo_a }));
    EXPECT_TRUE(only<effect::FetchAll>(effects).prune);
    EXPECT_EQ(h.repo().fetches_in_flight, 1u);
    EXPECT_EQ(h.repo().action_rev, 1u);

    effects = h.reduce(Msg(message::FetchAll { not_open }));
    EXPECT_FALSE(only<effect::FetchAll>(effects).prune);

    StagedGitAuth auth;
    auth.username = "me";
    effects = h.reduce(Msg(message::PushBranchToRemote { repo_a, "origin", "main", "main", auth }));
    auto const& push = only<effect::PushBranchToRemote>(effects);
    ASSERT_TRUE(push.auth.has_value());
    EXPECT_EQ(push.auth->username, "me");
    EXPECT_EQ(h.repo().pushes_in_flight, 1u);

    effects = h.reduce(Msg(message::PushAfterCommit { repo_a, SafePushAfterCommitTarget { "origin", "main", "main" }, true }));
    EXPECT_FALSE(only<effect::PushAfterCommit>(effects).auth.has_value());
    EXPECT_TRUE(only<effect::PushAfterCommit>(effects).set_upstream);
}

TEST(ReducerCore, WorktreeOperationsCountApartFromLocalActions)
{
    Harness h;
    h.reduce(Msg(message::AddWorktree { repo_a, "wt", std::nullopt }));
    EXPECT_EQ(h.repo().worktree_ops_in_flight, 1u);
    EXPECT_EQ(h.repo().actions_in_flight, 0u);
    EXPECT_EQ(h.repo().action_rev, 0u);

    // Paths that cannot be resolved on disk are used as built.
    EffectList effects = h.reduce(Msg(message::RemoveWorktree { repo_a, "wt" }));
    EXPECT_EQ(only<effect::RemoveWorktree>(effects).path, "/nonexistent/quillmere-reducer/r/wt");
    effects = h.reduce(Msg(message::ForceRemoveWorktree { repo_a, "/nonexistent/x/wt" }));
    EXPECT_EQ(only<effect::ForceRemoveWorktree>(effects).path, "/nonexistent/x/wt");
    EXPECT_EQ(h.repo().worktree_ops_in_flight, 3u);

    effects = h.reduce(Msg(message::RemoveWorktree { not_open, "wt" }));
    EXPECT_EQ(only<effect::RemoveWorktree>(effects).path, "wt");
}

TEST(ReducerCore, ASubmoduleRequestWithoutApprovalGoesThroughATrustCheck)
{
    Harness h;
    h.state.submodule_trust_prompt = SubmoduleTrustPromptState { {}, submodule_trust_prompt_operation::Update {}, repo_a };
    EffectList effects = h.reduce(Msg(message::UpdateSubmodules { repo_a }));
    EXPECT_EQ(only<effect::CheckSubmoduleUpdateTrust>(effects).repo_id, repo_a);
    EXPECT_FALSE(h.state.submodule_trust_prompt.has_value());
    EXPECT_EQ(h.state.pending_submodule_trust_check, (std::pair<RepoId, uint8_t> { repo_a, 1 }));

    effects = h.reduce(Msg(message::AddSubmodule { repo_a, "https://example.com/lib.git", "lib", std::nullopt, std::nullopt, true }));
    auto const& check = only<effect::CheckSubmoduleAddTrust>(effects);
    EXPECT_FALSE(check.branch.has_value());
    EXPECT_FALSE(check.name.has_value());
    EXPECT_TRUE(check.force);
    EXPECT_EQ(h.state.pending_submodule_trust_check, (std::pair<RepoId, uint8_t> { repo_a, 0 }));

    // Cancelling a prompt leaves the check in flight recorded.
    h.state.submodule_trust_prompt = SubmoduleTrustPromptState { {}, submodule_trust_prompt_operation::Update {}, repo_a };
    EXPECT_TRUE(h.reduce(Msg(message::CancelSubmoduleTrustPrompt {})).empty());
    EXPECT_FALSE(h.state.submodule_trust_prompt.has_value());
    EXPECT_TRUE(h.state.pending_submodule_trust_check.has_value());
    EXPECT_EQ(h.repo().actions_in_flight, 0u);
}

TEST(ReducerCore, ConfirmingTheTrustPromptRunsItsOperationWithTheApprovedSources)
{
    std::vector<SubmoduleTrustTarget> sources { { "lib", "../lib", "/src/lib" }, { "ext", "../ext", "/src/ext" } };

    Harness h;
    EXPECT_TRUE(h.reduce(Msg(message::ConfirmSubmoduleTrustPrompt {})).empty());

    h.state.submodule_trust_prompt = SubmoduleTrustPromptState { sources, submodule_trust_prompt_operation::Load { "lib" }, repo_a };
    EffectList effects = h.reduce(Msg(message::ConfirmSubmoduleTrustPrompt {}));
    auto const& load = only<effect::LoadSubmodule>(effects);
    EXPECT_EQ(load.path, "lib");
    EXPECT_EQ(load.approved_sources.size(), 2u);
    EXPECT_FALSE(load.auth.has_value());
    EXPECT_FALSE(h.state.submodule_trust_prompt.has_value());
    EXPECT_EQ(h.repo().actions_in_flight, 1u);
    EXPECT_EQ(h.repo().action_rev, 1u);

    // The consent prompt keeps every field of an addition, the force flag among them.
    h.state.submodule_trust_prompt = SubmoduleTrustPromptState {
        sources, submodule_trust_prompt_operation::Add { "https://example.com/lib.git", "lib", std::string("dev"), std::nullopt, true }, repo_a
    };
    effects = h.reduce(Msg(message::ConfirmSubmoduleTrustPrompt {}));
    auto const& add = only<effect::AddSubmodule>(effects);
    EXPECT_EQ(add.branch, std::optional<std::string>("dev"));
    EXPECT_FALSE(add.name.has_value());
    EXPECT_TRUE(add.force);
    ASSERT_TRUE(h.repo().submodule_add_progress.has_value());
    EXPECT_EQ(h.repo().submodule_add_progress->path, "lib");
}

TEST(ReducerCore, CommitsAreRecordedForARetryOnlyOnAnOpenRepository)
{
    Harness h;
    EffectList effects = h.reduce(Msg(message::Commit { not_open, "msg", true, std::nullopt }));
    EXPECT_EQ(only<effect::Commit>(effects).message, "msg");
    EXPECT_FALSE(h.repo().pending_commit_retry.has_value());

    h.repo().force_push_lease = a_lease();
    effects = h.reduce(Msg(message::CommitAmend { repo_a, "amended", true, GitIdentityOverride { "A", "a@example.com" } }));
    auto const& amend = only<effect::CommitAmend>(effects);
    EXPECT_EQ(amend.message, "amended");
    EXPECT_FALSE(amend.auth.has_value());
    EXPECT_EQ(h.repo().actions_in_flight, 1u);
    EXPECT_EQ(h.repo().commits_in_flight, 1u);
    EXPECT_EQ(h.repo().action_rev, 1u);
    EXPECT_FALSE(h.repo().force_push_lease.has_value());
    ASSERT_TRUE(h.repo().pending_commit_retry.has_value());
    EXPECT_TRUE(h.repo().pending_commit_retry->amend);
    EXPECT_TRUE(h.repo().pending_commit_retry->push_after_commit);
}

TEST(ReducerCore, WindowMessagesTheCoreAppliesItself)
{
    Harness h;
    EXPECT_TRUE(h.reduce(Msg(message::DismissBannerError {})).empty());
    EXPECT_TRUE(h.reduce(Msg(message::DismissFailedOperation {})).empty());
    EXPECT_TRUE(h.reduce(Msg(message::CancelAuthPrompt {})).empty());
    EXPECT_FALSE(h.state.banner_error || h.state.failed_operation || h.state.auth_prompt);

    h.reduce(Msg(message::MarkSecondaryWindow {}));
    h.reduce(Msg(message::MarkSecondaryWindow {}));
    EXPECT_TRUE(h.state.is_secondary_window);
    h.reduce(Msg(message::MarkMainWindow {}));
    EXPECT_FALSE(h.state.is_secondary_window);

    h.reduce(Msg(message::SetGitLogSettings { false, GitLogTagFetchMode::Disabled }));
    EXPECT_FALSE(h.state.show_history_tags);
    EXPECT_EQ(h.state.tag_fetch_mode, GitLogTagFetchMode::Disabled);
    h.reduce(Msg(message::SetDefaultTagType { DefaultTagType::Annotated }));
    EXPECT_EQ(h.state.default_tag_type, DefaultTagType::Annotated);

    h.state.banner_error = BannerError { repo_a, "boom" };
    h.repo().error = "boom";
    h.reduce(Msg(message::DismissRepoError { repo_a }));
    EXPECT_FALSE(h.state.banner_error.has_value());
    EXPECT_FALSE(h.repo().error.has_value());
}

TEST(ReducerCore, BannerErrorsIgnoreBlankTextAndNoteTheRepository)
{
    Harness h;
    h.reduce(Msg(message::ShowBannerError { repo_a, " \n\t" }));
    EXPECT_FALSE(h.state.banner_error.has_value());

    h.reduce(Msg(message::ShowBannerError { repo_a, "fetch failed" }));
    ASSERT_TRUE(h.state.banner_error.has_value());
    EXPECT_EQ(h.state.banner_error->message, "fetch failed");
    ASSERT_EQ(h.repo().diagnostics.size(), 1u);
    EXPECT_EQ(h.repo().diagnostics[0].message, "fetch failed");

    h.reduce(Msg(message::ShowBannerError { not_open, "other" }));
    EXPECT_EQ(h.state.banner_error->repo, not_open);
    EXPECT_EQ(h.repo().diagnostics.size(), 1u);
}

TEST(ReducerCore, TabGroupFlagsChangeOneFieldOfAnExistingGroupOnly)
{
    Harness h;
    h.state.tab_groups.groups.push_back(tab_group::TabGroup { TabGroupId { 4 }, "Work", TabGroupColor::Blue, false });

    h.reduce(Msg(message::SetTabGroupColor { TabGroupId { 4 }, TabGroupColor::Red }));
    h.reduce(Msg(message::ToggleTabGroupCollapsed { TabGroupId { 4 } }));
    auto const& group = h.state.tab_groups.groups.at(0);
    EXPECT_EQ(group.color, TabGroupColor::Red);
    EXPECT_TRUE(group.collapsed);
    h.reduce(Msg(message::ToggleTabGroupCollapsed { TabGroupId { 4 } }));
    EXPECT_FALSE(group.collapsed);
    h.reduce(Msg(message::SetTabGroupCollapsed { TabGroupId { 4 }, true }));
    EXPECT_TRUE(group.collapsed);

    h.reduce(Msg(message::SetTabGroupColor { TabGroupId { 5 }, TabGroupColor::Green }));
    h.reduce(Msg(message::ToggleTabGroupCollapsed { TabGroupId { 5 } }));
    EXPECT_EQ(h.state.tab_groups.groups.size(), 1u);
    EXPECT_EQ(group, (tab_group::TabGroup { TabGroupId { 4 }, "Work", TabGroupColor::Red, true }));
}

TEST(ReducerCore, InteractiveSetupsAreCancelledOnlyOnAnOpenRepository)
{
    Harness h;
    h.repo().interactive_rebase_setup = InteractiveRebaseSetup { "main", {} };
    h.repo().interactive_cherry_pick_setup = InteractiveCherryPickSetup {};
    h.reduce(Msg(message::CancelInteractiveRebaseSetup { not_open }));
    EXPECT_TRUE(h.repo().interactive_rebase_setup.has_value());
    h.reduce(Msg(message::CancelInteractiveRebaseSetup { repo_a }));
    EXPECT_FALSE(h.repo().interactive_rebase_setup.has_value());
    EXPECT_TRUE(h.repo().interactive_cherry_pick_setup.has_value());

    // Cherry-picking a planned list moves HEAD: counted, with the lease and recent messages dropped.
    h.repo().force_push_lease = a_lease();
    EffectList effects = h.reduce(Msg(message::InteractiveCherryPick { repo_a, {} }));
    EXPECT_EQ(only<effect::InteractiveCherryPick>(effects).repo_id, repo_a);
    EXPECT_EQ(h.repo().actions_in_flight, 1u);
    EXPECT_EQ(h.repo().action_rev, 1u);
    EXPECT_FALSE(h.repo().force_push_lease.has_value());
}

TEST(ReducerCore, RewordWithABlankMessageIsCancelledWithANotice)
{
    Harness h;
    EXPECT_TRUE(h.reduce(Msg(message::RewordCommit { repo_a, CommitId("abc"), " \n \n" })).empty());
    ASSERT_EQ(h.state.notifications.size(), 1u);
    EXPECT_EQ(h.state.notifications[0].message, "Reword cancelled: the commit message must not be empty.");
    EXPECT_EQ(h.state.notifications[0].kind, 2);
    EXPECT_EQ(h.repo().actions_in_flight, 0u);

    EffectList effects = h.reduce(Msg(message::RewordCommit { repo_a, CommitId("abc"), "Better subject" }));
    EXPECT_EQ(only<effect::RewordCommit>(effects).message, "Better subject");
    EXPECT_EQ(h.repo().actions_in_flight, 1u);
}

TEST(ReducerCore, ChangeRequestsWaitUntilTheRepositoryHasOpened)
{
    Harness h;
    EXPECT_TRUE(h.reduce(Msg(message::CreateChangeRequest { repo_a, std::nullopt, {}, {}, std::nullopt })).empty());
    h.repo().open_state = Loadable<Unit>::ready({});
    EXPECT_EQ(h.reduce(Msg(message::CreateChangeRequest { repo_a, std::nullopt, {}, {}, std::nullopt })).size(), 1u);
}

TEST(ReducerCore, WatchDegradedNoticesDoNotNameTheRepository)
{
    Harness h;
    h.reduce(Msg(message::RepoWatchDegraded { not_open, { repo_watch_degraded_reason::TooManyFolders { 12000 } } }));
    h.reduce(Msg(message::RepoWatchDegraded { repo_a, { repo_watch_degraded_reason::WatchLimitReached { 7 } } }));
    ASSERT_EQ(h.state.notifications.size(), 2u);
    EXPECT_EQ(h.state.notifications[0].message,
        "This repository has 12000 folders — live file watching is disabled to stay within system limits. Changes refresh when the "
        "window regains focus. Add build and output directories to .gitignore, or raise fs.inotify.max_user_watches, to re-enable it.");
    EXPECT_EQ(h.state.notifications[1].message,
        "Live file watching is partial: 7 folders could not be watched (the system inotify limit was reached). Changes in them refresh "
        "when the window regains focus. Raise fs.inotify.max_user_watches to watch everything.");
    EXPECT_EQ(h.state.notifications[1].kind, 2);
}

TEST(ReducerCore, AutosolveRunsAreLoggedWithTheirPassCounts)
{
    namespace log = reducer::command_log;
    struct Case {
        ConflictAutosolveMode mode;
        std::optional<std::filesystem::path> path;
        ConflictAutosolveStats stats;
        char const* command;
        char const* summary;
    };
    Case cases[] = {
        { ConflictAutosolveMode::Safe, std::nullopt, {}, "telemetry.conflict_autosolve.safe",
            "Conflict autosolve (safe): resolved 0; unresolved 4 -> 3; conflicts 5 -> 4 (details=none)" },
        { ConflictAutosolveMode::Regex, "src/a.c", { 2, 0, 0, 1, 0 }, "telemetry.conflict_autosolve.regex src/a.c",
            "Conflict autosolve (regex): resolved 3; unresolved 4 -> 3; conflicts 5 -> 4 in src/a.c (pass1=2, regex=1)" },
        { ConflictAutosolveMode::History, "bad\xff.c", { 0, 1, 1, 0, 1 }, "telemetry.conflict_autosolve.history \"bad\\\\xff.c\"",
            "Conflict autosolve (history): resolved 3; unresolved 4 -> 3; conflicts 5 -> 4 in bad\xef\xbf\xbd.c "
            "(pass2_split=1, pass1_after_split=1, history=1)" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(log::conflict_autosolve_telemetry_command(c.mode, c.path), c.command);
        EXPECT_EQ(log::conflict_autosolve_telemetry_summary(c.mode, c.path, 5, 4, 4, 3, c.stats), c.summary);
    }

    Harness h;
    h.make_git_unavailable();
    auto run = [](RepoId repo_id) {
        return Msg(message::RecordConflictAutosolveTelemetry { repo_id, std::nullopt, ConflictAutosolveMode::Safe, 5, 4, 4, 3, {} });
    };
    EXPECT_TRUE(h.reduce(run(not_open)).empty());
    EXPECT_TRUE(h.repo().command_log.empty());
    for (int i = 0; i < 201; ++i)
        EXPECT_TRUE(h.reduce(run(repo_a)).empty());
    ASSERT_EQ(h.repo().command_log.size(), 200u);
    EXPECT_TRUE(h.repo().command_log.back().ok);
    EXPECT_EQ(h.repo().command_log.back().command, "telemetry.conflict_autosolve.safe");
    EXPECT_TRUE(h.repo().command_log.back().stderr_text.empty());
}

TEST(ReducerCore, LoadResultsApplyOnlyUnderTheEpochTheyWereScheduledIn)
{
    struct Case {
        char const* name;
        RepoId repo_id;
        uint64_t epoch;
        bool applied;
    };
    Case cases[] = {
        { "same epoch", repo_a, 3, true },
        { "one below", repo_a, 2, false },
        { "one above", repo_a, 4, false },
        { "closed repository", not_open, 3, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.repo().load_epoch = 3;
        reducer::HandlerCallRecorder recorder;
        EffectList effects = h.reduce(Msg(message::Internal {
            InternalMsg(internal::RepoLoadFinished { c.repo_id, c.epoch, Box(InternalMsg(internal::BranchesLoaded { c.repo_id, {} })) }) }));
        EXPECT_TRUE(effects.empty());
        bool applied = std::ranges::find(recorder.calls(), std::string_view("loads::branches_loaded")) != recorder.calls().end();
        EXPECT_EQ(applied, c.applied);
    }
}

TEST(ReducerCore, AHandlerNotWrittenYetSaysSo)
{
    // Every handler is written now; one that reports itself during a reduction is still told to the user.
    Harness h;
    reducer::handler_not_built("test::unwritten_handler");
    EXPECT_TRUE(h.reduce(Msg(message::DismissBannerError {})).empty());
    ASSERT_EQ(h.state.notifications.size(), 1u);
    EXPECT_EQ(h.state.notifications[0].kind, 3);
    EXPECT_NE(h.state.notifications[0].message.find("test::unwritten_handler"), std::string::npos);
    EXPECT_TRUE(reducer::take_unbuilt_handlers().empty());
}
