// Tab groups as the reducer keeps them: memberships, groups without members
// removed, a group's tabs standing together, and the order written to the
// session only when a whole group moves.

#include "state/tests/reducer_harness.h"

#include <gtest/gtest.h>

using namespace state;
using reducer_testing::ReducerHarness;

namespace {

struct Tabs : ReducerHarness {
    Tabs()
    {
        state.repos.clear();
        for (uint64_t id = 1; id <= 4; ++id)
            state.repos.push_back(RepoState::new_opening(RepoId { id }, "/nonexistent/tabs/" + std::to_string(id)));
        state.active_repo = RepoId { 1 };
    }

    std::vector<uint64_t> order() const
    {
        std::vector<uint64_t> ids;
        for (auto const& repo : state.repos)
            ids.push_back(repo.id.value);
        return ids;
    }

    std::vector<uint64_t> groups() const
    {
        std::vector<uint64_t> ids;
        for (auto const& group : state.tab_groups.groups)
            ids.push_back(group.id.value);
        return ids;
    }
};

}

TEST(ReducerTabGroups, GroupsGatherTheirTabsAndDisappearWithTheirLastMember)
{
    Tabs t;
    EXPECT_TRUE(t.reduce(Msg(message::CreateTabGroupWithMembers { { RepoId { 2 }, RepoId { 9 }, RepoId { 4 } }, "Work", TabGroupColor::Red })).empty());
    EXPECT_EQ(t.order(), (std::vector<uint64_t> { 1, 2, 4, 3 }));
    ASSERT_EQ(t.groups().size(), 1u);
    TabGroupId work = t.state.tab_groups.groups[0].id;
    EXPECT_FALSE(t.state.tab_group_of_repo.contains(RepoId { 9 }));

    // A group of tabs that are not open is not made.
    t.reduce(Msg(message::CreateTabGroupWithMembers { { RepoId { 9 } }, "Ghost", TabGroupColor::Blue }));
    EXPECT_EQ(t.groups().size(), 1u);

    // Moving the only member of a group elsewhere removes that group.
    t.reduce(Msg(message::CreateTabGroup { RepoId { 1 }, "Solo", TabGroupColor::Green }));
    EXPECT_EQ(t.groups().size(), 2u);
    t.reduce(Msg(message::AddTabToGroup { RepoId { 1 }, work }));
    EXPECT_EQ(t.groups(), (std::vector<uint64_t> { work.value }));
    EXPECT_EQ(t.order(), (std::vector<uint64_t> { 1, 2, 4, 3 }));

    t.reduce(Msg(message::RenameTabGroup { work, "Day job" }));
    EXPECT_EQ(t.state.tab_groups.groups[0].name, "Day job");
    t.reduce(Msg(message::RemoveTabFromGroup { RepoId { 2 } }));
    EXPECT_FALSE(t.state.tab_group_of_repo.contains(RepoId { 2 }));
    t.reduce(Msg(message::UngroupTabGroup { work }));
    EXPECT_TRUE(t.state.tab_groups.groups.empty());
    EXPECT_TRUE(t.state.tab_group_of_repo.empty());
    EXPECT_EQ(t.order().size(), 4u);
}

TEST(ReducerTabGroups, AGroupMovesAsOneBlockAndOnlyAChangedOrderIsSaved)
{
    Tabs t;
    t.reduce(Msg(message::CreateTabGroupWithMembers { { RepoId { 1 }, RepoId { 2 } }, "Pair", TabGroupColor::Red }));
    TabGroupId pair = t.state.tab_groups.groups[0].id;

    EffectList effects = t.reduce(Msg(message::ReorderTabGroup { pair, std::nullopt }));
    EXPECT_EQ(t.order(), (std::vector<uint64_t> { 3, 4, 1, 2 }));
    ASSERT_EQ(effects.size(), 1u);
    auto const* persist = effects[0].get_if<effect::PersistSession>();
    ASSERT_NE(persist, nullptr);
    EXPECT_EQ(persist->action, "reordering a tab group");

    EXPECT_TRUE(t.reduce(Msg(message::ReorderTabGroup { pair, std::nullopt })).empty());
    EXPECT_TRUE(t.reduce(Msg(message::ReorderTabGroup { pair, RepoId { 1 } })).empty());
    EXPECT_EQ(t.reduce(Msg(message::ReorderTabGroup { pair, RepoId { 4 } })).size(), 1u);
    EXPECT_EQ(t.order(), (std::vector<uint64_t> { 3, 1, 2, 4 }));
    EXPECT_TRUE(t.reduce(Msg(message::ReorderTabGroup { TabGroupId { 77 }, std::nullopt })).empty());
}

TEST(ReducerTabGroups, TheSequencerStateAndTheMergeMessageAreReplacedEachTime)
{
    ReducerHarness h;
    h.reduce(InternalMsg(internal::RebaseStateLoaded { reducer_testing::repo_a, SequencerState::CherryPick }));
    EXPECT_EQ(*h.repo().sequencer_active.value(), true);
    h.reduce(InternalMsg(internal::RebaseStateLoaded { reducer_testing::repo_a, SequencerState::None }));
    EXPECT_EQ(*h.repo().sequencer_active.value(), false);
    EXPECT_EQ(h.repo().rebase_merge_rev, 4u);

    h.reduce(InternalMsg(internal::MergeCommitMessageLoaded { reducer_testing::repo_a, std::optional<std::string>("Merge branch") }));
    h.reduce(InternalMsg(internal::MergeCommitMessageLoaded { reducer_testing::repo_a, std::optional<std::string>("Merge branch") }));
    EXPECT_EQ(h.repo().rebase_merge_rev, 6u);
}
