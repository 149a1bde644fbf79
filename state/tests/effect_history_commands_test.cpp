// Merges, rebases and history rewriting scheduled as the store schedules
// them, on real repositories: conflicts pause and are aborted or continued,
// planned rebases apply, and after every rewrite the object store is sound
// and the commits the branch had are still reachable from the reflog.

#include "state/tests/command_harness.h"

#include "foundation/auth/staging.h"
#include "test-support/test_repo.h"

#include <gtest/gtest.h>

#include <functional>

using namespace state;
using namespace state::store;
using namespace state::store::test_harness;
using foundation::InteractiveRebaseAction;
using test_support::TestRepo;

namespace {

// "main" and "side" change the same line of conflict.txt after a shared base.
struct Diverged {
    TestRepo repo = TestRepo::init();
    std::string base = repo.commit_file("conflict.txt", "line 1\nshared\nline 3\n", "base");
    std::string side = [&] {
        repo.branch("side");
        repo.checkout("side");
        return repo.commit_file("conflict.txt", "line 1\nside's change\nline 3\n", "change on side");
    }();
    std::string main = [&] {
        repo.checkout("main");
        return repo.commit_file("conflict.txt", "line 1\nmain's change\nline 3\n", "change on main");
    }();

    bool in_progress(char const* marker) { return std::filesystem::exists(repo.path() / ".git" / marker); }
    std::string unmerged() { return repo.git({ "ls-files", "-u" }); }
};

std::string subjects(TestRepo& repo, std::string const& range)
{
    return repo.git({ "log", "--reverse", "--format=%s", range });
}

}

TEST(HistoryCommandJobs, AMergeWithConflictsPausesAndIsAborted)
{
    Diverged d;
    Scheduler scheduler(available_git());
    RepoId id { 1 };
    scheduler.add_open_repo(id, d.repo.path());

    FinishedCommand merge = run_command(scheduler, Effect(effect::MergeRef { id, "side" }));
    EXPECT_EQ(merge.started.label, "Merge");
    EXPECT_EQ(merge.started.context, std::optional<std::string>("side → current branch"));
    EXPECT_EQ(merge.outcome, GitOperationOuterOutcome::Failed);
    EXPECT_EQ(merge.command.debug_text(), RepoCommandKind(repo_command::MergeRef { "side" }).debug_text());
    ASSERT_NE(merge.result.error().git_failure(), nullptr) << merge.error_text();
    EXPECT_NE(merge.result.error().git_failure()->stdout_bytes.find("CONFLICT"), std::string::npos) << merge.error_text();
    EXPECT_TRUE(d.in_progress("MERGE_HEAD"));
    EXPECT_NE(d.unmerged(), "");

    FinishedCommand abort = run_command(scheduler, Effect(effect::MergeAbort { id }));
    EXPECT_EQ(abort.started.label, "Abort merge");
    ASSERT_EQ(abort.outcome, GitOperationOuterOutcome::Succeeded) << abort.error_text();
    EXPECT_FALSE(d.in_progress("MERGE_HEAD"));
    EXPECT_EQ(d.repo.head(), d.main);
    EXPECT_EQ(d.repo.git({ "status", "--porcelain" }), "");

    // A fast-forward that is not possible fails and does not fall back to a merge.
    FinishedCommand fast_forward = run_command(scheduler, Effect(effect::MergeFastForward { id, "side" }));
    EXPECT_EQ(fast_forward.started.label, "Fast-forward");
    EXPECT_EQ(fast_forward.outcome, GitOperationOuterOutcome::Failed);
    EXPECT_FALSE(d.in_progress("MERGE_HEAD"));
    EXPECT_EQ(d.repo.head(), d.main);
    expect_history_kept(d.repo, { d.base, d.side, d.main });
}

