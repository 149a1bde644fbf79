// The texts a failed result shows: a git command line and its detail laid
// out as indented blocks, every other error as its own display text.

#include "state/reducer/error_text.h"

#include <gtest/gtest.h>

using foundation::Error;
using state::reducer::format_failure_summary;

TEST(ReducerErrorText, FailureSummariesShowTheGitCommandAndItsDetail)
{
    foundation::GitFailure two_lines;
    two_lines.command = "git push\norigin main";
    foundation::GitFailure with_detail;
    with_detail.command = "  git fetch --all ";
    with_detail.detail = "fatal: unable to access\r\nremote said no\n";
    foundation::GitFailure only_breaks;
    only_breaks.command = "git pull";
    only_breaks.detail = "\n\r\n";

    struct Case {
        char const* name;
        Error error;
        char const* summary;
    };
    Case cases[] = {
        { "backend text with a detail", Error::backend("git push origin main failed: rejected\nhint: pull first\n"),
            "Push failed:\n\n    git push origin main\n\n    rejected\n    hint: pull first" },
        { "backend text ending in failed", Error::backend("git fetch failed\n"), "Push failed:\n\n    git fetch" },
        { "backend text not naming git", Error::backend("clone aborted failed: x"), "Push failed:\n\nclone aborted failed: x" },
        { "git command over two lines", Error::git(two_lines), "Push failed:\n\n    git push origin main" },
        { "git detail with line ends", Error::git(with_detail), "Push failed:\n\n    git fetch --all\n\n    fatal: unable to access\n    remote said no" },
        { "detail of line breaks only", Error::git(only_breaks), "Push failed:\n\n    git pull" },
        { "cancelled", Error::cancelled(), "Push failed:\n\nCancelled" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(format_failure_summary("Push", c.error), c.summary);
    }
}

TEST(ReducerErrorText, TheCommandLineIsKeptAsGitRanIt)
{
    auto formatted = state::reducer::try_format_git_backend_error(Error::backend("git  push   failed: no"));
    ASSERT_TRUE(formatted.has_value());
    EXPECT_EQ(formatted->first, "git  push");
    EXPECT_FALSE(state::reducer::try_format_git_backend_error(Error::not_a_repository()).has_value());
}
