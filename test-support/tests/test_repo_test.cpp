#include "test-support/test_repo.h"

#include <gtest/gtest.h>

using test_support::TestRepo;

TEST(TestRepo, CommitsAreReproducible)
{
    auto first = TestRepo::init();
    auto second = TestRepo::init();
    EXPECT_EQ(first.commit_file("a.txt", "hello\n", "add a"), second.commit_file("a.txt", "hello\n", "add a"));
}

TEST(TestRepo, ConflictLeavesUnmergedPath)
{
    auto repo = TestRepo::init();
    repo.make_conflict("c.txt");
    EXPECT_EQ(repo.git({ "diff", "--name-only", "--diff-filter=U" }), "c.txt\n");
    EXPECT_NE(repo.read("c.txt").find("<<<<<<< HEAD"), std::string::npos);
}
