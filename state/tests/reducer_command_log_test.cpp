// The command log's entries: the summary of each finished command, the
// failure summary with git's command line, and the bound of 200 entries.

#include "state/reducer/command_log.h"

#include <gtest/gtest.h>

using namespace state;
using reducer::command_log::push_command_log;

namespace {

CommandOutput output(std::string command, std::string out = {}, std::string err = {}, std::optional<int32_t> exit_code = std::nullopt)
{
    return CommandOutput { std::move(command), std::move(out), std::move(err), exit_code };
}

RepoState repo()
{
    return RepoState::new_opening(RepoId { 1 }, "/nonexistent/r");
}

}

TEST(ReducerCommandLog, EachFinishedCommandIsSummedUpInOneLine)
{
    struct Case {
        RepoCommandKind command;
        CommandOutput output;
        char const* summary;
    };
    Case cases[] = {
        { repo_command::FetchAll {}, output("git fetch --all", "", " \n"), "Fetch: Already up to date" },
        { repo_command::FetchAll {}, output("git fetch --all", "", "From x\n"), "Fetch: Synchronized" },
        { repo_command::Pull { PullMode {} }, output("git pull", "Updating 1..2\n"), "Pull: Fast-forwarded" },
        { repo_command::Pull { PullMode {} }, output("git pull"), "Pull: Completed" },
        { repo_command::Push {}, output("git push", "", "Everything up-to-date\n"), "Push: Everything up-to-date" },
        { repo_command::MergeFastForward { "main" }, output("git merge --ff-only main"), "Fast-forward main: Fast-forwarded" },
        { repo_command::RebaseContinue {}, output("  git cherry-pick --continue"), "Cherry-pick: Continued" },
        { repo_command::RebaseContinue {}, output("git rebase --continue", "", "", 1), "Rebase: Paused at the next conflict" },
        { repo_command::CherryPick { CommitId("0123456789abcdef"), true, std::nullopt, "  Fix the thing \nbody" }, output("git cherry-pick"),
            "Cherry-picked 0123456: Fix the thing" },
        { repo_command::DeleteRemoteBranches { "origin", { "a" } }, output("git push"), "1 remote branch on origin: Deleted" },
        { repo_command::Reset { ResetMode::Hard, "HEAD~1" }, output("git reset"), "Reset (--hard) HEAD~1: Completed" },
        { repo_command::AppendGitignorePatterns { { "*.o", "*.a" } }, output(""), "Added 2 patterns to .gitignore" },
        { repo_command::AppendGitignorePatterns { { "*.o" } }, output("", "Already present; nothing to add\n"), "Already in .gitignore; nothing added" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.summary);
        RepoState r = repo();
        push_command_log(r, true, c.command, c.output, std::nullopt);
        ASSERT_EQ(r.command_log.size(), 1u);
        EXPECT_EQ(r.command_log[0].summary, c.summary);
        EXPECT_EQ(r.command_log[0].command, c.output.command);
        EXPECT_TRUE(r.command_log[0].ok);
    }
}

TEST(ReducerCommandLog, AFailureShowsGitsCommandLineOrTheErrorText)
{
    RepoState r = repo();
    foundation::GitFailure failure;
    failure.command = "git push origin main";
    failure.detail = "rejected";
    push_command_log(r, false, repo_command::Push {}, CommandOutput {}, foundation::Error::git(failure));
    EXPECT_EQ(r.command_log[0].command, "git push origin main");
    EXPECT_EQ(r.command_log[0].summary, "Push failed:\n\n    git push origin main\n\n    rejected");
    EXPECT_EQ(r.command_log[0].stderr_text, "git push origin main failed: rejected");
    EXPECT_FALSE(r.command_log[0].ok);

    push_command_log(r, false, repo_command::AddRemote { "o", "u" }, CommandOutput {}, foundation::Error::backend("remote o already exists"));
    EXPECT_EQ(r.command_log[1].command, "Remote");
    EXPECT_EQ(r.command_log[1].summary, "Remote failed:\n\nremote o already exists");

    push_command_log(r, false, repo_command::StageHunk {}, CommandOutput {}, std::nullopt);
    EXPECT_EQ(r.command_log[2].summary, "Hunk failed");
    EXPECT_FALSE(r.command_log[2].notable);
    EXPECT_TRUE(r.command_log[1].notable);
}

TEST(ReducerCommandLog, TheLogKeepsItsNewest200Entries)
{
    RepoState r = repo();
    for (int i = 1; i <= 201; ++i)
        reducer::command_log::push_action_log(r, true, "Commit", std::to_string(i), std::nullopt);
    ASSERT_EQ(r.command_log.size(), 200u);
    EXPECT_EQ(r.command_log.front().summary, "2");
    EXPECT_EQ(r.command_log.back().summary, "201");
}
