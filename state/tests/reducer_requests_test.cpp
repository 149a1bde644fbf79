// Requests whose handlers need only the repository's own bookkeeping: loads
// asked for on demand, cancelling a tracked operation, and the window's
// clones.

#include "state/tests/reducer_harness.h"

#include <gtest/gtest.h>

using namespace state;
using reducer_testing::ReducerHarness;
using reducer_testing::repo_a;

namespace {

std::vector<std::string> kinds(EffectList const& effects)
{
    std::vector<std::string> names;
    for (auto const& effect : effects)
        names.emplace_back(effect_kind_name(effect.kind()));
    return names;
}

struct Opened : ReducerHarness {
    Opened() { repo().open_state = Loadable<Unit>::ready({}); }
};

CloneOpState clone_into(char const* dest, CloneOpStatus status = clone_op_status::Cloning {})
{
    CloneOpState operation;
    operation.url = foundation::SharedString("https://example.com/r.git");
    operation.dest = SharedPath(dest);
    operation.status = std::move(status);
    return operation;
}

}

TEST(ReducerRequests, ALoadAskedForWhileItRunsIsRepeatedInsteadOfStartedTwice)
{
    Opened h;
    EXPECT_EQ(kinds(h.reduce(Msg(message::RefreshBranches { repo_a }))), (std::vector<std::string> { "LoadBranches" }));
    EXPECT_TRUE(h.reduce(Msg(message::RefreshBranches { repo_a })).empty());
    EXPECT_NE(h.repo().loads.requested_again & load_bits::branches, 0u);

    EffectList effects = h.reduce(Msg(message::LoadStashes { repo_a }));
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].get_if<effect::LoadStashes>()->limit, 50u);
    EXPECT_TRUE(h.repo().stashes.is_loading());
}

TEST(ReducerRequests, OnlyTheReflogAndTheBranchesAreServedBeforeTheRepositoryHasOpened)
{
    ReducerHarness h;
    EffectList effects = h.reduce(Msg(message::LoadReflog { repo_a }));
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].get_if<effect::LoadReflog>()->limit, 200u);
    EXPECT_EQ(kinds(h.reduce(Msg(message::RefreshBranches { repo_a }))), (std::vector<std::string> { "LoadBranches" }));
    for (auto message : { Msg(message::LoadTags { repo_a }), Msg(message::LoadRemoteTags { repo_a }), Msg(message::LoadWorktrees { repo_a }),
             Msg(message::LoadSubmodules { repo_a }), Msg(message::LoadRefMetadata { repo_a }), Msg(message::LoadStashes { repo_a }) }) {
        SCOPED_TRACE(msg_kind_name(message.kind()));
        EXPECT_TRUE(h.reduce(std::move(message)).empty());
    }
    EXPECT_TRUE(h.repo().tags.is_not_loaded());
}

TEST(ReducerRequests, TheSidebarsListsLoadInAFixedOrderOnce)
{
    Opened h;
    SidebarDataRequest all { .worktrees = true, .submodules = true, .stashes = true };
    EXPECT_EQ(kinds(h.reduce(Msg(message::EnsureSidebarData { repo_a, all }))),
        (std::vector<std::string> { "LoadWorktrees", "LoadSubmodules", "LoadStashes" }));
    EXPECT_EQ(h.repo().sidebar_data, all);
    EXPECT_TRUE(h.reduce(Msg(message::EnsureSidebarData { repo_a, all })).empty());

    // Before the repository has opened the wish is kept and nothing is loaded.
    ReducerHarness opening;
    EXPECT_TRUE(opening.reduce(Msg(message::EnsureSidebarData { repo_a, all })).empty());
    EXPECT_EQ(opening.repo().sidebar_data, all);
}

TEST(ReducerRequests, OnlyARunningOperationCanBeAskedToCancel)
{
    ReducerHarness h;
    GitOperationId id { 3 };
    EXPECT_TRUE(h.reduce(Msg(message::CancelGitOperation { repo_a, id })).empty());

    h.reduce(InternalMsg(internal::GitOperationStarted { repo_a, id, "Pull", std::nullopt, WallTime {} }));
    uint64_t rev = h.repo().hook_activity_rev;
    EffectList effects = h.reduce(Msg(message::CancelGitOperation { repo_a, id }));
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].get_if<effect::CancelGitOperation>()->operation_id, id);
    EXPECT_EQ(h.repo().git_hook_operations[0].status, 1);
    EXPECT_EQ(h.repo().hook_activity_rev, rev + 1);
    // Asking again while the cancel is pending repeats the request.
    EXPECT_EQ(h.reduce(Msg(message::CancelGitOperation { repo_a, id })).size(), 1u);

    h.repo().git_hook_operations[0].status = 2;
    EXPECT_TRUE(h.reduce(Msg(message::CancelGitOperation { repo_a, id })).empty());
}

