#include "app/headless/headless_result.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace app;

TEST(HeadlessResult, ErrorTextGoesToStandardErrorWithStatusTwo)
{
    std::ostringstream out, err;
    EXPECT_EQ(emit_result(ModeResult<SetupResult>(std::unexpected(std::string("bad input"))), out, err), 2);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "bad input\n");
}

TEST(HeadlessResult, TextsArePrintedExactlyAsProduced)
{
    std::ostringstream out, err;
    EXPECT_EQ(emit_result(ModeResult<SetupResult>(SetupResult { "no final line feed", 0 }), out, err), 0);
    EXPECT_EQ(out.str(), "no final line feed");

    std::ostringstream out2, err2;
    EXPECT_EQ(emit_result(ModeResult<DifftoolRunResult>(DifftoolRunResult { "", "", 1 }), out2, err2), 1);
    EXPECT_EQ(out2.str() + err2.str(), "");

    std::ostringstream out3, err3;
    EXPECT_EQ(emit_result(ModeResult<DifftoolRunResult>(DifftoolRunResult { "o", "e\n", 0 }), out3, err3), 0);
    EXPECT_EQ(out3.str(), "o");
    EXPECT_EQ(err3.str(), "e\n");
}

TEST(HeadlessResult, PathLabels)
{
    struct Case {
        std::string path;
        std::string label;
    };
    Case const cases[] = {
        { "/tmp/x/b.txt", "b.txt" },
        { "dir/", "dir" },
        { "/", "\"/\"" },
        { "a/..", "\"a/..\"" },
        { "/tmp/\xff.txt", "\"/tmp/\\xFF.txt\"" },
        { "/tmp/a\"b/..", "\"/tmp/a\\\"b/..\"" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(path_label(c.path), c.label);
    }
}
