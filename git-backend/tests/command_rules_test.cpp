#include "git-backend/util/paths.h"
#include "git-backend/util/run.h"
#include "git-backend/util/run_wrappers.h"

#include "test-support/test_repo.h"

#include <gtest/gtest.h>

using namespace git_backend::util;
using foundation::Error;

TEST(CommandRules, MayRequireAuth)
{
    struct Case {
        std::vector<std::string> argv;
        bool expected;
    };
    Case cases[] = {
        { { "git", "-C", "/repo", "-c", "core.commitGraph=false", "fetch", "origin" }, true },
        { { "git", "--no-pager", "log" }, false },
        { { "git", "-c", "user.name=x", "commit", "-m", "m" }, true },
        { { "git", "ls-remote", "--tags" }, true },
        { { "git", "status" }, false },
        { { "git", "", "push" }, false },
        { { "git", "--git-dir", "push", "status" }, false },
        { { "git", "--work-tree=/x", "clone" }, true },
        { { "git", "\xff", "push" }, false },
        { { "git" }, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.argv));
        EXPECT_EQ(may_require_auth(c.argv), c.expected);
    }
}

TEST(CommandRules, FailureDetailComesFromGitsOutput)
{
    struct Case {
        char const* name;
        std::string out;
        std::string err;
        std::optional<std::string> detail;
    };
    Case cases[] = {
        { "stderr first", "ignored\n", "  fatal: bad\n", "fatal: bad" },
        { "stdout when stderr is empty", "one line\n", " \n", "one line" },
        { "nothing", "", "", std::nullopt },
        { "invalid bytes escaped", "", "bad \xff\n", "bad \\xff" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto failure = git_command_failed_error("git x", RawOutput { 1 << 8, c.out, c.err });
        EXPECT_EQ(failure.detail, c.detail);
        EXPECT_EQ(failure.exit_code, 1);
        EXPECT_EQ(failure.stdout_bytes, c.out);
    }
    EXPECT_EQ(Error::git(git_command_failed_error("git x", RawOutput { 1 << 8, "", "" })).display_text(), "git x failed");
}

TEST(CommandRules, GpgHintIsAddedOnce)
{
    auto failure = git_command_failed_error("git commit",
        RawOutput { 1 << 8, "", "error: Cannot run GPG: No such file\n" });
    ASSERT_TRUE(failure.detail);
    auto hint_start = failure.detail->find("\n\nHint:");
    ASSERT_NE(hint_start, std::string::npos);
    EXPECT_EQ(failure.detail->size() - hint_start, 274u);
    EXPECT_TRUE(failure.detail->ends_with("or make gpg available on Quillmere's PATH."));

    auto already = git_command_failed_error("git commit",
        RawOutput { 1 << 8, "", "cannot run gpg; see git config --global gpg.program\n" });
    EXPECT_EQ(already.detail, "cannot run gpg; see git config --global gpg.program");
}

TEST(CommandRules, TimedOutText)
{
    auto failure = timed_out("git fetch", 300, std::nullopt, "", "");
    EXPECT_EQ(Error::git(failure).display_text(),
        "git fetch timed out after 300 seconds (set QUILLMERE_GIT_COMMAND_TIMEOUT_SECS to override)");
}

TEST(CommandRules, HugeTimeOutSaturates)
{
    EXPECT_EQ(timeout_from_seconds(45), std::chrono::seconds(45));
    EXPECT_GT(timeout_from_seconds(UINT64_MAX), std::chrono::hours(24 * 365 * 100));
}

TEST(CommandRules, RefLikeArgumentsStartingWithADashAreRefused)
{
    struct Case {
        std::string value;
        std::optional<std::string> error;
    };
    Case cases[] = {
        { "", "invalid branch name: value is empty" },
        { "-f", "invalid branch name: values starting with '-' are not allowed" },
        { "--upload-pack=evil", "invalid branch name: values starting with '-' are not allowed" },
        { "feature-x", std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.value);
        auto result = validate_ref_like_arg(c.value);
        if (c.error) {
            ASSERT_FALSE(result);
            EXPECT_EQ(result.error().display_text(), *c.error);
        } else {
            EXPECT_TRUE(result);
        }
    }
}

TEST(CommandRules, HexCommitIds)
{
    struct Case {
        char const* id;
        bool valid;
    };
    Case cases[] = { { "09afAF", true }, { "", false }, { "abcg", false }, { "ab cd", false }, { "-abc", false } };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.id);
        auto result = validate_hex_commit_id(foundation::CommitId(c.id));
        EXPECT_EQ(result.has_value(), c.valid);
        if (!c.valid) {
            EXPECT_EQ(result.error().display_text(), "invalid commit id: must contain only hexadecimal characters");
        }
    }
}

TEST(CommandRules, PathBatches)
{
    struct Case {
        char const* name;
        size_t count;
        size_t length;
        std::vector<size_t> sizes;
    };
    Case cases[] = {
        { "many short paths", 2500, 5, { 1024, 1024, 452 } },
        { "long paths", 10, 5000, { 5, 5 } },
        { "one path over the byte limit", 1, 30000, { 1 } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::filesystem::path> paths(c.count, std::filesystem::path(std::string(c.length, 'p')));
        std::vector<size_t> sizes;
        for (auto const& batch : path_batches(paths))
            sizes.push_back(batch.size());
        EXPECT_EQ(sizes, c.sizes);
    }
    auto mixed = path_batches({ std::string(30000, 'a'), "b" });
    ASSERT_EQ(mixed.size(), 2u);
}

TEST(CommandRules, PathListsAreLiteralAndKeepTheirBytes)
{
    auto repo = test_support::TestRepo::init();
    std::string odd = "caf\xE9 \xFF.txt";
    repo.write(odd, "bytes\n");
    repo.write("*", "star\n");
    repo.write("a.txt", "a\n");
    repo.write("-n", "dash\n");
    auto added = run_git_simple_with_paths(repo.path(), "git add", { "add" }, { odd, "*", "-n" });
    ASSERT_TRUE(added) << added.error().display_text();

    auto command = git_workdir_cmd_for(repo.path());
    command.arg_list({ "diff", "--cached", "--name-only", "-z" });
    auto bytes = run_git_capture_bytes(std::move(command), "git diff --cached");
    ASSERT_TRUE(bytes) << bytes.error().display_text();
    // "*" was taken literally: a.txt is not staged.
    EXPECT_EQ(*bytes, std::string("*\0-n\0", 5) + odd + std::string("\0", 1));

    auto path = path_buf_from_git_bytes(odd);
    ASSERT_TRUE(path);
    EXPECT_EQ(path->native(), odd);
    EXPECT_TRUE(std::filesystem::exists(repo.path() / *path));
}

TEST(CommandRules, PathBatchStopsAtTheFirstFailure)
{
    auto repo = test_support::TestRepo::init();
    repo.write("a.txt", "a\n");
    auto result = run_git_simple_with_paths(repo.path(), "git add", { "add" }, { "a.txt", "missing.txt" });
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().display_text(), "git add failed: fatal: pathspec 'missing.txt' did not match any files");
}

TEST(CommandRules, WorkdirCommandStartsWithTheDirectory)
{
    std::filesystem::path dir(std::string("/tmp/caf\xE9"));
    auto command = git_workdir_cmd_for(dir);
    ASSERT_EQ(command.args.size(), 2u);
    EXPECT_EQ(command.args[0], "-C");
    EXPECT_EQ(command.args[1], dir.native());
}
