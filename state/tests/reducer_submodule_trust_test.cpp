// Submodule operations wait for their trust check: a check that proceeds
// runs the operation, one that names unvetted sources asks the user first,
// and only a confirmation runs it with the sources the user approved.

#include "state/tests/reducer_harness.h"

#include <gtest/gtest.h>

using namespace state;

namespace {

using Harness = reducer_testing::ReducerHarness;
using reducer_testing::repo_a;

std::vector<SubmoduleTrustTarget> two_sources()
{
    return { { "lib", "../lib", "/src/lib" }, { "ext", "file:///src/ext", "/src/ext" } };
}

SubmoduleTrustDecision prompt(std::vector<SubmoduleTrustTarget> sources)
{
    return SubmoduleTrustDecision { SubmoduleTrustDecision::Prompt { std::move(sources) } };
}

}

TEST(SubmoduleTrust, ACheckThatProceedsRunsTheOperationWithoutApprovedSources)
{
    Harness h;
    EffectList effects = h.reduce(Msg(message::UpdateSubmodules { repo_a }));
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_TRUE(effects[0].get_if<effect::CheckSubmoduleUpdateTrust>());
    EXPECT_EQ(h.repo().actions_in_flight, 0u) << "a check is no operation yet";

    effects = h.reduce(InternalMsg(internal::SubmoduleUpdateTrustChecked { repo_a, SubmoduleTrustDecision { SubmoduleTrustDecision::Proceed {} } }));
    ASSERT_EQ(effects.size(), 1u);
    auto const* update = effects[0].get_if<effect::UpdateSubmodules>();
    ASSERT_TRUE(update);
    EXPECT_TRUE(update->approved_sources.empty());
    EXPECT_EQ(h.repo().actions_in_flight, 1u);
    EXPECT_FALSE(h.state.pending_submodule_trust_check);
}

TEST(SubmoduleTrust, ConsentIsAskedAndOnlyTheConfirmationRunsTheOperation)
{
    Harness h;
    h.reduce(Msg(message::LoadSubmodule { repo_a, "lib" }));
    EXPECT_TRUE(h.reduce(InternalMsg(internal::SubmoduleLoadTrustChecked { repo_a, "lib", prompt(two_sources()) })).empty());
    ASSERT_TRUE(h.state.submodule_trust_prompt);
    EXPECT_EQ(h.state.submodule_trust_prompt->targets, two_sources());
    EXPECT_EQ(h.state.submodule_trust_prompt->repo_id, repo_a);
    EXPECT_EQ(h.repo().actions_in_flight, 0u);

    // Asking again closes the open prompt; its answer opens a new one.
    h.reduce(Msg(message::LoadSubmodule { repo_a, "lib" }));
    EXPECT_FALSE(h.state.submodule_trust_prompt);
    h.reduce(InternalMsg(internal::SubmoduleLoadTrustChecked { repo_a, "lib", prompt(two_sources()) }));

    EffectList effects = h.reduce(Msg(message::ConfirmSubmoduleTrustPrompt {}));
    ASSERT_EQ(effects.size(), 1u);
    auto const* load = effects[0].get_if<effect::LoadSubmodule>();
    ASSERT_TRUE(load);
    EXPECT_EQ(load->path, "lib");
    EXPECT_EQ(load->approved_sources, two_sources());
    EXPECT_FALSE(h.state.submodule_trust_prompt);
    EXPECT_EQ(h.repo().actions_in_flight, 1u);

    EXPECT_TRUE(h.reduce(Msg(message::ConfirmSubmoduleTrustPrompt {})).empty());
    EXPECT_EQ(h.repo().actions_in_flight, 1u);
}

TEST(SubmoduleTrust, AFailedCheckShowsTheRepositoryBannerAndRunsNothing)
{
    Harness h;
    h.reduce(Msg(message::AddSubmodule { repo_a, "../lib", "lib", std::nullopt, std::nullopt, false }));
    EffectList effects = h.reduce(InternalMsg(internal::SubmoduleAddTrustChecked {
        repo_a, "../lib", "lib", std::nullopt, std::nullopt, false, std::unexpected(foundation::Error::backend("cannot read .gitmodules")) }));
    EXPECT_TRUE(effects.empty());
    ASSERT_TRUE(h.state.banner_error);
    EXPECT_EQ(h.state.banner_error->repo, std::optional<RepoId>(repo_a));
    EXPECT_EQ(h.state.banner_error->message, "Submodule trust check failed:\n\ncannot read .gitmodules");
    EXPECT_FALSE(h.repo().submodule_add_progress);
    EXPECT_FALSE(h.state.submodule_trust_prompt);
}

TEST(SubmoduleTrust, AnAddThatProceedsKeepsItsProgressRecord)
{
    Harness h;
    h.reduce(Msg(message::AddSubmodule { repo_a, "https://example.com/lib.git", "lib", std::string("dev"), std::nullopt, true }));
    EffectList effects = h.reduce(InternalMsg(internal::SubmoduleAddTrustChecked { repo_a, "https://example.com/lib.git", "lib",
        std::string("dev"), std::nullopt, true, SubmoduleTrustDecision { SubmoduleTrustDecision::Proceed {} } }));
    ASSERT_EQ(effects.size(), 1u);
    auto const* add = effects[0].get_if<effect::AddSubmodule>();
    ASSERT_TRUE(add);
    EXPECT_EQ(add->branch, std::optional<std::string>("dev"));
    EXPECT_TRUE(add->force);
    ASSERT_TRUE(h.repo().submodule_add_progress);
    EXPECT_EQ(h.repo().submodule_add_progress->url, "https://example.com/lib.git");
}
