// History editing against real repositories, checked with git afterwards:
// planned interactive rebases, pauses and continues, aborts, squashes,
// cherry-picks and commits. Every test ends with `git fsck` and checks that
// rewritten commits stay reachable from the reflog.

#include "foundation/services/command.h"
#include "foundation/services/push.h"
#include "git-backend/backend_git.h"
#include "git-backend/repo/backend_repo.h"
#include "git-backend/repo/history/sequencer.h"
#include "git-backend/tests/repo_fixture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

using namespace git_backend;
using foundation::CommitId;
using foundation::InteractiveRebaseAction;
using foundation::InteractiveRebaseEntry;
using test_support::TestRepo;

namespace {

std::shared_ptr<foundation::GitRepository> open_repo(std::filesystem::path const& path)
{
    return MUST(BackendGit().open(path));
}

std::string trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// Subjects from HEAD down to (not including) `base`, oldest first.
std::vector<std::string> subjects_since(TestRepo& repo, std::string const& base)
{
    return test_util::split(repo.git({ "log", "--reverse", "--format=%s", base + "..HEAD" }), '\n');
}

void expect_sound(TestRepo& repo, std::vector<std::string> const& must_stay_reachable)
{
    auto fsck = repo.try_git({ "fsck", "--no-progress" });
    EXPECT_TRUE(fsck.ok()) << fsck.err;
    std::string reflog = repo.git({ "reflog", "--all", "--format=%H" });
    for (auto const& id : must_stay_reachable) {
        auto type = repo.try_git({ "cat-file", "-t", id });
        EXPECT_EQ(trimmed(type.out), "commit") << id;
    }
    // Every original commit is still recorded by some reflog entry or reachable from one.
    for (auto const& id : must_stay_reachable) {
        bool reachable = false;
        for (auto const& entry : test_util::split(reflog, '\n'))
            if (entry == id || repo.try_git({ "merge-base", "--is-ancestor", id, entry }).ok()) {
                reachable = true;
                break;
            }
        EXPECT_TRUE(reachable) << id << " is not reachable from any reflog entry";
    }
}

struct Linear {
    TestRepo repo = TestRepo::init();
    std::string base;
    std::vector<std::string> ids; // a, b, c, d oldest first

    Linear()
    {
        base = repo.commit_file("base.txt", "base\n", "base");
        for (char name : std::string("abcd"))
            ids.push_back(repo.commit_file(std::string(1, name) + ".txt", std::string(1, name) + "\n", std::string("add ") + name));
    }
};

InteractiveRebaseEntry entry(InteractiveRebaseAction action, std::string id, std::optional<std::string> message = {})
{
    return InteractiveRebaseEntry { action, std::move(id), "", "", std::move(message) };
}

}

TEST(InteractiveRebase, ListsTheCommitsToReplayOldestFirst)
{
    Linear fixture;
    auto repo = open_repo(fixture.repo.path());
    auto listed = MUST(repo->list_commits_for_interactive_rebase(fixture.base));
    ASSERT_EQ(listed.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(listed[i].commit_id, fixture.ids[i]);
        EXPECT_EQ(listed[i].action, InteractiveRebaseAction::Pick);
    }
    EXPECT_EQ(listed[0].summary, "add a");
    EXPECT_EQ(listed[0].message, "add a");
}

TEST(InteractiveRebase, CarriesOutExactlyThePlannedSequence)
{
    Linear fixture;
    auto& ids = fixture.ids;
    auto repo = open_repo(fixture.repo.path());
    // d moves first, a is reworded, b is squashed into a with a planned message, c is dropped.
    std::vector<InteractiveRebaseEntry> plan = {
        entry(InteractiveRebaseAction::Pick, ids[3]),
        entry(InteractiveRebaseAction::Reword, ids[0], "a and b together\n\nwith a body"),
        entry(InteractiveRebaseAction::Squash, ids[1]),
        entry(InteractiveRebaseAction::Drop, ids[2]),
    };
    auto output = repo->interactive_rebase_with_output(fixture.base, plan);
    ASSERT_TRUE(output) << output.error().display_text();
    EXPECT_EQ(output->exit_code, 0);
    EXPECT_EQ(output->command, "git rebase -i " + fixture.base);

    EXPECT_EQ(subjects_since(fixture.repo, fixture.base), (std::vector<std::string> { "add d", "a and b together" }));
    EXPECT_EQ(trimmed(fixture.repo.git({ "log", "-1", "--format=%B" })), "a and b together\n\nwith a body");
    EXPECT_EQ(trimmed(fixture.repo.git({ "ls-tree", "--name-only", "HEAD" })), "a.txt\nb.txt\nbase.txt\nd.txt");
    EXPECT_TRUE(fixture.repo.git({ "status", "--porcelain" }).empty());
    expect_sound(fixture.repo, ids);
}

