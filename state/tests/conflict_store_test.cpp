// The conflict resolver through a whole store on a real conflict made with
// `git merge`: the file loads with its stages and session, and a decision
// the user made survives a reload of the file.

#include "state/tests/whole_store.h"

#include "test-support/test_repo.h"

#include <gtest/gtest.h>

using namespace state;
using namespace state::store;
namespace cs = foundation::conflict_session;

namespace {

bool lists_conflict(RepoState const& repo, char const* path)
{
    auto const* lane = repo.worktree_status.value();
    return lane && *lane && std::ranges::any_of(**lane, [&](FileStatus const& entry) {
        return entry.path == path && entry.kind == foundation::FileStatusKind::Conflicted;
    });
}

bool loaded_with_session(RepoState const& repo, uint64_t after_rev)
{
    return repo.conflict_rev >= after_rev && repo.conflict.file.is_ready() && repo.conflict.session;
}

}

TEST(ConflictStore, AResolutionSurvivesAReloadOfTheConflictedFile)
{
    auto repo = test_support::TestRepo::init();
    repo.make_conflict("conflict.txt");

    WholeStore s;
    s.store.dispatch(Msg(message::OpenRepo { repo.path() }));
    ASSERT_TRUE(s.wait_active([](RepoState const& r) { return lists_conflict(r, "conflict.txt"); }));
    RepoId id = *s.store.snapshot()->active_repo;

    s.store.dispatch(Msg(message::LoadConflictFile { id, "conflict.txt", ConflictFileLoadMode::Full }));
    ASSERT_TRUE(s.wait_active([](RepoState const& r) { return loaded_with_session(r, 0); }));
    {
        auto snapshot = s.store.snapshot();
        RepoState const& r = *snapshot->repo(id);
        auto const* file = r.conflict.file.value();
        ASSERT_TRUE(file && *file);
        EXPECT_EQ((**file)->ours->view(), "line 1\nmain's change\nline 3\n");
        ASSERT_EQ(r.conflict.session->regions.size(), 1u);
    }

    s.store.dispatch(Msg(message::ConflictSetRegionChoice { id, RepoPath("conflict.txt"), 0, ConflictRegionChoice::Theirs }));
    ASSERT_TRUE(s.wait_active([](RepoState const& r) {
        return r.conflict.session && std::holds_alternative<cs::resolution::PickTheirs>(r.conflict.session->regions.at(0).resolution);
    }));
    uint64_t chosen_at = s.store.snapshot()->repo(id)->conflict_rev;

    // The file is asked for again: its new session must keep the decision.
    s.store.dispatch(Msg(message::LoadConflictFile { id, "conflict.txt", ConflictFileLoadMode::Full }));
    ASSERT_TRUE(s.wait_active([&](RepoState const& r) { return loaded_with_session(r, chosen_at + 5); }));
    auto snapshot = s.store.snapshot();
    RepoState const& r = *snapshot->repo(id);
    ASSERT_EQ(r.conflict.session->regions.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<cs::resolution::PickTheirs>(r.conflict.session->regions[0].resolution));
    EXPECT_FALSE(r.conflict.carried_session);
}
