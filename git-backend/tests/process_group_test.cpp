#include "git-backend/util/process.h"

#include <gtest/gtest.h>

using namespace git_backend::util::process;

TEST(ProcessGroup, StatFieldsAfterTheLastParenthesis)
{
    struct Case {
        char const* stat;
        std::optional<char> state;
        int32_t pgrp;
    };
    Case cases[] = {
        { "123 (git) S 1 123 123 0", 'S', 123 },
        { "124 (a) (b c) Z 1 77 77 0", 'Z', 77 },
        { "125 (x) R 1", std::nullopt, 0 },
        { "garbage", std::nullopt, 0 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.stat);
        auto fields = parse_stat(c.stat);
        ASSERT_EQ(fields.has_value(), c.state.has_value());
        if (fields) {
            EXPECT_EQ(fields->state, *c.state);
            EXPECT_EQ(fields->pgrp, c.pgrp);
        }
    }
}

TEST(ProcessGroup, ChildThatExitsAtOnceIsNotSignalled)
{
    foundation::process::ProcessCommand command("sh");
    command.arg_list({ "-c", "trap 'exit 9' TERM; exit 3" });
    auto child = foundation::process::spawn(command, { .process_group = foundation::process::NewProcessGroup::Yes });
    ASSERT_TRUE(child);
    auto outcome = wait(*child, std::chrono::seconds(30), std::nullopt, std::nullopt);
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->was_cancelled);
    EXPECT_FALSE(outcome->was_timed_out);
    EXPECT_EQ(foundation::process::exit_code_of(outcome->status), 3);
}

TEST(ProcessGroup, GroupOfAnEndedChildHasNoLiveMember)
{
    foundation::process::ProcessCommand command("sh");
    command.arg_list({ "-c", "sleep 60" });
    auto child = foundation::process::spawn(command, { .process_group = foundation::process::NewProcessGroup::Yes });
    ASSERT_TRUE(child);
    EXPECT_EQ(scan_group(child->pid()), GroupScan::LiveMember);
    auto status = end_group(*child);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFSIGNALED(*status));
    // An orphaned member may stay a zombie until init reaps it; none is alive.
    EXPECT_NE(scan_group(child->pid()), GroupScan::LiveMember);
}
