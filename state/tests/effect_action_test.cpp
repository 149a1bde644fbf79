// Local actions through the effect scheduler on real repositories: their
// context texts and the reloads they ask for after a stash change.

#include "state/store/effects/scheduler.h"
#include "state/tests/scheduler_harness.h"

#include "test-support/test_repo.h"

#include <gtest/gtest.h>

using namespace state;
using namespace state::store;
using state::store::test_harness::Scheduler;
using test_support::TestRepo;

namespace {

GitRuntimeState available_git()
{
    return GitRuntimeState { {}, foundation::process::git_executable_availability::Available { "git version 2" } };
}

// Every message of one action, up to and including its finish.
std::vector<Msg> action_messages(Scheduler& scheduler, Effect effect)
{
    scheduler.schedule(std::move(effect));
    std::vector<Msg> messages;
    for (;;) {
        messages.push_back(scheduler.next());
        if (messages.back().internal() && messages.back().internal()->get_if<internal::GitOperationFinished>())
            return messages;
    }
}

std::optional<std::string> context_of(std::vector<Msg> const& messages)
{
    auto const* started = messages.front().internal()->get_if<internal::GitOperationStarted>();
    EXPECT_NE(started, nullptr) << messages.front().debug_text();
    return started ? started->context : std::nullopt;
}

size_t stash_reloads(std::vector<Msg> const& messages)
{
    return std::count_if(messages.begin(), messages.end(), [](Msg const& m) { return m.get_if<message::LoadStashes>() != nullptr; });
}

GitOperationOuterOutcome outcome_of(std::vector<Msg> const& messages)
{
    return messages.back().internal()->get_if<internal::GitOperationFinished>()->outer_outcome;
}

}

TEST(LocalActions, StashContextsAndTheReloadsAfterThem)
{
    TestRepo repo = TestRepo::init();
    repo.commit_file("a.txt", "a\n", "first");
    Scheduler scheduler(available_git());
    RepoId id { 1 };
    scheduler.add_open_repo(id, repo.path());

    repo.write("a.txt", "changed\n");
    repo.write("new.txt", "new\n");
    auto stashed = action_messages(scheduler, Effect(effect::Stash { id, "Half done\nnotes", true }));
    EXPECT_EQ(context_of(stashed), std::optional<std::string>("Half done · including untracked files"));
    EXPECT_EQ(outcome_of(stashed), GitOperationOuterOutcome::Succeeded);
    EXPECT_EQ(stash_reloads(stashed), 1u);

    // Nothing to stash: git refuses, and no reload is asked for.
    auto nothing = action_messages(scheduler, Effect(effect::Stash { id, "", false }));
    EXPECT_EQ(context_of(nothing), std::optional<std::string>("Working tree changes"));

    // A pop whose apply fails drops nothing and reloads nothing.
    auto missing = action_messages(scheduler, Effect(effect::PopStash { id, 5 }));
    EXPECT_EQ(context_of(missing), std::optional<std::string>("stash@{5}"));
    EXPECT_EQ(outcome_of(missing), GitOperationOuterOutcome::Failed);
    EXPECT_EQ(stash_reloads(missing), 0u);

    auto popped = action_messages(scheduler, Effect(effect::PopStash { id, 0 }));
    EXPECT_EQ(outcome_of(popped), GitOperationOuterOutcome::Succeeded);
    EXPECT_EQ(stash_reloads(popped), 1u);
    EXPECT_EQ(repo.read("a.txt"), "changed\n");
    EXPECT_EQ(repo.git({ "stash", "list" }), "");
}

TEST(LocalActions, SeveralPathsAreNamedAsGivenAndStagedOnce)
{
    TestRepo repo = TestRepo::init();
    repo.commit_file("seed.txt", "seed\n", "first");
    repo.write("a.txt", "a\n");
    repo.write("b.txt", "b\n");
    Scheduler scheduler(available_git());
    RepoId id { 1 };
    scheduler.add_open_repo(id, repo.path());

    auto staged = action_messages(scheduler, Effect(effect::StagePaths { id, RepoPathList(std::vector<std::filesystem::path> { "b.txt", "a.txt", "./b.txt" }) }));
    EXPECT_EQ(context_of(staged), std::optional<std::string>("3 files: b.txt, a.txt, ./b.txt"));
    EXPECT_EQ(outcome_of(staged), GitOperationOuterOutcome::Succeeded);
    EXPECT_EQ(repo.git({ "diff", "--cached", "--name-only" }), "a.txt\nb.txt\n");
}
