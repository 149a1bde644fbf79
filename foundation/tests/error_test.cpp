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
    auto failure = [](std::string command, GitFailureId id, std::optional<int32_t> exit_code, std::optional<std::string> detail) {
        GitFailure f;
        f.command = std::move(command);
        f.id = id;
        f.exit_code = exit_code;
        f.detail = std::move(detail);
        return f;
    };
    auto timeout = failure("git fetch", GitFailureId::Timeout, {}, {});
    auto timeout_detail = failure("git fetch", GitFailureId::Timeout, {},
        "after 300 seconds (set QUILLMERE_GIT_COMMAND_TIMEOUT_SECS to override)");
    auto stash = failure("git stash apply", GitFailureId::StashApplyConflict, {}, "conflicts");
    auto plain = failure("git push", GitFailureId::CommandFailed, 1, {});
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
    GitFailure failure { .command = "git x", .id = GitFailureId::CommandFailed, .exit_code = 2,
        .stdout_bytes = "A", .stderr_bytes = "\xff", .detail = {} };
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
