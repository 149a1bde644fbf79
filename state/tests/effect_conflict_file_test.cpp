// The conflicted-file load on a real conflict made with `git merge`: the
// index stages, the working-tree file with git's markers and the session in
// a full load, the working-tree file alone otherwise, and the selected form
// that loads whatever file the resolver targets.

#include "state/tests/scheduler_harness.h"

#include "test-support/test_repo.h"

#include <gtest/gtest.h>

#include <shared_mutex>

using namespace state;
using state::store::test_harness::Scheduler;
namespace git_availability = foundation::process::git_executable_availability;

namespace {

constexpr RepoId repo_id { 1 };

GitRuntimeState available_git()
{
    return GitRuntimeState { {}, git_availability::Available { "git version 2" } };
}

internal::ConflictFileLoaded loaded(InternalMsg result)
{
    auto* message = result.get_if<internal::ConflictFileLoaded>();
    EXPECT_NE(message, nullptr) << result.debug_text();
    return message ? std::move(*message) : internal::ConflictFileLoaded {};
}

// The loaded file, when the load succeeded with one.
ConflictFile const* file_of(internal::ConflictFileLoaded const& message)
{
    auto const& result = *message.result;
    return result && *result ? &**result : nullptr;
}

std::string_view text(std::optional<foundation::SharedString> const& value)
{
    return value ? value->view() : std::string_view("<absent>");
}

}

TEST(ConflictFileLoad, AFullLoadReadsTheStagesTheWorkingTreeAndTheSession)
{
    auto repo = test_support::TestRepo::init();
    repo.make_conflict("conflict.txt");
    Scheduler scheduler(available_git());
    scheduler.add_open_repo(repo_id, repo.path());

    scheduler.schedule(Effect(effect::LoadConflictFile { repo_id, "conflict.txt", ConflictFileLoadMode::Full }));
    auto message = loaded(scheduler.next_load_result());
    EXPECT_EQ(message.path, "conflict.txt");
    ASSERT_TRUE(file_of(message)) << "a conflicted file";
    ConflictFile const& file = *file_of(message);
    EXPECT_EQ(text(file.base), "line 1\nshared line\nline 3\n");
    EXPECT_EQ(text(file.ours), "line 1\nmain's change\nline 3\n");
    EXPECT_EQ(text(file.theirs), "line 1\nside's change\nline 3\n");
    EXPECT_EQ(text(file.current), repo.read("conflict.txt"));
    EXPECT_FALSE(file.base_bytes || file.ours_bytes || file.theirs_bytes || file.current_bytes);
    ASSERT_TRUE(message.conflict_session);
    EXPECT_EQ(message.conflict_session->regions.size(), 1u);

    scheduler.schedule(Effect(effect::LoadConflictFile { repo_id, "conflict.txt", ConflictFileLoadMode::CurrentOnly }));
    auto current_only = loaded(scheduler.next_load_result());
    ASSERT_TRUE(file_of(current_only));
    ConflictFile const& current = *file_of(current_only);
    EXPECT_FALSE(current.base || current.ours || current.theirs);
    EXPECT_TRUE(text(current.current).starts_with("line 1\n<<<<<<< HEAD\nmain's change\n"));
    EXPECT_FALSE(current_only.conflict_session);
}

TEST(ConflictFileLoad, TheSelectedFormLoadsTheResolversTargetAndNothingWithoutOne)
{
    auto repo = test_support::TestRepo::init();
    repo.make_conflict("conflict.txt");
    Scheduler scheduler(available_git());
    scheduler.add_open_repo(repo_id, repo.path());

    scheduler.schedule(Effect(effect::LoadSelectedConflictFile { repo_id, ConflictFileLoadMode::Full }));
    {
        std::unique_lock guard(scheduler.state->lock);
        scheduler.state->state.make_unique().repos.at(0).conflict.target = "conflict.txt";
    }
    // Nothing was targeted when the first effect was scheduled: the answer that arrives is the second's.
    scheduler.schedule(Effect(effect::LoadSelectedConflictFile { repo_id, ConflictFileLoadMode::CurrentOnly }));
    auto message = loaded(scheduler.next_load_result());
    EXPECT_EQ(message.path, "conflict.txt");
    ASSERT_TRUE(file_of(message));
    EXPECT_FALSE(file_of(message)->ours);
    EXPECT_TRUE(scheduler.sent_at_once().empty());
}
