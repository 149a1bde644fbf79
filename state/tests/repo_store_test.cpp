// A real store with the real reducer, scheduler and git backend on real
// repositories: opening one brings its data into the snapshot, and changes
// made to it show there.

#include "state/tests/whole_store.h"

#include "test-support/test_repo.h"

#include <gtest/gtest.h>

using namespace state;
using namespace state::store;

namespace {

bool lists(Loadable<Shared<std::vector<FileStatus>>> const& lane, char const* path)
{
    auto const* list = lane.value();
    return list && *list && std::ranges::any_of(**list, [&](FileStatus const& entry) { return entry.path == path; });
}

}

TEST(RepoStore, AnOpenedRepositoryShowsItsStatusBranchesAndHead)
{
    auto repo = test_support::TestRepo::init();
    repo.commit_file("a.txt", "a\n", "first");
    repo.branch("topic");
    repo.write("new.txt", "untracked\n");

    WholeStore s;
    s.store.dispatch(Msg(message::OpenRepo { repo.path() }));
    ASSERT_TRUE(s.wait_active([](RepoState const& r) {
        return r.open_state.is_ready() && r.status.is_ready() && r.branches.is_ready() && r.head_branch.is_ready();
    })) << s.store.snapshot()->repos.size();

    auto snapshot = s.store.snapshot();
    RepoState const& r = *s.active(*snapshot);
    EXPECT_EQ(*r.head_branch.value(), "main");
    std::vector<std::string> names;
    for (auto const& branch : **r.branches.value())
        names.push_back(branch.name);
    std::ranges::sort(names);
    EXPECT_EQ(names, (std::vector<std::string> { "main", "topic" }));
    EXPECT_TRUE(lists(r.worktree_status, "new.txt"));
    EXPECT_TRUE(r.staged_status.is_ready());
}

TEST(RepoStore, StagingAFileMovesItToTheStagedList)
{
    auto repo = test_support::TestRepo::init();
    repo.commit_file("a.txt", "a\n", "first");
    repo.write("a.txt", "changed\n");

    WholeStore s;
    s.store.dispatch(Msg(message::OpenRepo { repo.path() }));
    ASSERT_TRUE(s.wait_active([](RepoState const& r) { return lists(r.worktree_status, "a.txt"); }));
    RepoId id = *s.store.snapshot()->active_repo;

    s.store.dispatch(Msg(message::StagePath { id, "a.txt" }));
    // The store hears of the index through its file monitor, or the action's own refresh.
    ASSERT_TRUE(s.wait_active([](RepoState const& r) { return lists(r.staged_status, "a.txt") && !lists(r.worktree_status, "a.txt"); }));
}
