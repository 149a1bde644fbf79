// Closing tabs, restoring a session's tabs and moving tabs: which tab gets
// the focus, what the session is told, what happens to tab groups, and that
// results of a closed repository's loads no longer land anywhere.

#include "state/session/repo_lists.h"
#include "state/tests/reducer_window.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace state;
using namespace state::reducer_testing;

namespace {

// A window with the named repositories open, in this order, the last one active.
struct Tabs : Window {
    std::vector<RepoId> ids;

    explicit Tabs(std::initializer_list<char const*> names)
    {
        for (char const* name : names)
            ids.push_back(open_and_answer(folder(name)));
    }

    RepoId operator[](size_t i) const { return ids.at(i); }

    std::vector<RepoId> order() const
    {
        std::vector<RepoId> result;
        for (auto const& repo : state.repos)
            result.push_back(repo.id);
        return result;
    }

    TabGroupId group(std::vector<RepoId> members, bool collapsed = false)
    {
        reduce(Msg(message::CreateTabGroupWithMembers { std::move(members), "g", TabGroupColor::Blue }));
        auto& group = state.tab_groups.groups.back();
        group.collapsed = collapsed;
        return group.id;
    }
};

std::optional<RepoId> session_repo(EffectList const& effects)
{
    return effects[effects.size() - 1].get_if<effect::PersistSession>()->repo_id;
}

}

TEST(ReducerClose, TheFocusGoesToTheTabBeforeTheClosedActiveOne)
{
    struct Case {
        char const* name;
        size_t closed;
        std::optional<size_t> active_after;
    };
    for (Case c : { Case { "middle", 1, 0 }, Case { "first", 0, 1 }, Case { "last", 2, 1 } }) {
        SCOPED_TRACE(c.name);
        Tabs w { "a", "b", "c" };
        w.reduce(Msg(message::SetActiveRepo { w[c.closed] }));
        EffectList effects = w.reduce(Msg(message::CloseRepo { w[c.closed] }));
        EXPECT_EQ(w.state.repos.size(), 2u);
        EXPECT_EQ(w.state.active_repo, w[*c.active_after]);
        Kinds names = kinds(effects);
        EXPECT_EQ(names[0], "CancelRepoLoads");
        EXPECT_EQ(names[1], "PersistRecentRepo");
        EXPECT_EQ(names.back(), "PersistSession");
        EXPECT_EQ(session_repo(effects), w[*c.active_after]);
        EXPECT_EQ(effects.back().get_if<effect::PersistSession>()->action, "closing a repository");
    }
}

TEST(ReducerClose, ClosingTheOnlyOrAnInactiveTab)
{
    Tabs only { "a" };
    EffectList effects = only.reduce(Msg(message::CloseRepo { only[0] }));
    EXPECT_EQ(kinds(effects), (Kinds { "CancelRepoLoads", "PersistRecentRepo", "PersistSession" }));
    EXPECT_FALSE(only.state.active_repo);
    EXPECT_FALSE(session_repo(effects));
    EXPECT_FALSE(only.handles.contains(only[0]));

    Tabs two { "a", "b" };
    EffectList inactive = two.reduce(Msg(message::CloseRepo { two[0] }));
    EXPECT_EQ(kinds(inactive), (Kinds { "CancelRepoLoads", "PersistRecentRepo", "PersistSession" }));
    EXPECT_EQ(session_repo(inactive), two[1]);

    // Closing it again only records the session.
    EXPECT_EQ(kinds(two.reduce(Msg(message::CloseRepo { two[0] }))), (Kinds { "PersistSession" }));
}

TEST(ReducerClose, ADropThatNeverOpenedDoesNotEnterTheRecentList)
{
    Window w;
    w.reduce(Msg(message::OpenRepoFromExternalDrop { w.folder("a") }));
    EffectList effects = w.reduce(Msg(message::CloseRepo { *w.state.active_repo }));
    EXPECT_EQ(kinds(effects), (Kinds { "CancelRepoLoads", "PersistSession" }));
}

TEST(ReducerClose, ClosingSeveralTabsChoosesTheNearestRemainingOne)
{
    {
        Tabs w { "a", "b", "c", "d" };
        w.reduce(Msg(message::SetActiveRepo { w[2] }));
        EffectList effects = w.reduce(Msg(message::CloseRepos { { w[1], w[2] }, std::nullopt }));
        EXPECT_EQ(w.order(), (std::vector<RepoId> { w[0], w[3] }));
        EXPECT_EQ(w.state.active_repo, w[0]);
        EXPECT_EQ(effects.back().get_if<effect::PersistSession>()->action, "closing repositories");
    }
    {
        Tabs w { "a", "b", "c", "d" };
        w.reduce(Msg(message::SetActiveRepo { w[2] }));
        w.reduce(Msg(message::CloseRepos { { w[1], w[2] }, w[3] }));
        EXPECT_EQ(w.state.active_repo, w[3]);
    }
    {
        Tabs w { "a", "b" };
        EffectList effects = w.reduce(Msg(message::CloseRepos { { w[0], w[1], w[0] }, std::nullopt }));
        EXPECT_TRUE(w.state.repos.empty());
        EXPECT_FALSE(w.state.active_repo);
        EXPECT_EQ(std::ranges::count(kinds(effects), "PersistSession"), 1);
        EXPECT_FALSE(session_repo(effects));
        EXPECT_TRUE(w.reduce(Msg(message::CloseRepos { { w[0] }, std::nullopt })).empty());
    }
}

