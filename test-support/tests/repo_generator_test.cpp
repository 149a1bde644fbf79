#include "test-support/repo_generator.h"

#include "test-support/process.h"

#include <gtest/gtest.h>

using namespace test_support;

TEST(RepoGenerator, SameSpecGivesTheSameCommits)
{
    RepoGeneratorSpec spec { .commits = 40, .files = 30, .files_per_commit = 3, .merge_every = 10, .seed = 7 };
    auto first = generate_repository(spec);
    auto second = generate_repository(spec);
    EXPECT_EQ(first.head, second.head);
    EXPECT_EQ(first.head.size(), 40u);

    auto count = run_process({ "git", "rev-list", "--count", "main" }, { .cwd = first.path, .env = {}, .input = {} });
    // 40 main commits and a side commit for each of the 3 merges.
    EXPECT_EQ(count.out, "43\n");
    auto merges = run_process({ "git", "rev-list", "--merges", "--count", "main" }, { .cwd = first.path, .env = {}, .input = {} });
    EXPECT_EQ(merges.out, "3\n");
    auto files = run_process({ "git", "ls-files" }, { .cwd = first.path, .env = {}, .input = {} });
    EXPECT_EQ(std::count(files.out.begin(), files.out.end(), '\n'), 30);
    auto status = run_process({ "git", "status", "--porcelain" }, { .cwd = first.path, .env = {}, .input = {} });
    EXPECT_EQ(status.out, "");

    spec.seed = 8;
    EXPECT_NE(generate_repository(spec).head, first.head);
}
