// Tracked git commands end to end through a real store: the user's message
// is reduced to an effect, the effect runs as a job on a real repository
// (with a bare remote reached by its path), and the result comes back into
// the published model's activity.

#include "state/tests/open_store.h"

#include "git-backend/util/process.h"
#include "test-support/temp_dir.h"
#include "test-support/test_repo.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace state;
using namespace state::store;
using test_harness::keep_activity;
using test_harness::OpenStore;
using test_harness::operation_failed;
using test_harness::operation_succeeded;
using test_support::Bare;
using test_support::TempDir;
using test_support::TestRepo;

namespace {

// Submodule commands change no ref of the repository: their work shows in the files. Waits up to a minute.
bool file_appears(std::filesystem::path const& path)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!std::filesystem::exists(path) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return std::filesystem::exists(path);
}

// Branches main and side that change the same line of conflict.txt, main checked out.
struct ConflictingBranches {
    std::string base;
    std::string side;
    std::string main;
};

ConflictingBranches conflicting_branches(TestRepo& repo)
{
    ConflictingBranches commits;
    commits.base = repo.commit_file("conflict.txt", "line 1\nshared\nline 3\n", "base");
    repo.branch("side");
    repo.checkout("side");
    commits.side = repo.commit_file("conflict.txt", "line 1\nside's change\nline 3\n", "change on side");
    repo.checkout("main");
    commits.main = repo.commit_file("conflict.txt", "line 1\nmain's change\nline 3\n", "change on main");
    return commits;
}

}

TEST(StoreGitCommands, AMergeWithConflictsIsPausedAndAborted)
{
    TestRepo repo = TestRepo::init();
    auto [base, side, main] = conflicting_branches(repo);
    keep_activity(repo);
    OpenStore open(repo.path());

    EXPECT_EQ(open.run(Msg(message::MergeRef { open.id, "side" }), "Merge"), operation_failed);
    EXPECT_TRUE(std::filesystem::exists(repo / ".git/MERGE_HEAD"));

    EXPECT_EQ(open.run(Msg(message::MergeAbort { open.id }), "Abort merge"), operation_succeeded);
    EXPECT_FALSE(std::filesystem::exists(repo / ".git/MERGE_HEAD"));
    EXPECT_EQ(repo.head(), main);
    test_harness::expect_history_kept(repo, { base, side, main });
}

TEST(StoreGitCommands, ACherryPickConflictIsPausedResolvedAndContinued)
{
    TestRepo repo = TestRepo::init();
    auto [base, side, main] = conflicting_branches(repo);
    keep_activity(repo);
    OpenStore open(repo.path());

    EXPECT_EQ(open.run(Msg(message::CherryPickCommit { open.id, CommitId(side), true, std::nullopt, "change on side" }), "Cherry-pick"),
        operation_failed);
    EXPECT_TRUE(std::filesystem::exists(repo / ".git/CHERRY_PICK_HEAD"));

    // Taking a side changes no ref: the index shows it.
    open.store.dispatch(Msg(message::CheckoutConflictSide { open.id, "conflict.txt", ConflictSide::Theirs }));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (repo.git({ "ls-files", "-u" }) != "" && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(repo.git({ "ls-files", "-u" }), "");
    EXPECT_EQ(open.run(Msg(message::RebaseContinue { open.id }), "Rebase"), operation_succeeded);
    EXPECT_FALSE(std::filesystem::exists(repo / ".git/CHERRY_PICK_HEAD"));
    EXPECT_EQ(repo.git({ "log", "--format=%s", "-2" }), "change on side\nchange on main\n");
    test_harness::expect_history_kept(repo, { base, side, main });
}

TEST(StoreGitCommands, ATagIsCreatedPushedAndDeletedOnTheRemoteAndAWorktreeAdded)
{
    TestRepo remote = TestRepo::init(Bare::Yes);
    TestRepo repo = TestRepo::init();
    repo.commit_file("a.txt", "a\n", "first");
    repo.git({ "remote", "add", "origin", remote.path().string() });
    repo.git({ "push", "-q", "origin", "main" });
    repo.branch("feature");
    keep_activity(repo);
    test_harness::write_hook(repo, "pre-push", "echo \"pushing to $1\"\n");
    TempDir place;
    OpenStore open(repo.path());

    EXPECT_EQ(open.run(Msg(message::CreateTag { open.id, "v1", "HEAD", "Release 1", true }), "Create tag"), operation_succeeded);
    EXPECT_EQ(repo.git({ "tag" }), "v1\n");
    EXPECT_EQ(open.run(Msg(message::PushTag { open.id, "origin", "v1", false }), "Push tag"), operation_succeeded);
    EXPECT_EQ(remote.git({ "tag" }), "v1\n");
    EXPECT_EQ(open.run(Msg(message::DeleteRemoteTag { open.id, "origin", "v1" }), "Delete remote tag"), operation_succeeded);
    EXPECT_EQ(remote.git({ "tag" }), "");

    EXPECT_EQ(open.run(Msg(message::AddWorktree { open.id, place / "feature", "feature" }), "Add worktree"), operation_succeeded);
    EXPECT_TRUE(std::filesystem::exists(place / "feature" / "a.txt"));
}

TEST(StoreGitCommands, ASubmoduleIsAddedAndUpdatedAfterTheTrustPromptIsConfirmed)
{
    TestRepo library = TestRepo::init();
    library.commit_file("lib.txt", "lib\n", "library");
    TestRepo super = TestRepo::init();
    super.commit_file("top.txt", "top\n", "top");
    OpenStore open(super.path());

    // The local source needs consent: the store asks before anything is fetched.
    open.store.dispatch(Msg(message::AddSubmodule { open.id, library.path().string(), "lib", std::nullopt, std::nullopt, false }));
    ASSERT_TRUE(wait_for(open.store, [](AppState const& state) { return state.submodule_trust_prompt.has_value(); }));
    EXPECT_FALSE(std::filesystem::exists(super / ".gitmodules"));
    open.store.dispatch(Msg(message::ConfirmSubmoduleTrustPrompt {}));
    // The add is done once both the module list and the submodule are staged.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (super.git({ "ls-files", "--", ".gitmodules", "lib" }) != ".gitmodules\nlib\n" && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(super.read("lib/lib.txt"), "lib\n");
    super.git({ "commit", "-q", "-m", "add lib" });

    // Another clone asks again, then updates.
    TestRepo clone = TestRepo::clone(super.path().string());
    OpenStore cloned(clone.path());
    cloned.store.dispatch(Msg(message::UpdateSubmodules { cloned.id }));
    ASSERT_TRUE(wait_for(cloned.store, [](AppState const& state) { return state.submodule_trust_prompt.has_value(); }));
    EXPECT_FALSE(std::filesystem::exists(clone / "lib" / "lib.txt"));
    cloned.store.dispatch(Msg(message::ConfirmSubmoduleTrustPrompt {}));
    EXPECT_TRUE(file_appears(clone / "lib" / "lib.txt"));
}
