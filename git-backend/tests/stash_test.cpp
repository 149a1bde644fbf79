// Stashes made, applied and dropped on real repositories; a refused apply
// says why, and untracked files in the way are marked with both contents.

#include "git-backend/backend_git.h"
#include "git-backend/repo/backend_repo.h"
#include "git-backend/tests/repo_fixture.h"

#include <gtest/gtest.h>

using namespace git_backend;
using foundation::GitFailureId;
using test_support::TestRepo;

namespace {

std::shared_ptr<foundation::GitRepository> open_repo(std::filesystem::path const& path)
{
    return MUST(BackendGit().open(path));
}

GitFailureId failure_id(foundation::Result<void> const& result)
{
    EXPECT_FALSE(result);
    auto failure = result.error().git_failure();
    EXPECT_TRUE(failure) << result.error().display_text();
    return failure ? failure->id : GitFailureId::CommandFailed;
}

}

TEST(Stash, CreateApplyAndDrop)
{
    auto repo_dir = TestRepo::init();
    repo_dir.commit_file("a.txt", "a\n", "one");
    auto repo = open_repo(repo_dir.path());
    repo_dir.write("a.txt", "changed\n");
    repo_dir.write("new.txt", "new\n");
    ASSERT_TRUE(repo->stash_create("work in progress", true));
    EXPECT_EQ(repo_dir.read("a.txt"), "a\n");
    EXPECT_FALSE(std::filesystem::exists(repo_dir.path() / "new.txt"));
    auto list = MUST(repo->stash_list());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_NE(std::string(list[0].message.view()).find("work in progress"), std::string::npos);

    ASSERT_TRUE(repo->stash_apply(0));
    EXPECT_EQ(repo_dir.read("a.txt"), "changed\n");
    EXPECT_EQ(repo_dir.read("new.txt"), "new\n");
    ASSERT_TRUE(repo->stash_drop(0));
    EXPECT_TRUE(MUST(repo->stash_list()).empty());
    auto missing = repo->stash_drop(3);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().git_failure()->command, "git stash drop");
}

TEST(Stash, RefusedAppliesSayWhy)
{
    auto repo_dir = TestRepo::init();
    repo_dir.commit_file("a.txt", "a\n", "one");
    auto repo = open_repo(repo_dir.path());
    repo_dir.write("a.txt", "stashed\n");
    repo_dir.write("notes.txt", "stashed notes\n");
    ASSERT_TRUE(repo->stash_create("", true));

    // A local change to the same file.
    repo_dir.write("a.txt", "local\n");
    EXPECT_EQ(failure_id(repo->stash_apply(0)), GitFailureId::WorktreeWouldBeOverwritten);
    EXPECT_EQ(repo_dir.read("a.txt"), "local\n");
    repo_dir.git({ "checkout", "--", "a.txt" });

    // An untracked file of the stash exists locally with other content.
    repo_dir.write("notes.txt", "local notes\n");
    EXPECT_EQ(failure_id(repo->stash_apply(0)), GitFailureId::UntrackedRestoreConflict);
    EXPECT_EQ(repo_dir.read("notes.txt"), "<<<<<<< Current file\nlocal notes\n=======\nstashed notes\n>>>>>>> Stashed file\n");
    // Nothing was lost: the stash is still there.
    EXPECT_EQ(MUST(repo->stash_list()).size(), 1u);
}