TEST(HistoryCommandJobs, ACherryPickConflictPausesAndContinues)
{
    Diverged d;
    Scheduler scheduler(available_git());
    RepoId id { 1 };
    scheduler.add_open_repo(id, d.repo.path());

    FinishedCommand pick = run_command(scheduler, Effect(effect::CherryPickCommit { id, CommitId(d.side), true, std::nullopt, "change on side" }));
    EXPECT_EQ(pick.started.label, "Cherry-pick");
    EXPECT_EQ(pick.started.context, std::optional<std::string>("change on side"));
    EXPECT_EQ(pick.outcome, GitOperationOuterOutcome::Failed);
    EXPECT_EQ(pick.command.debug_text(), RepoCommandKind(repo_command::CherryPick { CommitId(d.side), true, std::nullopt, "change on side" }).debug_text());
    EXPECT_TRUE(d.in_progress("CHERRY_PICK_HEAD"));

    FinishedCommand theirs = run_command(scheduler, Effect(effect::CheckoutConflictSide { id, "conflict.txt", ConflictSide::Theirs }));
    EXPECT_EQ(theirs.started.label, "Resolve conflict");
    EXPECT_EQ(theirs.started.context, std::optional<std::string>("conflict.txt · theirs"));
    ASSERT_EQ(theirs.outcome, GitOperationOuterOutcome::Succeeded) << theirs.error_text();
    EXPECT_EQ(d.unmerged(), "");
    EXPECT_EQ(d.repo.read("conflict.txt"), "line 1\nside's change\nline 3\n");

    // Continuing commits, so it may ask for a signing passphrase: the credential is staged for it and cleared after.
    StagedGitAuth auth { foundation::auth::GitAuthKind::Passphrase, std::nullopt, "phrase", std::nullopt };
    FinishedCommand resumed = run_command(scheduler, Effect(effect::RebaseContinue { id, auth }));
    EXPECT_EQ(resumed.started.label, "Rebase");
    ASSERT_EQ(resumed.outcome, GitOperationOuterOutcome::Succeeded) << resumed.error_text();
    EXPECT_EQ(resumed.command.debug_text(), RepoCommandKind(repo_command::RebaseContinue {}).debug_text());
    EXPECT_FALSE(d.in_progress("CHERRY_PICK_HEAD"));
    EXPECT_EQ(subjects(d.repo, d.base + "..HEAD"), "change on main\nchange on side\n");
    EXPECT_EQ(d.repo.rev_parse("HEAD~1"), d.main);
    {
        auto& slot = foundation::auth::staging::staged();
        std::lock_guard guard(slot.lock);
        EXPECT_FALSE(slot.pending.has_value());
    }
    expect_history_kept(d.repo, { d.base, d.side, d.main });
}

TEST(HistoryCommandJobs, AnInteractiveRebasePlanIsApplied)
{
    TestRepo repo = TestRepo::init();
    std::string base = repo.commit_file("base.txt", "base\n", "base");
    std::vector<std::string> originals = { base };
    for (char const* name : { "one", "two", "three", "four", "five" })
        originals.push_back(repo.commit_file(std::string(name) + ".txt", std::string(name) + "\n", name));
    Scheduler scheduler(available_git());
    RepoId id { 1 };
    scheduler.add_open_repo(id, repo.path());

    std::vector<InteractiveRebaseEntry> plan = MUST(scheduler.handles.at(id)->list_commits_for_interactive_rebase(base));
    ASSERT_EQ(plan.size(), 5u);
    // one reworded, with two squashed into it under that message; three dropped; five moved before four.
    plan[0].action = InteractiveRebaseAction::Reword;
    plan[0].new_message = "one and two";
    plan[1].action = InteractiveRebaseAction::Squash;
    plan[2].action = InteractiveRebaseAction::Drop;
    std::swap(plan[3], plan[4]);

    FinishedCommand rebase = run_command(scheduler, Effect(effect::InteractiveRebase { id, base, plan, true }));
    EXPECT_EQ(rebase.started.label, "Rebase");
    ASSERT_EQ(rebase.outcome, GitOperationOuterOutcome::Succeeded) << rebase.error_text();
    // The kind names the base, not the plan.
    EXPECT_EQ(rebase.command.debug_text(), RepoCommandKind(repo_command::InteractiveRebase { base, true }).debug_text());
    EXPECT_EQ(subjects(repo, base + "..HEAD"), "one and two\nfive\nfour\n");
    EXPECT_FALSE(std::filesystem::exists(repo.path() / "three.txt"));
    EXPECT_EQ(repo.git({ "status", "--porcelain" }), "");
    expect_history_kept(repo, originals);

    // The old plan no longer matches the branch.
    FinishedCommand stale = run_command(scheduler, Effect(effect::InteractiveRebase { id, base, plan, true }));
    EXPECT_EQ(stale.outcome, GitOperationOuterOutcome::Failed);
    EXPECT_EQ(stale.error_text(), "interactive rebase aborted: the branch changed since the rebase was set up; reload the setup and try again");
}