TEST(ReducerClose, AGroupLosesItsLastMemberAndDisappears)
{
    Tabs w { "a", "b" };
    w.group({ w[0] });
    ASSERT_EQ(w.state.tab_groups.groups.size(), 1u);
    w.reduce(Msg(message::CloseRepo { w[0] }));
    EXPECT_TRUE(w.state.tab_groups.groups.empty());
    EXPECT_TRUE(w.state.tab_group_of_repo.empty());
}

TEST(ReducerClose, LoadsStillUnderWayWhenATabClosesChangeNothingWhenTheyArrive)
{
    Tabs w { "a", "b" };
    RepoId closed = w[1];
    uint64_t epoch = w.repo(closed).load_epoch;
    w.reduce(Msg(message::CloseRepo { closed }));
    EXPECT_TRUE(w.loaded(closed, epoch, InternalMsg(internal::StatusLoaded { closed, RepoStatus {} })).empty());
    EXPECT_TRUE(w.loaded(closed, epoch, InternalMsg(internal::BranchesLoaded { closed, std::vector<Branch> {} })).empty());
    EXPECT_TRUE(w.reduce(InternalMsg(internal::RepoOpenedOk { closed, RepoSpec { "/x" }, nullptr })).empty());
    EXPECT_FALSE(w.handles.contains(closed));
    EXPECT_EQ(w.state.repos.size(), 1u);
    EXPECT_TRUE(w.state.notifications.empty());
}

TEST(ReducerRestore, OnlyTheActiveRepositoryOpensAndRepeatsAreOneTab)
{
    Window w;
    std::filesystem::path a = w.folder("a");
    std::filesystem::path b = w.folder("b");
    // Every history mode is stored already, so none is written back.
    std::ofstream(w.dir / "session.json") << R"({"version":3,"open_repos":[],"repo_history_modes":{")" << a.string() << R"(":"all_branches",")"
                                          << b.string() << R"(":"no_merges"}})";
    EffectList effects = w.reduce(Msg(message::RestoreSession { { a, b, a, w.dir.path() / "a/" }, b, std::nullopt }));
    ASSERT_EQ(w.state.repos.size(), 2u);
    EXPECT_EQ(w.state.repos[0].path, a);
    RepoId active = w.state.repos[1].id;
    EXPECT_EQ(w.state.active_repo, active);
    EXPECT_EQ(w.state.repos[1].history.history_mode, HistoryMode::NoMerges);
    EXPECT_EQ(kinds(effects), (Kinds { "OpenRepo", "PersistSession" }));
    EXPECT_EQ(effects[1].get_if<effect::PersistSession>()->repo_id, active);
    EXPECT_EQ(effects[1].get_if<effect::PersistSession>()->action, "restoring repository session");
    EXPECT_TRUE(w.state.repos[0].open_state.is_not_loaded());

    // Showing the other tab opens it.
    EffectList shown = w.reduce(Msg(message::SetActiveRepo { w.state.repos[0].id }));
    EXPECT_EQ(kinds(shown), (Kinds { "CancelRepoLoads", "OpenRepo", "PersistSession" }));
}

TEST(ReducerRestore, TheLastTabIsActiveWhenTheActivePathIsNotAmongThem)
{
    Window w;
    std::filesystem::path a = w.folder("a");
    std::filesystem::path b = w.folder("b");
    EffectList effects = w.reduce(Msg(message::RestoreSession { { a, b }, w.folder("elsewhere"), std::nullopt }));
    EXPECT_EQ(w.state.active_repo, w.state.repos[1].id);
    // Neither history mode was stored: both are written back in tab order.
    ASSERT_EQ(kinds(effects), (Kinds { "OpenRepo", "PersistRepoHistoryModesBatch", "PersistSession" }));
    auto const& updates = effects[1].get_if<effect::PersistRepoHistoryModesBatch>()->updates;
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[0].first, a);

    EffectList nothing = w.reduce(Msg(message::RestoreSession { {}, std::nullopt, std::nullopt }));
    EXPECT_TRUE(w.state.repos.empty());
    EXPECT_EQ(kinds(nothing), (Kinds { "PersistSession" }));
    EXPECT_FALSE(nothing[0].get_if<effect::PersistSession>()->repo_id);
}

