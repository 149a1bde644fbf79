// Commit selection and comparisons as the store drives them: single,
// toggle and range clicks over the pane's visible order, comparisons with
// their file lists arriving late or out of order, and the details of the
// selected commit with the reveal of a commit by reference.

#include "state/tests/reducer_harness.h"

#include <gtest/gtest.h>

using namespace state;
using reducer_testing::ReducerHarness;
using reducer_testing::repo_a;
using reducer_testing::effect_kinds;
using reducer_testing::Kinds;

namespace {

Commit commit(char const* id, std::vector<char const*> parents)
{
    Commit c;
    c.id = CommitId(id);
    for (auto const* parent : parents)
        c.parent_ids.emplace_back(parent);
    return c;
}

std::vector<CommitId> ids(std::vector<char const*> texts)
{
    std::vector<CommitId> result;
    for (auto const* text : texts)
        result.emplace_back(text);
    return result;
}

CommitDetails details_of(char const* id)
{
    CommitDetails details;
    details.id = CommitId(id);
    return details;
}

/// An open repository whose history lists c4 (newest) to c1 (the root).
struct History : ReducerHarness {
    History()
    {
        repo().open_state = Loadable<Unit>::ready({});
        LogPage page { { commit("c4", { "c3" }), commit("c3", { "c2" }), commit("c2", { "c1" }), commit("c1", {}) }, std::nullopt };
        repo().set_log(Loadable<Shared<LogPage>>::ready(make_shared_value(std::move(page))));
    }
    EffectList click(char const* id, CommitSelectMode mode, std::optional<uint64_t> index = std::nullopt,
        std::optional<std::vector<CommitId>> order = ids({ "c4", "c3", "c2", "c1" }))
    {
        return reduce(Msg(message::SelectCommitMulti { repo_a, CommitId(id), mode, index, std::move(order) }));
    }
    HistoryState& history() { return repo().history; }
};

/// The one range-files load of `effects` (a copy: the list is often a temporary).
effect::LoadRangeFiles range_load(EffectList const& effects)
{
    EXPECT_EQ(effect_kinds(effects), Kinds { "LoadRangeFiles" });
    auto const* load = effects.empty() ? nullptr : effects[0].get_if<effect::LoadRangeFiles>();
    return load ? *load : effect::LoadRangeFiles {};
}

}

TEST(CommitSelection, ASingleClickSelectsAndLoadsDetailsOnce)
{
    History h;
    EffectList effects = h.reduce(Msg(message::SelectCommit { repo_a, CommitId("c3") }));
    ASSERT_EQ(effect_kinds(effects), Kinds { "LoadCommitDetails" });
    EXPECT_EQ(h.history().selected_commit, CommitId("c3"));
    EXPECT_EQ(h.history().commit_selection.selected, ids({ "c3" }));
    EXPECT_TRUE(h.reduce(Msg(message::SelectCommit { repo_a, CommitId("c3") })).empty());

    // Details of a commit no longer selected are dropped, even when it was selected earlier.
    h.reduce(Msg(message::SelectCommit { repo_a, CommitId("c2") }));
    h.reduce(InternalMsg(internal::CommitDetailsLoaded { repo_a, CommitId("c3"), details_of("c3") }));
    EXPECT_FALSE(h.history().commit_details.is_ready());
    EffectList loaded = h.reduce(InternalMsg(internal::CommitDetailsLoaded { repo_a, CommitId("c2"), details_of("c2") }));
    EXPECT_EQ(effect_kinds(loaded), Kinds { "LoadCommitPushState" });
    EXPECT_TRUE(h.history().commit_details.is_ready());

    // A failure is shown and recorded, and asks for no push state.
    h.reduce(Msg(message::SelectCommit { repo_a, CommitId("c1") }));
    EXPECT_TRUE(h.reduce(InternalMsg(internal::CommitDetailsLoaded { repo_a, CommitId("c1"), std::unexpected(foundation::Error::not_a_repository()) }))
            .empty());
    EXPECT_EQ(*h.history().commit_details.error(), "Not a repository");
    EXPECT_EQ(h.repo().diagnostics.back().message, "Not a repository");
}

