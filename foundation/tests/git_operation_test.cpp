#include "foundation/git_operation/git_operation.h"

#include <gtest/gtest.h>

#include <thread>

using namespace foundation::git_operation;

TEST(GitOperation, IdsAreConsecutiveAndLeaveTheRegistryWithTheLastCopy)
{
    auto first = GitOperationContext::create("a", {});
    auto second = GitOperationContext::create("b", {});
    EXPECT_EQ(second.id().value, first.id().value + 1);
    EXPECT_NE(first.id().value, 0u);
    auto id = first.id();
    {
        auto copy = first;
        first = second;
        EXPECT_TRUE(is_live(id));
    }
    EXPECT_FALSE(is_live(id));
    cancel(id); // an ended operation: nothing happens
    EXPECT_FALSE(second.cancellation().is_cancelled());
}

TEST(GitOperation, CancelByIdSetsOnlyThatOperationsFlag)
{
    auto a = GitOperationContext::create("a", {});
    auto b = GitOperationContext::create("b", {});
    cancel(a.id());
    EXPECT_TRUE(a.cancellation().is_cancelled());
    EXPECT_FALSE(b.cancellation().is_cancelled());
}

TEST(GitOperation, AttachmentsNestAndUnwind)
{
    auto a = GitOperationContext::create("a", {});
    auto b = GitOperationContext::create("b", {});
    EXPECT_FALSE(current());
    {
        auto outer = attach(a);
        {
            auto inner = attach(b);
            EXPECT_EQ(current()->id(), b.id());
            std::thread([] { EXPECT_FALSE(current()); }).join();
        }
        EXPECT_EQ(current()->id(), a.id());
    }
    EXPECT_FALSE(current());
}

TEST(GitOperation, DiagnosticForms)
{
    EXPECT_EQ(GitOperationId { 7 }.debug_text(), "GitOperationId(7)");
    GitOperationEvent event = git_operation_event::Output { { { GitOutputStream::Stderr, "hi" } } };
    EXPECT_EQ(debug_text(event), "Output { chunks: [GitOutputChunk { stream: Stderr, text: \"hi\" }] }");
}