TEST(ReducerRestore, RestoredGroupsRaiseTheNextIdAndLoseGroupsWithoutTabs)
{
    Window w;
    std::filesystem::path a = w.folder("a");
    std::filesystem::path b = w.folder("b");
    RestoredTabGroups grouping;
    grouping.groups = { tab_group::TabGroup { TabGroupId { 3 }, "three", TabGroupColor::Red, false },
        tab_group::TabGroup { TabGroupId { 7 }, "seven", TabGroupColor::Green, true } };
    grouping.memberships[b] = TabGroupId { 3 };
    grouping.memberships[w.dir / "gone"] = TabGroupId { 7 };
    w.reduce(Msg(message::RestoreSession { { a, b }, a, grouping }));
    EXPECT_EQ(w.state.tab_groups.next_id, 8u);
    ASSERT_EQ(w.state.tab_groups.groups.size(), 1u);
    EXPECT_EQ(w.state.tab_groups.groups[0].id, TabGroupId { 3 });
    EXPECT_EQ(w.state.tab_group_of_repo.at(w.state.repos[1].id), TabGroupId { 3 });

    // An empty grouping changes nothing.
    w.reduce(Msg(message::ApplyTabGrouping { RestoredTabGroups {} }));
    EXPECT_EQ(w.state.tab_groups.groups.size(), 1u);
}

TEST(ReducerRestore, TheFetchPruneSettingIsWrittenOnlyWhenItChanges)
{
    Tabs w { "a" };
    std::filesystem::path file = w.dir / "session.json";
    w.reduce(Msg(message::SetFetchPruneDeletedRemoteTrackingBranches { w[0], false }));
    EXPECT_FALSE(w.repo(w[0]).fetch_prune);
    auto stored = state::repos::load_repo_session_preferences_from_path(file);
    EXPECT_EQ(stored.repo_fetch_prune_deleted_remote_tracking_branches.at(w.repo(w[0]).path.string()), false);
    std::filesystem::remove(file);
    w.reduce(Msg(message::SetFetchPruneDeletedRemoteTrackingBranches { w[0], false }));
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(w.state.notifications.empty());
}

TEST(ReducerTabOrder, MovingOneTab)
{
    struct Case {
        size_t moved;
        std::optional<size_t> before;
        std::vector<size_t> order;
        bool persisted;
    };
    for (Case c : { Case { 0, 3, { 1, 2, 0, 3 }, true }, Case { 3, 1, { 0, 3, 1, 2 }, true }, Case { 2, std::nullopt, { 0, 1, 3, 2 }, true },
             Case { 1, 2, { 0, 1, 2, 3 }, false } }) {
        Tabs w { "a", "b", "c", "d" };
        std::optional<RepoId> before;
        if (c.before)
            before = w[*c.before];
        EffectList effects = w.reduce(Msg(message::ReorderRepoTabs { w[c.moved], before }));
        std::vector<RepoId> expected;
        for (size_t i : c.order)
            expected.push_back(w[i]);
        EXPECT_EQ(w.order(), expected);
        EXPECT_EQ(kinds(effects), c.persisted ? Kinds { "PersistSession" } : Kinds {});
    }
}

TEST(ReducerTabOrder, ATabDroppedIntoAnExpandedGroupJoinsIt)
{
    for (bool collapsed : { false, true }) {
        SCOPED_TRACE(collapsed ? "collapsed" : "expanded");
        Tabs w { "a", "b", "c" };
        TabGroupId g = w.group({ w[1], w[2] }, collapsed);
        EffectList effects = w.reduce(Msg(message::ReorderRepoTabs { w[0], w[2] }));
        EXPECT_EQ(kinds(effects), Kinds { "PersistSession" });
        if (!collapsed) {
            EXPECT_EQ(w.order(), (std::vector<RepoId> { w[1], w[0], w[2] }));
            EXPECT_EQ(w.state.tab_group_of_repo.at(w[0]), g);
        } else {
            EXPECT_EQ(w.order(), (std::vector<RepoId> { w[1], w[2], w[0] }));
            EXPECT_FALSE(w.state.tab_group_of_repo.contains(w[0]));
        }
    }

    // Dropped between ungrouped tabs it keeps its group, and gathering brings it back.
    Tabs w { "a", "b", "c", "d" };
    w.group({ w[0], w[1] });
    EXPECT_EQ(kinds(w.reduce(Msg(message::ReorderRepoTabs { w[0], w[3] }))), Kinds { "PersistSession" });
    EXPECT_EQ(w.order(), (std::vector<RepoId> { w[1], w[0], w[2], w[3] }));
}
