#include "foundation/error/error.h"
#include "foundation/services/cancellation.h"

#include <gtest/gtest.h>

using namespace foundation;

TEST(Error, DisplayTexts)
{
    struct Case {
        Error error;
        std::string text;
    };
    GitFailure timeout { .command = "git fetch", .id = GitFailureId::Timeout };
    GitFailure timeout_detail = timeout;
    timeout_detail.detail = "after 300 seconds (set QUILLMERE_GIT_COMMAND_TIMEOUT_SECS to override)";
    GitFailure stash { .command = "git stash apply", .id = GitFailureId::StashApplyConflict, .detail = "conflicts" };
    GitFailure plain { .command = "git push", .exit_code = 1 };
    Case const cases[] = {
        { Error::io(IoErrorKind::Other), "I/O error: other error" },
        { Error::io_from_errno(ENOENT), "I/O error: entity not found" },
        { Error::io_from_errno(99999), "I/O error: uncategorized error" },
        { Error::not_a_repository(), "Not a repository" },
        { Error::cancelled(), "Cancelled" },
        { Error::unsupported("bare repositories"), "Unsupported: bare repositories" },
        { Error::backend(""), "" },
        { Error::backend("Something broke."), "Something broke." },
        { Error::git(timeout), "git fetch timed out" },
        { Error::git(timeout_detail), "git fetch timed out after 300 seconds (set QUILLMERE_GIT_COMMAND_TIMEOUT_SECS to override)" },
        { Error::git(stash), "git stash apply failed: conflicts" },
        { Error::git(plain), "git push failed" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.error.display_text(), c.text);
    }
}

TEST(Error, DebugFormShowsBytesAsNumbers)
{
    GitFailure failure { .command = "git x", .exit_code = 2, .stdout_bytes = "A", .stderr_bytes = "\xff" };
    EXPECT_EQ(Error::git(failure).debug_text(),
        "Error { kind: Git(GitFailure { command: \"git x\", id: CommandFailed, exit_code: Some(2), "
        "stdout: [65], stderr: [255], detail: None }) }");
}

namespace {
Result<int> half(int value)
{
    if (value % 2)
        return std::unexpected(Error::backend("odd"));
    return value / 2;
}
Result<int> quarter(int value)
{
    int h = TRY(half(value));
    return TRY(half(h));
}
}

TEST(Error, TryPropagates)
{
    EXPECT_EQ(quarter(8).value(), 2);
    EXPECT_EQ(quarter(6).error().display_text(), "odd");
}

TEST(CancellationToken, CopiesShareOneFlag)
{
    CancellationToken token;
    CancellationToken before = token;
    EXPECT_FALSE(token.is_cancelled());
    token.cancel();
    token.cancel();
    CancellationToken after = token;
    EXPECT_TRUE(before.is_cancelled());
    EXPECT_TRUE(after.is_cancelled());
    EXPECT_FALSE(CancellationToken().is_cancelled());
}
