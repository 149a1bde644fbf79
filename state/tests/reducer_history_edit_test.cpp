// Squash, drop and move of selected commits, and the setups of planned
// rebases and cherry-picks, fed with the results the store would deliver
// (stale and failed ones included). Pure reductions.

#include "state/tests/reducer_harness.h"

#include <gtest/gtest.h>

using namespace state;
using foundation::InteractiveRebaseAction;

namespace {

using Harness = reducer_testing::ReducerHarness;
using reducer_testing::repo_a;

CommitId id(char const* name) { return CommitId(name); }

// R <- A <- B <- C <- D (HEAD), newest first as the history lists them.
struct History : Harness {
    History()
    {
        LogPage page;
        char const* chain[] = { "D", "C", "B", "A", "R" };
        for (size_t i = 0; i < std::size(chain); ++i) {
            Commit commit;
            commit.id = id(chain[i]);
            if (i + 1 < std::size(chain))
                commit.parent_ids.push_back(id(chain[i + 1]));
            page.commits.push_back(std::move(commit));
        }
        repo().set_log(Loadable<Shared<LogPage>>::ready(make_shared_value(std::move(page))));
        repo().set_detached_head_commit(id("D"));
    }
    void select(std::vector<CommitId> ids) { repo().history.commit_selection.selected = std::move(ids); }
    std::string last_notification() const { return state.notifications.empty() ? std::string() : state.notifications.back().message; }
};

std::vector<InteractiveRebaseEntry> plan_of(std::initializer_list<char const*> ids)
{
    std::vector<InteractiveRebaseEntry> entries;
    for (char const* commit : ids)
        entries.push_back({ InteractiveRebaseAction::Pick, commit, std::string("subject ") + commit, "message", std::nullopt });
    return entries;
}

std::vector<std::string> order_of(std::vector<InteractiveRebaseEntry> const& entries)
{
    std::vector<std::string> ids;
    for (auto const& entry : entries)
        ids.push_back(entry.commit_id);
    return ids;
}

template<typename T>
T const* only(EffectList const& effects)
{
    return effects.size() == 1 ? effects[0].get_if<T>() : nullptr;
}

}

TEST(SquashCommits, OneSelectedCommitHasNoPreview)
{
    History h;
    h.select({ id("C") });
    h.repo().history.squash_preview = Loadable<SquashPreview>::loading();
    EXPECT_TRUE(h.reduce(Msg(message::PrepareSquash { repo_a })).empty());
    EXPECT_TRUE(h.repo().history.squash_preview.is_not_loaded());
}

TEST(SquashCommits, AQuickSquashEndingAtHeadRunsOneCommandWithThePreviewText)
{
    History h;
    h.select({ id("D"), id("B"), id("C") });
    EffectList effects = h.reduce(Msg(message::SquashSelectedCommits { repo_a }));
    auto const* preview = only<effect::LoadSquashMessagePreview>(effects);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->oldest, id("B"));
    EXPECT_EQ(preview->head, id("D"));

    // A preview of another run is ignored.
    EXPECT_TRUE(h.reduce(InternalMsg(internal::SquashMessagePreviewLoaded { repo_a, id("C"), id("D"), std::string("other") })).empty());
    EXPECT_TRUE(h.repo().history.squash_preview.is_loading());

    effects = h.reduce(InternalMsg(internal::SquashMessagePreviewLoaded { repo_a, id("B"), id("D"), std::string("Subject\n\nBody") }));
    auto const* squash = only<effect::SquashCommits>(effects);
    ASSERT_TRUE(squash);
    EXPECT_EQ(squash->message, "Subject\n\nBody");
    EXPECT_EQ(squash->count, 3u);
    EXPECT_EQ(squash->expected_head, id("D"));
    EXPECT_EQ(h.repo().actions_in_flight, 1u);
    auto const* shown = h.repo().history.squash_preview.value();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->subject, "Subject");
    EXPECT_EQ(shown->body, "Body");

    // The preview was one-shot.
    EXPECT_TRUE(h.reduce(InternalMsg(internal::SquashMessagePreviewLoaded { repo_a, id("B"), id("D"), std::string("again") })).empty());
}