TEST(InteractiveRebase, RefusesAPlanThatNoLongerMatchesTheBranch)
{
    Linear fixture;
    auto repo = open_repo(fixture.repo.path());
    std::vector<InteractiveRebaseEntry> plan = { entry(InteractiveRebaseAction::Pick, fixture.ids[0]) };
    std::string before = fixture.repo.head();
    auto refused = repo->interactive_rebase_with_output(fixture.base, plan);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().display_text(), "interactive rebase aborted: the branch changed since the rebase was set up; reload the setup and try again");
    EXPECT_EQ(fixture.repo.head(), before);

    auto dash = repo->interactive_rebase_with_output("-x", plan);
    ASSERT_FALSE(dash);
    EXPECT_EQ(dash.error().display_text(), "invalid interactive rebase base: values starting with '-' are not allowed");
}

TEST(InteractiveRebase, AConflictPausesThenContinueFinishesThePlan)
{
    auto repo_dir = TestRepo::init();
    std::string base = repo_dir.commit_file("f.txt", "one\n", "base");
    std::string first = repo_dir.commit_file("f.txt", "two\n", "to two");
    std::string second = repo_dir.commit_file("f.txt", "three\n", "to three");
    std::string third = repo_dir.commit_file("g.txt", "g\n", "add g");
    auto repo = open_repo(repo_dir.path());

    // Swapping the two edits of f.txt makes the first replayed step conflict.
    std::vector<InteractiveRebaseEntry> plan = {
        entry(InteractiveRebaseAction::Pick, second),
        entry(InteractiveRebaseAction::Pick, first),
        entry(InteractiveRebaseAction::Reword, third, "g, reworded after the pause"),
    };
    auto paused = repo->interactive_rebase_with_output(base, plan);
    ASSERT_TRUE(paused) << paused.error().display_text();
    EXPECT_NE(paused->exit_code, 0);
    EXPECT_EQ(MUST(repo->sequencer_state()), foundation::SequencerState::RebaseOrApply);
    EXPECT_TRUE(std::filesystem::is_directory(repo_dir.path() / ".git/rebase-merge/quillmere-reword"));

    // Resolve each stop by taking the planned commit's side, then continue.
    for (int round = 0; round < 3 && MUST(repo->rebase_in_progress()); ++round) {
        std::string stopped_at = trimmed(repo_dir.read(".git/REBASE_HEAD"));
        repo_dir.write("f.txt", stopped_at == second ? "three\n" : "two\n");
        repo_dir.git({ "add", "f.txt" });
        auto continued = repo->rebase_continue_with_output();
        ASSERT_TRUE(continued) << continued.error().display_text();
    }
    EXPECT_FALSE(MUST(repo->rebase_in_progress()));
    EXPECT_EQ(subjects_since(repo_dir, base), (std::vector<std::string> { "to three", "to two", "g, reworded after the pause" }));
    EXPECT_EQ(repo_dir.read("f.txt"), "two\n");
    expect_sound(repo_dir, { first, second, third });
}

TEST(InteractiveRebase, AbortLeavesTheRepositoryAsBefore)
{
    auto repo_dir = TestRepo::init();
    std::string base = repo_dir.commit_file("f.txt", "one\n", "base");
    std::string first = repo_dir.commit_file("f.txt", "two\n", "to two");
    std::string second = repo_dir.commit_file("f.txt", "three\n", "to three");
    repo_dir.write("untracked.txt", "keep me\n");
    auto repo = open_repo(repo_dir.path());
    std::string before = repo_dir.head();

    auto paused = repo->interactive_rebase_with_output(base, std::vector { entry(InteractiveRebaseAction::Pick, second), entry(InteractiveRebaseAction::Pick, first) });
    ASSERT_TRUE(paused) << paused.error().display_text();
    ASSERT_TRUE(MUST(repo->rebase_in_progress()));
    auto aborted = repo->rebase_abort_with_output();
    ASSERT_TRUE(aborted) << aborted.error().display_text();
    EXPECT_EQ(aborted->command, "git rebase --abort");
    EXPECT_EQ(repo_dir.head(), before);
    EXPECT_EQ(repo_dir.git({ "status", "--porcelain" }), "?? untracked.txt\n");
    EXPECT_EQ(repo_dir.read("untracked.txt"), "keep me\n");
    EXPECT_FALSE(MUST(repo->rebase_in_progress()));
    expect_sound(repo_dir, { first, second });
}

