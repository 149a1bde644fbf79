// Clones started from a window: their record, git's progress lines read into
// a percentage, aborting and dismissing, and the outcome when they finish.

#include "state/reducer/handler_calls.h"
#include "state/tests/reducer_harness.h"

#include <gtest/gtest.h>

using namespace state;

namespace {

constexpr char const* dest = "/nonexistent/quillmere-clone/dest";

struct Harness : reducer_testing::ReducerHarness {
    EffectList clone(std::string url = "https://example.com/r.git") { return reduce(Msg(message::CloneRepo { std::move(url), dest })); }
    void progress(std::string line) { reduce(InternalMsg(internal::CloneRepoProgress { SharedPath(dest), std::move(line) })); }
    CloneOpState const& record() { return state.clone_operations.at(0); }
};

}

TEST(ReducerClone, ACloneReplacesTheRecordOfItsFolderAndOpensItsTab)
{
    Harness h;
    h.clone("https://example.com/old.git");
    h.state.clone_operations[0].status = clone_op_status::Failed { "Clone failed" };
    reducer::HandlerCallRecorder recorder;
    auto effects = h.clone();
    ASSERT_EQ(h.state.clone_operations.size(), 1u);
    EXPECT_EQ(h.record().url.view(), "https://example.com/r.git");
    EXPECT_TRUE(std::holds_alternative<clone_op_status::Cloning>(h.record().status));
    ASSERT_FALSE(effects.empty());
    auto const* start = effects[0].get_if<effect::CloneRepo>();
    ASSERT_TRUE(start);
    EXPECT_EQ(start->dest, dest);
    EXPECT_FALSE(start->auth.has_value());
    std::vector<std::string_view> expected { "clone::clone_repo", "open::open_repo_with_mode" };
    EXPECT_EQ(recorder.calls(), expected);
}

TEST(ReducerClone, ProgressLinesAreKeptAndTheirPercentageRead)
{
    Harness h;
    h.clone();
    h.progress("Receiving objects:  45% (45/100)");
    EXPECT_EQ(h.record().percent, 45);
    EXPECT_FALSE(h.record().local_phase);
    h.progress("Resolving deltas: 100 % (3/3), done.");
    EXPECT_EQ(h.record().percent, 100);
    EXPECT_TRUE(h.record().local_phase);

    struct Case {
        char const* line;
        uint8_t percent;
    };
    Case unchanged[] = {
        { "remote: Enumerating objects: 12% of something", 100 }, // not a phase line
        { "Receiving objects: 300% (x)", 100 },                   // not a percentage
        { "Receiving objects: no number here%", 100 },
        { "   \t ", 100 },
    };
    for (auto const& c : unchanged) {
        SCOPED_TRACE(c.line);
        h.progress(c.line);
        EXPECT_EQ(h.record().percent, c.percent);
        EXPECT_TRUE(h.record().local_phase);
    }
    h.progress("Updating files: 255%");
    EXPECT_EQ(h.record().percent, 100);

    // Blank lines are never kept; the newest 80 others are.
    EXPECT_EQ(h.record().progress.size(), 6u);
    for (int i = 0; i < 80; ++i)
        h.progress("line " + std::to_string(i));
    EXPECT_EQ(h.record().progress.size(), 80u);
    EXPECT_EQ(h.record().progress.front(), "line 0");
}

TEST(ReducerClone, AbortIsAskedOnceAndOnlyEndedClonesAreDismissed)
{
    Harness h;
    h.clone();
    h.reduce(Msg(message::DismissClone { dest }));
    EXPECT_EQ(h.state.clone_operations.size(), 1u);
    EXPECT_EQ(h.reduce(Msg(message::AbortCloneRepo { dest })).size(), 1u);
    EXPECT_TRUE(h.reduce(Msg(message::AbortCloneRepo { dest })).empty());
    h.progress("Receiving objects: 10%");
    EXPECT_TRUE(h.record().progress.empty());
    h.reduce(Msg(message::DismissClone { dest }));
    EXPECT_EQ(h.state.clone_operations.size(), 1u);
}

namespace {

EffectList clone_finished(Harness& h, foundation::Result<CommandOutput> result)
{
    return h.reduce(InternalMsg(internal::CloneRepoFinished { "https://example.com/r.git", dest, std::move(result) }));
}

bool has_tab_for_dest(AppState const& state)
{
    return std::ranges::any_of(state.repos, [](RepoState const& repo) { return same_path(repo.path, dest); });
}

}

TEST(ReducerClone, AFailedCloneTakesItsWaitingTabAwayAndSaysWhy)
{
    Harness h;
    h.clone();
    ASSERT_TRUE(has_tab_for_dest(h.state));
    clone_finished(h, std::unexpected(foundation::Error::backend(
                          "git clone https://example.com/r.git failed: fatal: could not read Username for 'https://example.com': terminal prompts disabled")));
    EXPECT_FALSE(has_tab_for_dest(h.state));
    auto const* failed = std::get_if<clone_op_status::Failed>(&h.record().status);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->message,
        "Clone failed:\n\n    git clone https://example.com/r.git\n\n    fatal: could not read Username for 'https://example.com': terminal prompts disabled");
    // The remote wanted a sign-in: the user is told how to give one.
    ASSERT_EQ(h.state.notifications.size(), 1u);
    EXPECT_EQ(h.state.notifications[0].kind, 3);
    EXPECT_FALSE(h.state.auth_prompt.has_value());
}

TEST(ReducerClone, TheOutcomeOfAClone)
{
    struct Case {
        char const* name;
        bool abort_first;
        foundation::Result<CommandOutput> result;
        size_t status_index;
        bool tab_kept;
    };
    auto aborted = foundation::Error::backend("clone aborted");
    Case cases[] = {
        { "succeeded", false, CommandOutput {}, 2, true },
        { "aborted by the user", true, std::unexpected(aborted), 3, false },
        { "stopped for another reason while aborting", true, std::unexpected(foundation::Error::backend("disk full")), 4, false },
        { "reported aborted without an abort", false, std::unexpected(aborted), 4, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.clone();
        if (c.abort_first)
            h.reduce(Msg(message::AbortCloneRepo { dest }));
        uint64_t rev = h.record().progress_rev;
        clone_finished(h, c.result);
        EXPECT_EQ(h.record().status.index(), c.status_index);
        EXPECT_EQ(h.record().progress_rev, rev + 1);
        EXPECT_EQ(has_tab_for_dest(h.state), c.tab_kept);
    }

    // A clone the window has no record of gets one; an abort cannot be told from a failure then.
    Harness unknown;
    clone_finished(unknown, std::unexpected(aborted));
    ASSERT_EQ(unknown.state.clone_operations.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<clone_op_status::Failed>(unknown.record().status));
    EXPECT_EQ(unknown.record().progress_rev, 1u);
}