TEST(SquashCommits, AFailedQuickSquashPreviewIsReportedAsAFailedOperation)
{
    History h;
    h.select({ id("D"), id("C") });
    h.reduce(Msg(message::SquashSelectedCommits { repo_a }));
    h.reduce(InternalMsg(internal::SquashMessagePreviewLoaded { repo_a, id("C"), id("D"), std::unexpected(foundation::Error::backend("no such commit")) }));
    EXPECT_EQ(*h.repo().history.squash_preview.error(), "no such commit");
    ASSERT_TRUE(h.state.failed_operation);
    EXPECT_EQ(h.state.failed_operation->message, "Squash cancelled: no such commit");
    EXPECT_EQ(h.state.failed_operation->repo_id, repo_a);
}

TEST(SquashCommits, AnEmptyMessageOrAMovedSelectionCancels)
{
    struct Case {
        char const* name;
        std::vector<CommitId> selected;
        std::string message;
    };
    Case const cases[] = {
        { "blank message", { id("D"), id("C") }, "   \n" },
        { "selection moved", { id("D"), id("B") }, "squashed" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        History h;
        h.select(c.selected);
        EXPECT_TRUE(h.reduce(Msg(message::SquashCommits { repo_a, id("C"), id("D"), c.message, 2 })).empty());
        EXPECT_EQ(h.last_notification(), "Squash cancelled: the selected commits are no longer squashable.");
        EXPECT_EQ(h.repo().actions_in_flight, 0u);
    }
}

TEST(SquashCommits, ASquashBelowHeadIsAPlannedRebaseThatRewordsTheOldestAndFixesUpTheRest)
{
    History h;
    h.select({ id("B"), id("C") });
    EffectList effects = h.reduce(Msg(message::SquashCommits { repo_a, id("B"), id("C"), "together", 2 }));
    auto const* setup = only<effect::LoadSquashRebaseSetup>(effects);
    ASSERT_TRUE(setup);
    EXPECT_EQ(setup->base, id("A"));
    EXPECT_EQ(setup->actual_head, id("D"));
    EXPECT_EQ(h.repo().actions_in_flight, 0u);

    // HEAD moved before the plan came back.
    std::vector<CommitId> selected_ids = setup->selected_ids;
    EXPECT_TRUE(h.reduce(InternalMsg(internal::SquashRebaseSetupLoaded { repo_a, "A", id("D"), selected_ids, id("B"), "together", 2,
                             plan_of({ "B", "C", "D", "X" }) }))
                    .empty());
    EXPECT_EQ(h.last_notification(), "Squash cancelled: the selected commits are no longer squashable.");

    effects = h.reduce(InternalMsg(
        internal::SquashRebaseSetupLoaded { repo_a, "A", id("D"), selected_ids, id("B"), "together", 2, plan_of({ "B", "C", "D" }) }));
    auto const* rebase = only<effect::InteractiveRebase>(effects);
    ASSERT_TRUE(rebase);
    EXPECT_FALSE(rebase->interactive);
    EXPECT_EQ(rebase->base, "A");
    ASSERT_EQ(rebase->entries.size(), 3u);
    EXPECT_EQ(rebase->entries[0].action, InteractiveRebaseAction::Reword);
    EXPECT_EQ(rebase->entries[0].new_message, std::optional<std::string>("together"));
    EXPECT_EQ(rebase->entries[1].action, InteractiveRebaseAction::Fixup);
    EXPECT_EQ(rebase->entries[2].action, InteractiveRebaseAction::Pick);
    EXPECT_EQ(h.repo().actions_in_flight, 1u);
}

TEST(RewriteCommits, ASelectionThatIsNoRunIsRefused)
{
    struct Case {
        char const* name;
        Msg message;
        std::vector<CommitId> selected;
        char const* text;
    };
    Case cases[] = {
        { "drop with a gap", Msg(message::DropSelectedCommits { repo_a }), { id("D"), id("B") },
            "Drop cancelled: the selected commits are no longer a run on this branch." },
        { "move with a gap", Msg(message::MoveSelectedCommitsDown { repo_a }), { id("C"), id("A") },
            "Move cancelled: the selected commits are no longer a run on this branch." },
        { "move onto the root", Msg(message::MoveSelectedCommitsDown { repo_a }), { id("A") },
            "Move cancelled: there is no commit below the selection to move it under." },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        History h;
        h.select(c.selected);
        EXPECT_TRUE(h.reduce(std::move(c.message)).empty());
        EXPECT_EQ(h.last_notification(), c.text);
        EXPECT_EQ(h.state.notifications.back().kind, 2);
    }
}

TEST(RewriteCommits, MovingARunDownPutsItBelowTheCommitUnderIt)
{
    History h;
    h.select({ id("C"), id("B") });
    EffectList effects = h.reduce(Msg(message::MoveSelectedCommitsDown { repo_a }));
    auto const* setup = only<effect::LoadRewriteRebaseSetup>(effects);
    ASSERT_TRUE(setup);
    EXPECT_EQ(setup->base, "R");
    HistoryRewrite rewrite = setup->rewrite;
    auto const* move = std::get_if<history_rewrite::MoveDown>(&rewrite.value);
    ASSERT_TRUE(move);
    EXPECT_EQ(move->below, id("A"));

    effects = h.reduce(InternalMsg(internal::RewriteRebaseSetupLoaded { repo_a, "R", id("D"), rewrite, plan_of({ "A", "B", "C", "D" }) }));
    auto const* rebase = only<effect::InteractiveRebase>(effects);
    ASSERT_TRUE(rebase);
    EXPECT_EQ(order_of(rebase->entries), (std::vector<std::string> { "B", "C", "A", "D" }));
    EXPECT_EQ(h.repo().actions_in_flight, 1u);

    // A plan where the selection no longer sits directly above that commit.
    EXPECT_TRUE(h.reduce(InternalMsg(internal::RewriteRebaseSetupLoaded { repo_a, "R", id("D"), rewrite, plan_of({ "A", "X", "B", "C", "D" }) }))
                    .empty());
    EXPECT_EQ(h.last_notification(), "Move commits down cancelled: the selected commits are no longer where they were.");
}

TEST(RewriteCommits, DroppingMarksTheSelectedEntriesAndAFailedLoadIsAnError)
{
    History h;
    h.select({ id("C") });
    EffectList effects = h.reduce(Msg(message::DropSelectedCommits { repo_a }));
    auto const* setup = only<effect::LoadRewriteRebaseSetup>(effects);
    ASSERT_TRUE(setup);
    EXPECT_EQ(setup->base, "B");
    HistoryRewrite rewrite = setup->rewrite;
    effects = h.reduce(InternalMsg(internal::RewriteRebaseSetupLoaded { repo_a, "B", id("D"), rewrite, plan_of({ "C", "D" }) }));
    auto const* rebase = only<effect::InteractiveRebase>(effects);
    ASSERT_TRUE(rebase);
    EXPECT_EQ(rebase->entries[0].action, InteractiveRebaseAction::Drop);
    EXPECT_EQ(rebase->entries[1].action, InteractiveRebaseAction::Pick);

    h.reduce(InternalMsg(internal::RewriteRebaseSetupLoaded { repo_a, "B", id("D"), rewrite, std::unexpected(foundation::Error::backend("boom")) }));
    EXPECT_EQ(h.last_notification(), "Failed to load commits for drop commits: boom");
    EXPECT_EQ(h.state.notifications.back().kind, 3);
    EXPECT_EQ(h.repo().diagnostics.back().message, "boom");
}

TEST(SequencerState, ARebaseStateResultIsStoredAndAPendingReloadIssuedOnce)
{
    Harness h;
    h.repo().loads.request(load_bits::rebase_state);
    h.repo().loads.request(load_bits::rebase_state);
    uint64_t rev = h.repo().rebase_merge_rev;
    EffectList effects = h.reduce(InternalMsg(internal::RebaseStateLoaded { repo_a, SequencerState::CherryPick }));
    EXPECT_TRUE(only<effect::LoadRebaseState>(effects));
    EXPECT_EQ(*h.repo().sequencer_state.value(), SequencerState::CherryPick);
    EXPECT_TRUE(*h.repo().sequencer_active.value());
    EXPECT_EQ(h.repo().rebase_merge_rev, rev + 2);
    EXPECT_TRUE(h.repo().loads.in_flight & load_bits::rebase_state);
}

TEST(RebaseSetup, AResultForAnotherBaseIsDropped)
{
    Harness h;
    h.reduce(Msg(message::LoadInteractiveRebaseSetup { repo_a, "A" }));
    EffectList effects = h.reduce(Msg(message::LoadInteractiveRebaseSetup { repo_a, "B" }));
    EXPECT_TRUE(only<effect::LoadInteractiveRebaseSetup>(effects));
    h.reduce(InternalMsg(internal::InteractiveRebaseSetupLoaded { repo_a, "A", plan_of({ "x" }) }));
    ASSERT_TRUE(h.repo().interactive_rebase_setup);
    EXPECT_TRUE(h.repo().interactive_rebase_setup->entries.is_loading());
    h.reduce(InternalMsg(internal::InteractiveRebaseSetupLoaded { repo_a, "B", plan_of({ "y", "z" }) }));
    EXPECT_EQ(h.repo().interactive_rebase_setup->entries.value()->size(), 2u);
}

TEST(CherryPickSetup, TheRepositorysOrderAndMessagesReplaceTheEntries)
{
    Harness h;
    h.repo().interactive_rebase_setup = InteractiveRebaseSetup { "A", {} };
    EffectList effects = h.reduce(Msg(message::OpenInteractiveCherryPickSetup { repo_a, plan_of({ "C1", "C2", "C3" }), { { "C1", 1 } } }));
    auto const* load = only<effect::LoadInteractiveCherryPickMessages>(effects);
    ASSERT_TRUE(load);
    EXPECT_EQ(load->ids, (std::vector<std::string> { "C1", "C2", "C3" }));
    EXPECT_FALSE(h.repo().interactive_rebase_setup);
    ASSERT_TRUE(h.repo().interactive_cherry_pick_setup);
    EXPECT_TRUE(h.repo().interactive_cherry_pick_setup->messages.is_loading());

    using Ordered = std::vector<std::pair<std::string, std::string>>;
    // An answer to other ids is not this setup's.
    h.reduce(InternalMsg(internal::InteractiveCherryPickMessagesLoaded { repo_a, { "C1", "C2" }, Ordered {} }));
    EXPECT_TRUE(h.repo().interactive_cherry_pick_setup->messages.is_loading());

    std::vector<std::string> ids = load->ids;
    h.reduce(InternalMsg(internal::InteractiveCherryPickMessagesLoaded { repo_a, ids, Ordered { { "C1", "m1" }, { "C1", "m1" }, { "C2", "m2" } } }));
    EXPECT_EQ(*h.repo().interactive_cherry_pick_setup->messages.error(), "Repository returned an invalid ordered cherry-pick selection");
    EXPECT_EQ(order_of(h.repo().interactive_cherry_pick_setup->entries), (std::vector<std::string> { "C1", "C2", "C3" }));

    h.reduce(InternalMsg(internal::InteractiveCherryPickMessagesLoaded { repo_a, ids, Ordered { { "C2", "m2" }, { "C1", "m1" }, { "C3", "m3" } } }));
    auto const& setup = *h.repo().interactive_cherry_pick_setup;
    EXPECT_TRUE(setup.messages.is_ready());
    EXPECT_EQ(order_of(setup.entries), (std::vector<std::string> { "C2", "C1", "C3" }));
    EXPECT_EQ(setup.entries[0].message, "m2");
    EXPECT_EQ(setup.entries[0].summary, "subject C2");
}