TEST(HistoryCommandJobs, EachCommandMovesTheBranchAsGitWould)
{
    struct Case {
        char const* name;
        std::function<Effect(Diverged&)> effect;
        char const* label;
        std::optional<std::string> error; // the error's text; none for success
        std::function<void(Diverged&)> check;
    };
    RepoId id { 1 };
    Case const cases[] = {
        { "merge commit",
            [&](Diverged& d) {
                d.repo.git({ "reset", "-q", "--hard", d.base });
                return Effect(effect::MergeNoFastForward { id, "side" });
            },
            "Merge", {},
            [](Diverged& d) {
                EXPECT_EQ(d.repo.rev_parse("HEAD^1"), d.base);
                EXPECT_EQ(d.repo.rev_parse("HEAD^2"), d.side);
            } },
        { "merge that conflicts", [&](Diverged&) { return Effect(effect::MergeNoFastForward { id, "side" }); }, "Merge", "",
            [](Diverged& d) { EXPECT_TRUE(d.in_progress("MERGE_HEAD")); } },
        { "fast-forward", [&](Diverged& d) { d.repo.git({ "reset", "-q", "--hard", d.base }); return Effect(effect::MergeFastForward { id, "side" }); },
            "Fast-forward", {}, [](Diverged& d) { EXPECT_EQ(d.repo.head(), d.side); } },
        { "merge a reference as given", [&](Diverged&) { return Effect(effect::MergeRef { id, "-side" }); }, "Merge",
            "invalid reference: values starting with '-' are not allowed", {} },
        { "squash merge", [&](Diverged& d) { d.repo.git({ "reset", "-q", "--hard", d.base }); return Effect(effect::SquashRef { id, "side" }); },
            "Squash", {},
            [](Diverged& d) {
                EXPECT_EQ(d.repo.head(), d.base);
                EXPECT_EQ(d.repo.git({ "diff", "--cached", "--name-only" }), "conflict.txt\n");
            } },
        { "rebase onto main", [&](Diverged& d) { d.repo.checkout("side"); return Effect(effect::Rebase { id, "main" }); }, "Rebase", "",
            [](Diverged& d) { EXPECT_TRUE(d.in_progress("rebase-merge") || d.in_progress("rebase-apply")); } },
        { "rebase then abort",
            [&](Diverged& d) {
                d.repo.checkout("side");
                d.repo.try_git({ "rebase", "main" });
                return Effect(effect::RebaseAbort { id });
            },
            "Rebase", {},
            [](Diverged& d) {
                EXPECT_FALSE(d.in_progress("rebase-merge"));
                EXPECT_EQ(d.repo.head(), d.side);
            } },
        { "hard reset", [&](Diverged& d) { return Effect(effect::Reset { id, d.base, ResetMode::Hard }); }, "Reset", {},
            [](Diverged& d) {
                EXPECT_EQ(d.repo.head(), d.base);
                EXPECT_EQ(d.repo.read("conflict.txt"), "line 1\nshared\nline 3\n");
            } },
        { "soft reset", [&](Diverged& d) { return Effect(effect::Reset { id, d.base, ResetMode::Soft }); }, "Reset", {},
            [](Diverged& d) { EXPECT_EQ(d.repo.git({ "diff", "--cached", "--name-only" }), "conflict.txt\n"); } },
        { "reword the head", [&](Diverged& d) { return Effect(effect::RewordCommit { id, CommitId(d.main), "main, reworded\n" }); }, "Reword", {},
            [](Diverged& d) { EXPECT_EQ(subjects(d.repo, d.base + "..HEAD"), "main, reworded\n"); } },
        { "reword an older commit",
            [&](Diverged& d) {
                d.repo.commit_file("later.txt", "later\n", "later");
                return Effect(effect::RewordCommit { id, CommitId(d.main), "main, reworded\n" });
            },
            "Reword", {}, [](Diverged& d) { EXPECT_EQ(subjects(d.repo, d.base + "..HEAD"), "main, reworded\nlater\n"); } },
        { "squash commits",
            [&](Diverged& d) {
                std::string head = d.repo.commit_file("later.txt", "later\n", "later");
                return Effect(effect::SquashCommits { id, CommitId(d.main), CommitId(head), "together", 2 });
            },
            "Squash", {},
            [](Diverged& d) {
                EXPECT_EQ(subjects(d.repo, d.base + "..HEAD"), "together\n");
                EXPECT_EQ(d.repo.read("later.txt"), "later\n");
            } },
        { "squash after the head moved", [&](Diverged& d) { return Effect(effect::SquashCommits { id, CommitId(d.base), CommitId(d.side), "together", 2 }); },
            "Squash", "squash aborted: HEAD moved since the squash was prepared", {} },
        { "cherry-pick without committing",
            [&](Diverged& d) {
                d.repo.git({ "reset", "-q", "--hard", d.base });
                return Effect(effect::CherryPickCommit { id, CommitId(d.side), false, std::nullopt, "" });
            },
            "Cherry-pick", {},
            [](Diverged& d) {
                EXPECT_EQ(d.repo.head(), d.base);
                EXPECT_EQ(d.repo.git({ "diff", "--cached", "--name-only" }), "conflict.txt\n");
            } },
        { "planned cherry-pick",
            [&](Diverged& d) {
                d.repo.git({ "reset", "-q", "--hard", d.base });
                InteractiveRebaseEntry entry { InteractiveRebaseAction::Pick, d.side, "change on side", "change on side\n", std::nullopt };
                return Effect(effect::InteractiveCherryPick { id, { entry } });
            },
            "Cherry-pick", {}, [](Diverged& d) { EXPECT_EQ(subjects(d.repo, d.base + "..HEAD"), "change on side\n"); } },
        { "planned cherry-pick of nothing", [&](Diverged&) { return Effect(effect::InteractiveCherryPick { id, {} }); }, "Cherry-pick",
            "cherry-pick: no commits selected", {} },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Diverged d;
        Scheduler scheduler(available_git());
        scheduler.add_open_repo(id, d.repo.path());
        std::vector<std::string> originals = { d.base, d.side, d.main };
        Effect effect = c.effect(d);
        originals.push_back(d.repo.head());
        FinishedCommand run = run_command(scheduler, std::move(effect));
        EXPECT_EQ(run.started.label, c.label);
        if (!c.error) {
            ASSERT_EQ(run.outcome, GitOperationOuterOutcome::Succeeded) << run.error_text();
        } else {
            // An empty text stands for a stop at conflicts, whose text is git's own.
            EXPECT_EQ(run.outcome, GitOperationOuterOutcome::Failed);
            if (!c.error->empty()) {
                EXPECT_EQ(run.error_text(), *c.error);
            }
        }
        if (c.check)
            c.check(d);
        expect_history_kept(d.repo, originals);
    }
}