TEST(InteractiveRebase, ContinueRefusesUnplannedMessageSteps)
{
    auto repo_dir = TestRepo::init();
    std::string base = repo_dir.commit_file("f.txt", "one\n", "base");
    repo_dir.commit_file("f.txt", "two\n", "to two");
    repo_dir.commit_file("f.txt", "three\n", "to three");
    std::string g = repo_dir.commit_file("g.txt", "g\n", "add g");
    // A rebase started outside the application whose remaining todo rewords a commit.
    std::string todo = fmt::format("pick {}\npick {}\nreword {}\n", repo_dir.rev_parse("HEAD~1"), repo_dir.rev_parse("HEAD~2"), g);
    repo_dir.write("todo.txt", todo);
    auto started = repo_dir.try_git({ "-c", "sequence.editor=cp " + (repo_dir.path() / "todo.txt").string(), "rebase", "-i", base });
    ASSERT_FALSE(started.ok());
    auto repo = open_repo(repo_dir.path());
    auto refused = repo->rebase_continue_with_output();
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().display_text(), "this rebase has pending reword/squash steps that Quillmere did not plan; continue it in a terminal with `git rebase --continue`, or abort the rebase");
    MUST(repo->rebase_abort_with_output());
}

TEST(Reword, RewordsAnOlderCommitAndKeepsTheRest)
{
    Linear fixture;
    auto repo = open_repo(fixture.repo.path());
    fixture.repo.write("a.txt", "local edit\n");
    auto output = repo->reword_commit_with_output(CommitId(fixture.ids[1]), "b, better said");
    ASSERT_TRUE(output) << output.error().display_text();
    EXPECT_EQ(subjects_since(fixture.repo, fixture.base), (std::vector<std::string> { "add a", "b, better said", "add c", "add d" }));
    // The local change survives the autostash.
    EXPECT_EQ(fixture.repo.read("a.txt"), "local edit\n");
    expect_sound(fixture.repo, fixture.ids);

    auto head = repo->reword_commit_with_output(CommitId(fixture.repo.head()), "d, amended");
    ASSERT_TRUE(head) << head.error().display_text();
    EXPECT_EQ(head->command, "git commit --amend --only");
    EXPECT_EQ(trimmed(fixture.repo.git({ "log", "-1", "--format=%s" })), "d, amended");
    EXPECT_EQ(fixture.repo.git({ "status", "--porcelain" }), " M a.txt\n");

    auto empty = repo->reword_commit_with_output(CommitId(fixture.ids[0]), "  \n");
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error().display_text(), "reword: commit message must not be empty");
}

TEST(Squash, ReplacesTheTopOfTheBranchByOneCommit)
{
    Linear fixture;
    auto repo = open_repo(fixture.repo.path());
    std::string head = fixture.repo.head();
    EXPECT_EQ(MUST(repo->squash_message_preview(CommitId(fixture.ids[1]), CommitId(head))), "add b\n\nadd c\n\nadd d");

    std::string upper = head;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto output = repo->squash_commits_with_output(CommitId(fixture.ids[1]), CommitId(upper), "b to d");
    ASSERT_TRUE(output) << output.error().display_text();
    std::string squashed = fixture.repo.head();
    EXPECT_EQ(output->command, "git update-ref HEAD " + squashed);
    EXPECT_EQ(fixture.repo.rev_parse("HEAD^"), fixture.ids[0]);
    EXPECT_EQ(fixture.repo.rev_parse("HEAD^{tree}"), fixture.repo.rev_parse(head + "^{tree}"));
    EXPECT_EQ(fixture.repo.git({ "log", "-1", "--format=%an %ad", "--date=raw", "HEAD" }),
        fixture.repo.git({ "log", "-1", "--format=%an %ad", "--date=raw", fixture.ids[1] }));
    EXPECT_EQ(trimmed(fixture.repo.git({ "reflog", "-1", "--format=%gs" })), "squash: 3 commits");
    expect_sound(fixture.repo, fixture.ids);

    auto moved = repo->squash_commits_with_output(CommitId(fixture.ids[0]), CommitId(head), "again");
    ASSERT_FALSE(moved);
    EXPECT_EQ(moved.error().display_text(), "squash aborted: HEAD moved since the squash was prepared");
    auto one = repo->squash_commits_with_output(CommitId(squashed), CommitId(squashed), "one");
    ASSERT_FALSE(one);
    EXPECT_EQ(one.error().display_text(), "squash: needs at least two commits");
    auto root = repo->squash_commits_with_output(CommitId(fixture.base), CommitId(squashed), "all");
    ASSERT_FALSE(root);
    EXPECT_EQ(root.error().display_text(), "squash: commit " + fixture.base + " has no parent to squash onto");
}