TEST(CommitSelection, TwoSelectedCommitsCompareFromTheOldestsParentToTheNewest)
{
    History h;
    h.click("c3", CommitSelectMode::Single, 1);
    auto load = range_load(h.click("c2", CommitSelectMode::Toggle, 2));
    EXPECT_EQ(load.from, CommitId("c1"));
    EXPECT_EQ(load.to, CommitId("c3"));
    EXPECT_EQ(load.request, h.history().range_files_request);
    ASSERT_TRUE(h.history().range_selection.has_value());
    EXPECT_EQ(h.history().range_selection->from_label, "c1");
    EXPECT_TRUE(h.history().range_files.is_loading());
    EXPECT_EQ(h.history().selected_commit, CommitId("c2"));

    // With the root commit the range starts before the first commit.
    auto from_start = range_load(h.click("c1", CommitSelectMode::Toggle, 3));
    EXPECT_EQ(from_start.from.as_str(), "4b825dc642cb6eb9a060e54bf8d69288fbee4904");
    EXPECT_EQ(h.history().range_selection->from_label, "start of history");

    // Toggling back to one commit ends the comparison and shows that commit.
    h.click("c1", CommitSelectMode::Toggle);
    EffectList single = h.click("c2", CommitSelectMode::Toggle);
    EXPECT_FALSE(h.history().range_selection.has_value());
    EXPECT_EQ(h.history().selected_commit, CommitId("c3"));
    EXPECT_EQ(effect_kinds(single), Kinds { "LoadCommitDetails" });

    // Toggling the only one off clears everything.
    EXPECT_TRUE(h.click("c3", CommitSelectMode::Toggle).empty());
    EXPECT_FALSE(h.history().selected_commit.has_value());
    EXPECT_TRUE(h.history().commit_selection.empty());
    EXPECT_TRUE(h.history().commit_details.is_not_loaded());
}

