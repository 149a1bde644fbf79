// The change-request sheet's preview and creation as the store keeps them.

#include "state/tests/reducer_harness.h"

#include <gtest/gtest.h>

using namespace state;
using reducer_testing::repo_a;

namespace {

struct Harness : reducer_testing::ReducerHarness {
    Harness() { repo().open_state = Loadable<Unit>::ready(Unit {}); }

    EffectList ask(std::string base, std::string head)
    {
        return reduce(Msg(message::LoadChangeRequestPreview { repo_a, std::move(base), std::move(head) }));
    }

    void answer(std::string base, std::string head, foundation::Result<ChangeRequestPreview> result)
    {
        reduce(InternalMsg(internal::ChangeRequestPreviewLoaded { repo_a, std::move(base), std::move(head), std::move(result) }));
    }
};

}

TEST(ReducerChangeRequest, APreviewIsAskedForOnceUnlessItFailed)
{
    Harness h;
    EXPECT_EQ(h.ask("main", "topic").size(), 1u);
    EXPECT_TRUE(h.ask("main", "topic").empty());
    EXPECT_TRUE(h.repo().change_request_preview->preview.is_loading());

    h.answer("main", "topic", std::unexpected(foundation::Error::backend("no merge base")));
    ASSERT_TRUE(h.repo().change_request_preview->preview.is_failed());
    EXPECT_EQ(*h.repo().change_request_preview->preview.error(), "no merge base");

    auto again = h.ask("main", "topic");
    ASSERT_EQ(again.size(), 1u);
    EXPECT_TRUE(again[0].get_if<effect::LoadChangeRequestPreview>());
    EXPECT_TRUE(h.repo().change_request_preview->preview.is_loading());
}

TEST(ReducerChangeRequest, APreviewOfAnEarlierPairIsDropped)
{
    Harness h;
    h.ask("main", "topic");
    h.ask("main", "other");
    uint64_t rev = h.repo().change_request_preview_rev;
    h.answer("main", "topic", ChangeRequestPreview {});
    EXPECT_EQ(h.repo().change_request_preview_rev, rev);
    EXPECT_TRUE(h.repo().change_request_preview->preview.is_loading());

    h.answer("main", "other", ChangeRequestPreview { {}, 3, false });
    ASSERT_TRUE(h.repo().change_request_preview->preview.is_ready());
    EXPECT_EQ((*h.repo().change_request_preview->preview.value())->changed_files, 3u);
    EXPECT_EQ(h.repo().change_request_preview_rev, rev + 1);
}

TEST(ReducerChangeRequest, NothingIsAskedOfARepositoryStillOpening)
{
    reducer_testing::ReducerHarness h; // its repository is still being opened
    EXPECT_TRUE(h.reduce(Msg(message::LoadChangeRequestPreview { repo_a, "main", "topic" })).empty());
    EXPECT_TRUE(h.reduce(Msg(message::CreateChangeRequest { repo_a, std::nullopt, {}, {}, std::nullopt })).empty());
    EXPECT_FALSE(h.repo().change_request_preview.has_value());
}

TEST(ReducerChangeRequest, TheCreationsOutcomeIsKeptForTheSheet)
{
    Harness h;
    EXPECT_EQ(h.reduce(Msg(message::CreateChangeRequest { repo_a, std::nullopt, {}, {}, std::nullopt })).size(), 1u);
    h.reduce(InternalMsg(internal::ChangeRequestCreated { repo_a, std::unexpected(foundation::Error::backend("422: a pull request already exists")) }));
    ASSERT_TRUE(h.repo().created_change_request.has_value());
    EXPECT_EQ(std::get<std::string>(*h.repo().created_change_request), "422: a pull request already exists");
    EXPECT_EQ(h.repo().created_change_request_rev, 1u);
}