TEST(ReducerRequests, CloneProgressKeepsThePhasesPercentAndTheNewestLines)
{
    ReducerHarness h;
    h.state.clone_operations.push_back(clone_into("/tmp/clone-dest"));
    auto progress = [&](char const* dest, std::string line) {
        h.reduce(InternalMsg(internal::CloneRepoProgress { SharedPath(dest), std::move(line) }));
    };
    auto const& clone = h.state.clone_operations[0];
    progress("/tmp//clone-dest/", "Receiving objects:  45% (9/20)");
    EXPECT_EQ(clone.percent, 45);
    EXPECT_FALSE(clone.local_phase);
    progress("/tmp/clone-dest", "Resolving deltas: 100% (3/3), done.");
    EXPECT_EQ(clone.percent, 100);
    EXPECT_TRUE(clone.local_phase);
    progress("/tmp/clone-dest", "   ");
    EXPECT_EQ(clone.progress.size(), 2u);
    EXPECT_EQ(clone.progress_rev, 3u);
    for (int i = 0; i < 80; ++i)
        progress("/tmp/clone-dest", "line " + std::to_string(i));
    EXPECT_EQ(clone.progress.size(), 80u);
    EXPECT_EQ(clone.progress.front(), "line 0");
    EXPECT_EQ(clone.progress.back(), "line 79");

    // Lines for another folder, or for a clone that is no longer running, are dropped.
    progress("/tmp/other", "Receiving objects:  10% (2/20)");
    h.state.clone_operations[0].status = clone_op_status::Cloned {};
    progress("/tmp/clone-dest", "Receiving objects:  10% (2/20)");
    EXPECT_EQ(clone.percent, 100);
}

TEST(ReducerRequests, AClonesAbortAndDismissDependOnItsStatus)
{
    ReducerHarness h;
    h.state.clone_operations.push_back(clone_into("/tmp/a"));
    h.state.clone_operations.push_back(clone_into("/tmp/b", clone_op_status::Failed { "Clone failed:\n\nno route" }));

    EffectList effects = h.reduce(Msg(message::AbortCloneRepo { "/tmp/a" }));
    EXPECT_EQ(kinds(effects), (std::vector<std::string> { "AbortCloneRepo" }));
    EXPECT_TRUE(std::holds_alternative<clone_op_status::Aborting>(h.state.clone_operations[0].status));
    EXPECT_TRUE(h.reduce(Msg(message::AbortCloneRepo { "/tmp/a" })).empty());
    EXPECT_TRUE(h.reduce(Msg(message::AbortCloneRepo { "/tmp/b" })).empty());

    h.reduce(Msg(message::DismissClone { "/tmp/a" }));
    h.reduce(Msg(message::DismissClone { "/tmp/b" }));
    ASSERT_EQ(h.state.clone_operations.size(), 1u);
    EXPECT_EQ(h.state.clone_operations[0].dest.path(), "/tmp/a");
}

namespace {

foundation::Error backend_error(char const* text)
{
    return foundation::Error::backend(text);
}

}