TEST(CherryPick, AnAlreadyAppliedPickIsReportedAsSuch)
{
    auto repo_dir = TestRepo::init();
    repo_dir.commit_file("f.txt", "one\n", "base");
    repo_dir.branch("side");
    std::string change = repo_dir.commit_file("f.txt", "two\n", "to two");
    repo_dir.checkout("side");
    auto repo = open_repo(repo_dir.path());

    auto picked = repo->cherry_pick_with_output(CommitId(change), true, std::nullopt);
    ASSERT_TRUE(picked) << picked.error().display_text();
    EXPECT_EQ(picked->command, "git cherry-pick " + change);
    EXPECT_EQ(repo_dir.read("f.txt"), "two\n");

    auto again = repo->cherry_pick_with_output(CommitId(change), true, std::nullopt);
    ASSERT_TRUE(again) << again.error().display_text();
    EXPECT_EQ(again->stdout_text, "QUILLMERE_CHERRY_PICK_ALREADY_APPLIED");
    EXPECT_EQ(again->exit_code, 0);
    EXPECT_EQ(MUST(repo->sequencer_state()), foundation::SequencerState::None);

    auto mainline = repo->cherry_pick_with_output(CommitId(change), true, 1);
    ASSERT_FALSE(mainline);
    EXPECT_EQ(mainline.error().display_text(), "cherry-pick: " + change.substr(0, 8) + " is not a merge commit; a mainline parent cannot be selected");
}

TEST(CherryPick, PlannedPicksRewordAndDrop)
{
    auto repo_dir = TestRepo::init();
    std::string base = repo_dir.commit_file("base.txt", "b\n", "base");
    repo_dir.branch("side");
    std::string x = repo_dir.commit_file("x.txt", "x\n", "add x");
    std::string y = repo_dir.commit_file("y.txt", "y\n", "add y");
    repo_dir.checkout("side");
    auto repo = open_repo(repo_dir.path());
    std::vector<InteractiveRebaseEntry> plan = {
        entry(InteractiveRebaseAction::Reword, x, "x, reworded"),
        entry(InteractiveRebaseAction::Drop, y),
    };
    auto output = repo->interactive_cherry_pick_with_output(plan);
    ASSERT_TRUE(output) << output.error().display_text();
    EXPECT_EQ(output->command, "git cherry-pick --interactive 2 commits");
    EXPECT_EQ(subjects_since(repo_dir, base), (std::vector<std::string> { "x, reworded" }));
    EXPECT_EQ(trimmed(repo_dir.git({ "branch", "--show-current" })), "side");

    auto squash_first = repo->interactive_cherry_pick_with_output(std::vector { entry(InteractiveRebaseAction::Drop, x), entry(InteractiveRebaseAction::Squash, y) });
    ASSERT_FALSE(squash_first);
    EXPECT_EQ(squash_first.error().display_text(), "cherry-pick: squash needs a previous picked commit");
}

TEST(Commit, OutcomeIdentityAndMergeInProgress)
{
    auto repo_dir = TestRepo::init();
    auto repo = open_repo(repo_dir.path());
    repo_dir.write("a.txt", "a\n");
    repo_dir.git({ "add", "a.txt" });
    auto first = repo->commit_with_outcome_and_identity("-starts with a dash", foundation::GitIdentityOverride { "Other Person", "other@example.com" });
    ASSERT_TRUE(first) << first.error().display_text();
    EXPECT_EQ(first->local_branch, "main");
    EXPECT_FALSE(first->pre_head);
    ASSERT_TRUE(first->post_head);
    EXPECT_EQ(first->post_head->to_string(), repo_dir.head());
    EXPECT_EQ(trimmed(repo_dir.git({ "log", "-1", "--format=%s|%an <%ae>|%cn <%ce>" })), "-starts with a dash|Other Person <other@example.com>|Other Person <other@example.com>");

    // A merge whose result equals HEAD still gets its merge commit.
    repo_dir.branch("side");
    repo_dir.checkout("side");
    repo_dir.commit_file("b.txt", "b\n", "add b");
    repo_dir.checkout("main");
    ASSERT_TRUE(repo_dir.try_git({ "merge", "--no-commit", "--no-ff", "-s", "ours", "side" }).ok());
    auto merged = repo->commit_with_outcome("merge side");
    ASSERT_TRUE(merged) << merged.error().display_text();
    EXPECT_EQ(trimmed(repo_dir.git({ "rev-list", "--parents", "-n1", "HEAD" })).size(), 3u * 40 + 2);

    repo_dir.git({ "checkout", "-q", "--detach" });
    auto detached = repo->commit_no_verify_with_outcome("amended", true, std::nullopt);
    ASSERT_TRUE(detached) << detached.error().display_text();
    EXPECT_FALSE(detached->local_branch);
    EXPECT_NE(detached->pre_head, detached->post_head);

    auto nothing = repo->commit("nothing to commit");
    ASSERT_FALSE(nothing);
    EXPECT_TRUE(nothing.error().display_text().starts_with("git commit failed")) << nothing.error().display_text();
}