TEST(CommitSelection, RangeClicksFindTheirPositionsInTheVisibleOrder)
{
    struct Case {
        char const* name;
        std::vector<char const*> order;
        std::optional<uint64_t> clicked_index;
        bool reload_between;
        std::vector<char const*> expected;
    };
    Case const cases[] = {
        { "stored anchor index", { "c4", "c3", "c2", "c1" }, 3, false, { "c3", "c2", "c1" } },
        { "clicked index names another commit", { "c4", "c3", "c2", "c1" }, 0, false, { "c3", "c2", "c1" } },
        { "history reloaded: the anchor is searched", { "c3", "c4", "c2", "c1" }, std::nullopt, true, { "c3", "c4", "c2", "c1" } },
        { "anchor no longer visible", { "c4", "c2", "c1" }, std::nullopt, false, { "c1" } },
        { "clicked commit not visible", { "c4", "c3" }, std::nullopt, false, { "c1" } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        History h;
        h.click("c3", CommitSelectMode::Single, 1);
        if (c.reload_between)
            ++h.history().history_rev;
        h.click("c1", CommitSelectMode::Range, c.clicked_index, ids(c.order));
        EXPECT_EQ(h.history().commit_selection.selected, ids(c.expected));
    }
}

TEST(CommitSelection, CommitsMissingFromTheLoadedPageAreNotCompared)
{
    History h;
    h.click("x1", CommitSelectMode::Single);
    EffectList effects = h.click("x2", CommitSelectMode::Toggle);
    EXPECT_EQ(effect_kinds(effects), Kinds { "LoadCommitDetails" });
    EXPECT_FALSE(h.history().range_selection.has_value());
}

TEST(CommitSelection, RangeFilesOfAnOlderRequestOrAnotherRangeAreDropped)
{
    History h;
    EffectList first = h.reduce(Msg(message::CompareWithWorkingTree { repo_a, CommitId("c2"), "c2" }));
    uint64_t old_request = range_load(first).request;
    EXPECT_EQ(h.history().range_selection->to_label, "Working tree");
    EXPECT_FALSE(h.history().range_selection->to.has_value());
    EffectList second = h.reduce(Msg(message::CompareCommitRange { repo_a, CommitId("c1"), CommitId("c3"), "c1", "c3" }));
    uint64_t request = range_load(second).request;

    h.reduce(InternalMsg(internal::RangeFilesLoaded { repo_a, CommitId("c2"), std::nullopt, old_request, std::vector<CommitFileChange> {} }));
    EXPECT_TRUE(h.history().range_files.is_loading());

    // The working tree changed while the current comparison loaded: stored, and loaded once more.
    h.history().range_files_reload = true;
    EffectList again = h.reduce(InternalMsg(internal::RangeFilesLoaded { repo_a, CommitId("c1"), CommitId("c3"), request, std::vector<CommitFileChange>(2) }));
    EXPECT_TRUE(h.history().range_files.is_ready());
    EXPECT_EQ(range_load(again).request, request + 1);
    EXPECT_TRUE(h.history().range_files_loading);

    h.reduce(InternalMsg(internal::RangeFilesLoaded { repo_a, CommitId("c1"), CommitId("c3"), request + 1, std::unexpected(foundation::Error::backend("no range")) }));
    EXPECT_EQ(*h.history().range_files.error(), "no range");
    EXPECT_FALSE(h.history().range_files_loading);
}

TEST(CommitSelection, AMarkedCommitIsComparedWithAnother)
{
    History h;
    h.reduce(Msg(message::MarkForComparison { repo_a, CommitId("c1"), "base" }));
    EXPECT_TRUE(h.reduce(Msg(message::CompareWithMarked { repo_a, CommitId("c1"), "same" })).empty());
    auto load = range_load(h.reduce(Msg(message::CompareWithMarked { repo_a, CommitId("c3"), "tip" })));
    EXPECT_EQ(load.from, CommitId("c1"));
    EXPECT_EQ(h.history().range_selection->from_label, "base");
    EXPECT_EQ(h.history().range_selection->to_label, "tip");
    EXPECT_TRUE(h.repo().comparison_mark.has_value());

    // Clearing the comparison reloads the details of the commit still selected.
    h.reduce(Msg(message::SelectCommit { repo_a, CommitId("c4") }));
    h.reduce(Msg(message::CompareWithMarked { repo_a, CommitId("c3"), "tip" }));
    EXPECT_EQ(effect_kinds(h.reduce(Msg(message::ClearComparison { repo_a }))), Kinds { "LoadCommitDetails" });
    EXPECT_FALSE(h.history().range_selection.has_value());
    h.reduce(Msg(message::ClearComparisonMark { repo_a }));
    EXPECT_FALSE(h.repo().comparison_mark.has_value());
}

TEST(CommitSelection, AWorktreeRowReplacesTheCommitSelectionOnce)
{
    History h;
    h.reduce(Msg(message::SelectCommit { repo_a, CommitId("c4") }));
    EXPECT_EQ(effect_kinds(h.reduce(Msg(message::SelectWorktreeUncommitted { repo_a, "/wt/a" }))), Kinds { "LoadWorktreeDirty" });
    EXPECT_FALSE(h.history().selected_commit.has_value());
    EXPECT_EQ(h.history().worktree_selection, std::filesystem::path("/wt/a"));
    EXPECT_TRUE(h.reduce(Msg(message::SelectWorktreeUncommitted { repo_a, "/wt//a" })).empty());
    // While a scan runs, another row marks it to run again.
    EXPECT_TRUE(h.reduce(Msg(message::SelectWorktreeUncommitted { repo_a, "/wt/b" })).empty());
    EXPECT_NE(h.repo().loads.requested_again & load_bits::worktree_dirty, 0u);
}

TEST(CommitDetails, MessagesAreLoadedOnceAndStaleAnswersDropped)
{
    History h;
    EffectList recent = h.reduce(Msg(message::LoadRecentCommitMessages { repo_a, 20 }));
    ASSERT_EQ(effect_kinds(recent), Kinds { "LoadRecentCommitMessages" });
    uint64_t request_rev = recent[0].get_if<effect::LoadRecentCommitMessages>()->request_rev;
    EXPECT_TRUE(h.reduce(Msg(message::LoadRecentCommitMessages { repo_a, 20 })).empty());
    h.reduce(InternalMsg(internal::RecentCommitMessagesLoaded { repo_a, request_rev - 1, std::vector<RecentCommitMessage>(1) }));
    EXPECT_TRUE(h.repo().recent_commit_messages.is_loading());
    h.reduce(InternalMsg(internal::RecentCommitMessagesLoaded { repo_a, request_rev, std::vector<RecentCommitMessage>(1) }));
    EXPECT_TRUE(h.repo().recent_commit_messages.is_ready());

    EXPECT_EQ(effect_kinds(h.reduce(Msg(message::LoadHoverCommitMessage { repo_a, CommitId("c1") }))), Kinds { "LoadHoverCommitMessage" });
    EXPECT_TRUE(h.reduce(Msg(message::LoadHoverCommitMessage { repo_a, CommitId("c1") })).empty());
    h.reduce(InternalMsg(internal::HoverCommitMessageLoaded { repo_a, CommitId("c2"), std::string("other") }));
    EXPECT_TRUE(h.repo().hover_commit_message->second.is_loading());
    h.reduce(InternalMsg(internal::HoverCommitMessageLoaded { repo_a, CommitId("c1"), std::unexpected(foundation::Error::backend("gone")) }));
    EXPECT_TRUE(h.repo().hover_commit_message->second.is_failed());
    EXPECT_TRUE(h.repo().diagnostics.empty());
    EXPECT_EQ(h.reduce(Msg(message::LoadHoverCommitMessage { repo_a, CommitId("c1") })).size(), 1u);

    EffectList messages = h.reduce(Msg(message::LoadCommitMessages { repo_a, ids({ "c1", "c2" }) }));
    ASSERT_EQ(effect_kinds(messages), Kinds { "LoadCommitMessages" });
    h.reduce(InternalMsg(internal::CommitMessagesLoaded { repo_a, ids({ "c1", "c2" }), std::vector<std::string> { "one" } }));
    EXPECT_EQ(h.history().commit_messages.size(), 1u);
    EXPECT_EQ(h.history().commit_messages_rev, 1u);
    // Replacing a cached message raises nothing; a list of cached ids loads nothing.
    h.reduce(InternalMsg(internal::CommitMessagesLoaded { repo_a, ids({ "c1" }), std::vector<std::string> { "uno" } }));
    EXPECT_EQ(h.history().commit_messages_rev, 1u);
    EXPECT_TRUE(h.reduce(Msg(message::LoadCommitMessages { repo_a, ids({ "c1" }) })).empty());
}

TEST(CommitDetails, ARevealSelectsTheResolvedCommitOrSaysWhyItCannot)
{
    History h;
    EXPECT_EQ(effect_kinds(h.reduce(Msg(message::RevealCommit { repo_a, CommitId("v1.0") }))), Kinds { "ResolveCommitForReveal" });
    EXPECT_TRUE(h.reduce(InternalMsg(internal::CommitRevealResolved { repo_a, CommitId("c2"), details_of("c9") })).empty());
    EffectList resolved = h.reduce(InternalMsg(internal::CommitRevealResolved { repo_a, CommitId("v1.0"), details_of("c9") }));
    EXPECT_TRUE(resolved.empty());
    EXPECT_EQ(h.history().selected_commit, CommitId("c9"));
    EXPECT_EQ(h.history().pending_reveal, CommitId("c9"));

    // A first page without the revealed commit keeps it selected.
    h.repo().loads.log_load.reset();
    h.reduce(InternalMsg(internal::LogLoaded { repo_a, 0, HistoryMode::AllBranches, std::nullopt, LogPage { { commit("c4", {}) }, std::nullopt } }));
    EXPECT_EQ(h.history().selected_commit, CommitId("c9"));
    EXPECT_EQ(h.history().commit_selection.selected, ids({ "c9" }));

    h.reduce(Msg(message::FinishCommitReveal { repo_a }));
    EXPECT_FALSE(h.history().pending_reveal.has_value());
    EXPECT_TRUE(h.reduce(InternalMsg(internal::CommitRevealResolved { repo_a, CommitId("v1.0"), details_of("c9") })).empty());

    h.reduce(Msg(message::RevealCommit { repo_a, CommitId("nope") }));
    h.reduce(InternalMsg(internal::CommitRevealResolved { repo_a, CommitId("nope"), std::unexpected(foundation::Error::backend("unknown revision")) }));
    ASSERT_EQ(h.state.notifications.size(), 1u);
    EXPECT_EQ(h.state.notifications[0].message, "Could not find commit nope: unknown revision");
    EXPECT_EQ(h.state.notifications[0].kind, 2);
    EXPECT_FALSE(h.history().pending_reveal.has_value());
}