TEST(ReducerRequests, AListResultEndsItsLoadAndStartsItAgainWhenAskedForMeanwhile)
{
    Opened h;
    EXPECT_TRUE(h.reduce(InternalMsg(internal::BranchesLoaded { reducer_testing::not_open, std::vector<Branch> {} })).empty());

    h.reduce(Msg(message::RefreshBranches { repo_a }));
    h.reduce(Msg(message::RefreshBranches { repo_a }));
    EXPECT_EQ(kinds(h.reduce(InternalMsg(internal::BranchesLoaded { repo_a, std::vector<Branch> {} }))), (std::vector<std::string> { "LoadBranches" }));
    EXPECT_TRUE(h.repo().branches.is_ready());
    EXPECT_NE(h.repo().loads.in_flight & load_bits::branches, 0u);
    EXPECT_EQ(h.repo().loads.requested_again & load_bits::branches, 0u);
    EXPECT_TRUE(h.reduce(InternalMsg(internal::BranchesLoaded { repo_a, std::unexpected(backend_error("locked")) })).empty());
    ASSERT_NE(h.repo().branches.error(), nullptr);
    EXPECT_EQ(*h.repo().branches.error(), "locked");
    EXPECT_EQ(h.repo().loads.in_flight & load_bits::branches, 0u);
    ASSERT_EQ(h.repo().diagnostics.size(), 1u);
    EXPECT_EQ(h.repo().diagnostics[0].message, "locked");

    // Stashes and the reflog start again with their limits.
    h.reduce(Msg(message::LoadStashes { repo_a }));
    h.reduce(Msg(message::LoadStashes { repo_a }));
    EffectList effects = h.reduce(InternalMsg(internal::StashesLoaded { repo_a, std::vector<StashEntry> {} }));
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].get_if<effect::LoadStashes>()->limit, 50u);
    h.reduce(Msg(message::LoadReflog { repo_a }));
    h.reduce(Msg(message::LoadReflog { repo_a }));
    effects = h.reduce(InternalMsg(internal::ReflogLoaded { repo_a, std::vector<ReflogEntry> {} }));
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].get_if<effect::LoadReflog>()->limit, 200u);
}

TEST(ReducerRequests, ErrorsOfOptionalListsAreQuieterThanOthers)
{
    struct Case {
        char const* name;
        InternalMsg result;
        char const* state; // the slot's state afterwards
        bool diagnostic;
    };
    using foundation::Error;
    Case cases[] = {
        { "tags unsupported", InternalMsg(internal::TagsLoaded { repo_a, std::unexpected(Error::unsupported("no tags")) }), "Ready", false },
        { "tags cancelled", InternalMsg(internal::TagsLoaded { repo_a, std::unexpected(Error::cancelled()) }), "NotLoaded", false },
        { "tags failed", InternalMsg(internal::TagsLoaded { repo_a, std::unexpected(backend_error("bad ref")) }), "Failed", true },
        { "submodules cancelled", InternalMsg(internal::SubmodulesLoaded { repo_a, std::unexpected(Error::cancelled()) }), "NotLoaded", false },
        { "submodules failed", InternalMsg(internal::SubmodulesLoaded { repo_a, std::unexpected(backend_error("bad")) }), "Failed", true },
        { "metadata unsupported", InternalMsg(internal::RefMetadataLoaded { repo_a, std::unexpected(Error::unsupported("none")) }), "Ready", false },
        { "metadata failed", InternalMsg(internal::RefMetadataLoaded { repo_a, std::unexpected(backend_error("bad")) }), "Failed", false },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Opened h;
        bool tags = c.result.kind() == InternalMsgKind::TagsLoaded;
        bool metadata = c.result.kind() == InternalMsgKind::RefMetadataLoaded;
        h.reduce(std::move(c.result));
        std::string_view state = tags ? h.repo().tags.state_name() : metadata ? h.repo().ref_metadata.state_name() : h.repo().submodules.state_name();
        EXPECT_EQ(state, c.state);
        EXPECT_EQ(h.repo().diagnostics.size(), c.diagnostic ? 1u : 0u);
    }
}

TEST(ReducerRequests, ADetachedHeadIsTakenFromAHistoryWalkedFromHead)
{
    struct Case {
        HistoryMode scope;
        bool records;
    };
    for (auto [scope, records] : { Case { HistoryMode::FullReachable, true }, Case { HistoryMode::FirstParent, true },
             Case { HistoryMode::NoMerges, false }, Case { HistoryMode::AllBranches, false } }) {
        SCOPED_TRACE(static_cast<int>(scope));
        Opened h;
        h.repo().history.history_mode = scope;
        LogPage page;
        page.commits.push_back(Commit { .id = CommitId("aaaa") });
        h.repo().set_log(Loadable<Shared<LogPage>>::ready(make_shared_value(page)));
        h.reduce(InternalMsg(internal::HeadBranchLoaded { repo_a, std::string("HEAD") }));
        EXPECT_EQ(h.repo().detached_head.has_value(), records);
        EXPECT_EQ(*h.repo().head_branch.value(), "HEAD");

        h.reduce(InternalMsg(internal::HeadBranchLoaded { repo_a, std::string("main") }));
        EXPECT_FALSE(h.repo().detached_head.has_value());
    }
}