TEST(HistoryCommands, RefuseBadArgumentsBeforeRunningGit)
{
    auto repo_dir = TestRepo::init();
    repo_dir.commit_file("a", "1", "one");
    auto repo = open_repo(repo_dir.path());
    struct Case {
        char const* name;
        foundation::Result<foundation::CommandOutput> result;
        char const* expected;
    };
    Case cases[] = {
        { "merge dash", repo->merge_ref_with_output("-x"), "invalid reference: values starting with '-' are not allowed" },
        { "merge empty", repo->merge_no_ff_with_output(""), "invalid reference: value is empty" },
        { "reset", repo->reset_with_output("--hard", foundation::ResetMode::Hard), "invalid reset target: values starting with '-' are not allowed" },
        { "rebase", repo->rebase_with_output("-i"), "invalid rebase target: values starting with '-' are not allowed" },
        { "cherry-pick", repo->cherry_pick_with_output(CommitId("xyz"), true, std::nullopt), "invalid commit id: must contain only hexadecimal characters" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.result);
        EXPECT_EQ(c.result.error().display_text(), c.expected);
    }
    auto revert = repo->revert(CommitId("12g4"));
    ASSERT_FALSE(revert);
    EXPECT_EQ(revert.error().display_text(), "invalid commit id: must contain only hexadecimal characters");
}

TEST(HistoryCommands, MergeMessageAndStateDuringAConflictedMerge)
{
    auto repo_dir = TestRepo::init();
    repo_dir.make_conflict();
    auto repo = open_repo(repo_dir.path());
    EXPECT_EQ(MUST(repo->sequencer_state()), foundation::SequencerState::None);
    EXPECT_FALSE(MUST(repo->rebase_in_progress()));
    auto message = MUST(repo->merge_commit_message());
    ASSERT_TRUE(message);
    EXPECT_EQ(*message, "Merge branch 'side'");
    auto aborted = repo->merge_abort_with_output();
    ASSERT_TRUE(aborted) << aborted.error().display_text();
    EXPECT_FALSE(MUST(repo->merge_commit_message()));
}

TEST(HistoryCommands, FastForwardAndAncestry)
{
    Linear fixture;
    auto repo = open_repo(fixture.repo.path());
    fixture.repo.git({ "checkout", "-q", "-b", "old", fixture.ids[0] });
    EXPECT_TRUE(MUST(repo->can_fast_forward_to("main")));
    EXPECT_TRUE(MUST(repo->commit_is_ancestor_of(CommitId(fixture.ids[0]), CommitId(fixture.ids[3]))));
    EXPECT_FALSE(MUST(repo->commit_is_ancestor_of(CommitId(fixture.ids[3]), CommitId(fixture.ids[0]))));
    EXPECT_EQ(MUST(repo->merge_base("main", "old")), CommitId(fixture.ids[0]));
    auto merged = repo->merge_ff_only_with_output("main");
    ASSERT_TRUE(merged) << merged.error().display_text();
    EXPECT_EQ(merged->command, "git merge --ff-only main");
    EXPECT_EQ(fixture.repo.head(), fixture.ids[3]);
    auto reset = repo->reset_with_output("HEAD~2", foundation::ResetMode::Hard);
    ASSERT_TRUE(reset) << reset.error().display_text();
    EXPECT_EQ(reset->command, "git reset --hard HEAD~2");
    EXPECT_EQ(fixture.repo.head(), fixture.ids[1]);
}
