// Checkouts, branch edits and tags on real repositories, with a bare remote by path.

#include "foundation/services/command.h"
#include "git-backend/backend_git.h"
#include "git-backend/repo/backend_repo.h"
#include "git-backend/tests/repo_fixture.h"

#include <gtest/gtest.h>

using namespace git_backend;
using foundation::CommitId;
using test_support::Bare;
using test_support::TestRepo;

TEST(RefEdits, CheckoutsRenamesAndForcedDeletion)
{
    auto bare = TestRepo::init(Bare::Yes);
    auto seed = TestRepo::clone(bare.path().string());
    std::string first = seed.commit_file("a.txt", "a\n", "first");
    seed.git({ "push", "-q", "origin", "main" });
    seed.git({ "push", "-q", "origin", "main:feature" });
    auto mine = TestRepo::clone(bare.path().string());
    auto repo = MUST(BackendGit().open(mine.path()));

    ASSERT_TRUE(repo->checkout_remote_branch("origin", "feature", "local-feature"));
    EXPECT_EQ(MUST(repo->current_branch()), "local-feature");
    EXPECT_EQ(mine.git({ "rev-parse", "--abbrev-ref", "local-feature@{upstream}" }), "origin/feature\n");
    ASSERT_TRUE(repo->checkout_branch("main"));
    ASSERT_TRUE(repo->checkout_remote_branch("origin", "feature", "local-feature"));
    EXPECT_EQ(MUST(repo->current_branch()), "local-feature");

    ASSERT_TRUE(repo->rename_branch("local-feature", "renamed"));
    EXPECT_EQ(MUST(repo->current_branch()), "renamed");
    auto checked_out = repo->delete_branch_force("renamed");
    ASSERT_FALSE(checked_out);
    ASSERT_TRUE(repo->checkout_commit(CommitId(first)));
    EXPECT_EQ(MUST(repo->current_branch()), "HEAD");
    ASSERT_TRUE(repo->delete_branch_force("renamed"));
    EXPECT_FALSE(mine.try_git({ "config", "branch.renamed.remote" }).ok());
    auto dash = repo->checkout_branch("-f");
    ASSERT_FALSE(dash);
    EXPECT_EQ(dash.error().display_text(), "invalid branch name: values starting with '-' are not allowed");
}

TEST(RefEdits, TagsListCreateDeleteAndPush)
{
    auto bare = TestRepo::init(Bare::Yes);
    auto mine = TestRepo::clone(bare.path().string());
    std::string head = mine.commit_file("a.txt", "a\n", "first");
    auto repo = MUST(BackendGit().open(mine.path()));
    auto annotated = repo->create_tag_with_output("Beta", head, "-release notes", true);
    ASSERT_TRUE(annotated) << annotated.error().display_text();
    EXPECT_EQ(annotated->command, "git tag -m <message> -- Beta " + head);
    // Lightweight tags are never signed, whatever the configuration asks.
    mine.git({ "config", "tag.gpgSign", "true" });
    for (auto name : { "alpha2", "alpha10" })
        ASSERT_TRUE(repo->create_tag_with_output(name, "HEAD", std::nullopt, false));
    auto tags = MUST(repo->list_tags());
    ASSERT_EQ(tags.size(), 3u);
    EXPECT_EQ(tags[0].name, "Beta");
    EXPECT_EQ(tags[1].name, "alpha10");
    EXPECT_EQ(tags[0].target, CommitId(head));

    ASSERT_TRUE(repo->push_tag_with_output("origin", "Beta", false));
    EXPECT_TRUE(bare.try_git({ "rev-parse", "--verify", "refs/tags/Beta" }).ok());
    ASSERT_TRUE(repo->push_tags_with_output("origin"));
    EXPECT_TRUE(bare.try_git({ "rev-parse", "--verify", "refs/tags/alpha2" }).ok());
    auto removed = repo->delete_remote_tag_with_output("origin", "alpha2");
    ASSERT_TRUE(removed) << removed.error().display_text();
    EXPECT_EQ(removed->command, "git push origin --delete refs/tags/alpha2");
    EXPECT_FALSE(bare.try_git({ "rev-parse", "--verify", "refs/tags/alpha2" }).ok());

    auto deleted = repo->delete_tag_with_output("alpha2");
    ASSERT_TRUE(deleted);
    EXPECT_EQ(deleted->command, "git tag -d alpha2");
    EXPECT_FALSE(repo->delete_tag_with_output("alpha2"));
    EXPECT_EQ(MUST(repo->list_tags()).size(), 2u);
    auto dash = repo->create_tag_with_output("v1", "-x", std::nullopt, false);
    ASSERT_FALSE(dash);
    EXPECT_EQ(dash.error().display_text(), "invalid tag target: values starting with '-' are not allowed");
}
