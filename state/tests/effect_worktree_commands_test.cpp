// Conflict resolutions, the merge tool, linked worktrees and submodules with
// their trust checks, scheduled as the store schedules them, on real
// repositories.

#include "state/tests/command_harness.h"

#include "test-support/temp_dir.h"
#include "test-support/test_repo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

using namespace state;
using namespace state::store;
using namespace state::store::test_harness;
using test_support::TempDir;
using test_support::TestRepo;

namespace {

// A trust check's own answer: not a tracked operation, and not wrapped as a load.
template<typename Answer>
Answer expect_trust_answer(Scheduler& scheduler)
{
    Msg message = scheduler.next();
    auto* wrapped = message.get_if<message::Internal>();
    auto* answer = wrapped ? wrapped->value.get_if<Answer>() : nullptr;
    EXPECT_NE(answer, nullptr) << message.debug_text();
    return answer ? std::move(*answer) : Answer {};
}

std::vector<SubmoduleTrustTarget> prompted_sources(foundation::Result<SubmoduleTrustDecision> const& result)
{
    EXPECT_TRUE(result.has_value());
    auto const* prompt = result ? std::get_if<SubmoduleTrustDecision::Prompt>(&result->value) : nullptr;
    EXPECT_NE(prompt, nullptr) << (result ? result->debug_text() : result.error().display_text());
    return prompt ? prompt->sources : std::vector<SubmoduleTrustTarget> {};
}

bool proceeds(foundation::Result<SubmoduleTrustDecision> const& result)
{
    return result && std::holds_alternative<SubmoduleTrustDecision::Proceed>(result->value);
}

}

TEST(ConflictCommandJobs, ResolveOnePathBySideBaseDeletionOrMergeTool)
{
    // The merge tool is chosen from the global configuration; without a display no graphical tool is tried.
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    struct Case {
        char const* name;
        std::function<Effect(RepoId)> effect;
        RepoCommandKind command;
        char const* label;
        std::vector<std::pair<std::string, std::string>> global_config;
        std::optional<std::string> error; // the error's text; none for success
        std::optional<std::string> content; // the file afterwards; none when deleted
        char const* status;
    };
    std::filesystem::path const path = "conflict.txt";
    Case const cases[] = {
        { "ours", [&](RepoId id) { return Effect(effect::CheckoutConflictSide { id, path, ConflictSide::Ours }); }, repo_command::CheckoutConflict { path, ConflictSide::Ours }, "Resolve conflict", {}, {},
            "line 1\nmain's change\nline 3\n", "" },
        { "theirs", [&](RepoId id) { return Effect(effect::CheckoutConflictSide { id, path, ConflictSide::Theirs }); }, repo_command::CheckoutConflict { path, ConflictSide::Theirs }, "Resolve conflict", {}, {},
            "line 1\nside's change\nline 3\n", "M  conflict.txt\n" },
        { "base", [&](RepoId id) { return Effect(effect::CheckoutConflictBase { id, path }); }, repo_command::CheckoutConflictBase { path }, "Resolve conflict", {}, {},
            "line 1\nshared line\nline 3\n", "M  conflict.txt\n" },
        { "deletion", [&](RepoId id) { return Effect(effect::AcceptConflictDeletion { id, path }); }, repo_command::AcceptConflictDeletion { path }, "Resolve conflict", {}, {}, std::nullopt,
            "D  conflict.txt\n" },
        { "merge tool that resolves", [&](RepoId id) { return Effect(effect::LaunchMergetool { id, path }); }, repo_command::LaunchMergetool { path }, "Mergetool",
            { { "merge.tool", "fake" }, { "mergetool.fake.cmd", "printf 'merged\\n' > \"$MERGED\"" } }, {}, "merged\n", "M  conflict.txt\n" },
        // The tool's output is not shown for a run that did not complete.
        { "merge tool that leaves the file", [&](RepoId id) { return Effect(effect::LaunchMergetool { id, path }); }, repo_command::LaunchMergetool { path }, "Mergetool",
            { { "merge.tool", "fake" }, { "mergetool.fake.cmd", "echo looked; true" }, { "mergetool.fake.trustExitCode", "false" } },
            "Mergetool 'fake' did not complete successfully", std::nullopt, "UU conflict.txt\n" },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        TestRepo repo = TestRepo::init();
        repo.make_conflict(path);
        for (auto const& [key, value] : c.global_config)
            repo.git({ "config", "--global", key, value });
        Scheduler scheduler(available_git());
        RepoId id { 1 };
        scheduler.add_open_repo(id, repo.path());

        FinishedCommand run = run_command(scheduler, c.effect(id));
        EXPECT_EQ(run.started.label, c.label);
        EXPECT_EQ(run.command.debug_text(), c.command.debug_text());
        if (c.error) {
            EXPECT_EQ(run.outcome, GitOperationOuterOutcome::Failed);
            EXPECT_EQ(run.error_text(), *c.error);
        } else {
            ASSERT_EQ(run.outcome, GitOperationOuterOutcome::Succeeded) << run.error_text();
            if (run.started.label == std::string_view("Mergetool")) {
                EXPECT_EQ(run.result->command, "mergetool (fake)");
            }
            if (c.content) {
                EXPECT_EQ(repo.read(path), *c.content);
            } else {
                EXPECT_FALSE(std::filesystem::exists(repo / path));
            }
        }
        EXPECT_EQ(repo.git({ "status", "--porcelain", "--", path.string() }), c.status);
        for (auto const& [key, value] : c.global_config)
            repo.git({ "config", "--global", "--unset", key });
    }
}

TEST(WorktreeCommandJobs, WorktreesAreAddedAndRemovedAsAskedOnly)
{
    TestRepo repo = TestRepo::init();
    repo.commit_file("a.txt", "a\n", "first");
    repo.branch("feature");
    TempDir place;
    Scheduler scheduler(available_git());
    RepoId id { 1 };
    scheduler.add_open_repo(id, repo.path());
    auto listed = [&] { return repo.git({ "worktree", "list", "--porcelain" }); };

    FinishedCommand on_branch = run_command(scheduler, Effect(effect::AddWorktree { id, place / "feature", "feature" }));
    EXPECT_EQ(on_branch.started.label, "Add worktree");
    ASSERT_EQ(on_branch.outcome, GitOperationOuterOutcome::Succeeded) << on_branch.error_text();
    EXPECT_EQ(on_branch.command.debug_text(), RepoCommandKind(repo_command::AddWorktree { place / "feature", "feature" }).debug_text());
    EXPECT_NE(listed().find("worktree " + (place / "feature").string() + "\nHEAD "), std::string::npos) << listed();
    EXPECT_NE(listed().find("branch refs/heads/feature"), std::string::npos) << listed();

    FinishedCommand without_reference = run_command(scheduler, Effect(effect::AddWorktree { id, place / "loose", std::nullopt }));
    ASSERT_EQ(without_reference.outcome, GitOperationOuterOutcome::Succeeded) << without_reference.error_text();
    EXPECT_EQ(without_reference.command.debug_text(), RepoCommandKind(repo_command::AddWorktree { place / "loose", std::nullopt }).debug_text());
    EXPECT_TRUE(std::filesystem::exists(place / "loose" / "a.txt"));

    FinishedCommand removed = run_command(scheduler, Effect(effect::RemoveWorktree { id, place / "feature" }));
    EXPECT_EQ(removed.started.label, "Remove worktree");
    ASSERT_EQ(removed.outcome, GitOperationOuterOutcome::Succeeded) << removed.error_text();
    EXPECT_FALSE(std::filesystem::exists(place / "feature"));

    // A worktree with changes is removed only when forced, and never forced unasked.
    std::ofstream(place / "loose" / "a.txt") << "changed\n";
    FinishedCommand refused = run_command(scheduler, Effect(effect::RemoveWorktree { id, place / "loose" }));
    EXPECT_EQ(refused.outcome, GitOperationOuterOutcome::Failed);
    EXPECT_TRUE(std::filesystem::exists(place / "loose" / "a.txt"));
    FinishedCommand forced = run_command(scheduler, Effect(effect::ForceRemoveWorktree { id, place / "loose" }));
    EXPECT_EQ(forced.started.label, "Remove worktree");
    ASSERT_EQ(forced.outcome, GitOperationOuterOutcome::Succeeded) << forced.error_text();
    EXPECT_EQ(forced.command.debug_text(), RepoCommandKind(repo_command::ForceRemoveWorktree { place / "loose" }).debug_text());
    EXPECT_FALSE(std::filesystem::exists(place / "loose"));
    EXPECT_EQ(listed().find("loose"), std::string::npos);
}

TEST(SubmoduleCommandJobs, ALocalSubmoduleIsAddedAndUpdatedOnlyAfterConsent)
{
    TestRepo library = TestRepo::init();
    library.commit_file("lib.txt", "lib\n", "library");
    TestRepo super = TestRepo::init();
    super.commit_file("top.txt", "top\n", "top");
    std::string const source = library.path().string();
    Scheduler scheduler(available_git());
    RepoId id { 1 };
    scheduler.add_open_repo(id, super.path());

    // The check names the source that needs consent and gives back what the add needs.
    scheduler.schedule(Effect(effect::CheckSubmoduleAddTrust { id, source, "lib", std::nullopt, std::nullopt, true }));
    auto add_check = expect_trust_answer<internal::SubmoduleAddTrustChecked>(scheduler);
    EXPECT_EQ(add_check.url, source);
    EXPECT_EQ(add_check.path, "lib");
    EXPECT_EQ(add_check.branch, std::nullopt);
    EXPECT_EQ(add_check.name, std::nullopt);
    EXPECT_TRUE(add_check.force);
    std::vector<SubmoduleTrustTarget> sources = prompted_sources(add_check.result);
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_EQ(sources[0].local_source_path, std::filesystem::canonical(library.path()));

    // Without the consented source git is not asked to fetch it.
    FinishedCommand refused = run_command(scheduler, Effect(effect::AddSubmodule { id, source, "lib", std::nullopt, std::nullopt, false, {}, std::nullopt }));
    EXPECT_EQ(refused.started.label, "Add submodule");
    EXPECT_EQ(refused.outcome, GitOperationOuterOutcome::Failed);
    EXPECT_EQ(refused.error_text(), "Refusing to add local submodule 'lib' from '" + source + "'. Explicit trust is required before enabling file transport.");
    EXPECT_FALSE(std::filesystem::exists(super / ".gitmodules"));

    FinishedCommand added = run_command(scheduler, Effect(effect::AddSubmodule { id, source, "lib", std::nullopt, std::nullopt, false, sources, std::nullopt }));
    ASSERT_EQ(added.outcome, GitOperationOuterOutcome::Succeeded) << added.error_text();
    EXPECT_EQ(added.command.debug_text(),
        RepoCommandKind(repo_command::AddSubmodule { source, "lib", std::nullopt, std::nullopt, false, sources }).debug_text());
    EXPECT_EQ(super.read("lib/lib.txt"), "lib\n");
    super.git({ "commit", "-q", "-m", "add lib" });

    // The library moves on; the submodule is pointed at its new commit.
    std::string newer = library.commit_file("lib.txt", "lib 2\n", "library 2");
    super.git({ "-C", "lib", "fetch", "-q", "origin" });
    FinishedCommand pointed = run_command(scheduler, Effect(effect::ChangeSubmodulePointer { id, "lib", newer }));
    EXPECT_EQ(pointed.started.label, "Change submodule");
    ASSERT_EQ(pointed.outcome, GitOperationOuterOutcome::Succeeded) << pointed.error_text();
    EXPECT_EQ(super.git({ "ls-files", "-s", "lib" }).substr(7, 40), newer);
    super.git({ "commit", "-q", "-m", "newer lib" });

    // A clone asks again for the same source before it updates its submodules.
    TestRepo clone = TestRepo::clone(super.path().string());
    RepoId clone_id { 2 };
    scheduler.add_open_repo(clone_id, clone.path());
    scheduler.schedule(Effect(effect::CheckSubmoduleUpdateTrust { clone_id }));
    std::vector<SubmoduleTrustTarget> clone_sources = prompted_sources(expect_trust_answer<internal::SubmoduleUpdateTrustChecked>(scheduler).result);
    ASSERT_EQ(clone_sources.size(), 1u);
    EXPECT_EQ(clone_sources[0].submodule_path, "lib");
    FinishedCommand unapproved = run_command(scheduler, Effect(effect::UpdateSubmodules { clone_id, {}, std::nullopt }));
    EXPECT_EQ(unapproved.outcome, GitOperationOuterOutcome::Failed);
    EXPECT_FALSE(std::filesystem::exists(clone / "lib" / "lib.txt"));
    FinishedCommand updated = run_command(scheduler, Effect(effect::UpdateSubmodules { clone_id, clone_sources, std::nullopt }));
    EXPECT_EQ(updated.started.label, "Update submodules");
    ASSERT_EQ(updated.outcome, GitOperationOuterOutcome::Succeeded) << updated.error_text();
    EXPECT_EQ(clone.read("lib/lib.txt"), "lib 2\n");

    scheduler.schedule(Effect(effect::CheckSubmoduleLoadTrust { clone_id, "lib" }));
    auto load_check = expect_trust_answer<internal::SubmoduleLoadTrustChecked>(scheduler);
    EXPECT_EQ(load_check.path, "lib");
    EXPECT_TRUE(proceeds(load_check.result));
    FinishedCommand loaded = run_command(scheduler, Effect(effect::LoadSubmodule { clone_id, "lib", {}, std::nullopt }));
    EXPECT_EQ(loaded.started.label, "Load submodule");
    ASSERT_EQ(loaded.outcome, GitOperationOuterOutcome::Succeeded) << loaded.error_text();

    FinishedCommand removed = run_command(scheduler, Effect(effect::RemoveSubmodule { id, "lib" }));
    EXPECT_EQ(removed.started.label, "Remove submodule");
    ASSERT_EQ(removed.outcome, GitOperationOuterOutcome::Succeeded) << removed.error_text();
    EXPECT_FALSE(std::filesystem::exists(super / "lib" / "lib.txt"));
}

TEST(TrackedCommandJobs, WithoutARepositoryNoCommandOrCheckAnswers)
{
    TestRepo repo = TestRepo::init();
    repo.commit_file("a.txt", "a\n", "first");
    Scheduler scheduler(available_git());
    RepoId gone { 9 };
    Effect const effects[] = {
        effect::SetUpstreamBranch { gone, "main", "origin/main" },
        effect::UnsetUpstreamBranch { gone, "main" },
        effect::DeleteRemoteBranch { gone, "origin", "topic", std::nullopt },
        effect::DeleteRemoteBranches { gone, "origin", { "topic" }, std::nullopt },
        effect::PruneMergedBranches { gone },
        effect::CreateTag { gone, "v1", "HEAD", std::nullopt, false },
        effect::DeleteTag { gone, "v1" },
        effect::PushTag { gone, "origin", "v1", false, std::nullopt },
        effect::DeleteRemoteTag { gone, "origin", "v1", std::nullopt },
        effect::PruneLocalTags { gone },
        effect::AddRemote { gone, "origin", "/x.git" },
        effect::RemoveRemote { gone, "origin" },
        effect::SetRemoteUrl { gone, "origin", "/x.git", RemoteUrlKind::Fetch },
        effect::RebuildCommitGraph { gone, Box<RepoCommandKind>(repo_command::FetchAll {}) },
        effect::MergeRef { gone, "side" },
        effect::MergeFastForward { gone, "side" },
        effect::MergeNoFastForward { gone, "side" },
        effect::SquashRef { gone, "side" },
        effect::MergeAbort { gone },
        effect::Rebase { gone, "main" },
        effect::RebaseContinue { gone, std::nullopt },
        effect::RebaseAbort { gone },
        effect::InteractiveRebase { gone, "main", {}, true },
        effect::InteractiveCherryPick { gone, {} },
        effect::CherryPickCommit { gone, CommitId("abc"), true, std::nullopt, "" },
        effect::SquashCommits { gone, CommitId("abc"), CommitId("def"), "m", 2 },
        effect::RewordCommit { gone, CommitId("abc"), "m" },
        effect::Reset { gone, "main", ResetMode::Hard },
        effect::CheckoutConflictSide { gone, "a.txt", ConflictSide::Ours },
        effect::CheckoutConflictBase { gone, "a.txt" },
        effect::AcceptConflictDeletion { gone, "a.txt" },
        effect::LaunchMergetool { gone, "a.txt" },
        effect::AddWorktree { gone, "/nowhere", std::nullopt },
        effect::RemoveWorktree { gone, "/nowhere" },
        effect::ForceRemoveWorktree { gone, "/nowhere" },
        effect::CheckSubmoduleAddTrust { gone, "/lib", "lib", std::nullopt, std::nullopt, false },
        effect::CheckSubmoduleUpdateTrust { gone },
        effect::CheckSubmoduleLoadTrust { gone, "lib" },
        effect::AddSubmodule { gone, "/lib", "lib", std::nullopt, std::nullopt, false, {}, std::nullopt },
        effect::UpdateSubmodules { gone, {}, std::nullopt },
        effect::LoadSubmodule { gone, "lib", {}, std::nullopt },
        effect::ChangeSubmodulePointer { gone, "lib", "HEAD" },
        effect::RemoveSubmodule { gone, "lib" },
    };
    for (Effect const& effect : effects)
        scheduler.schedule(effect);
    // Nothing was queued: the next answer on the one primary thread is the open repository's.
    RepoId open { 1 };
    scheduler.add_open_repo(open, repo.path());
    scheduler.schedule(Effect(effect::CheckSubmoduleUpdateTrust { open }));
    auto answer = expect_trust_answer<internal::SubmoduleUpdateTrustChecked>(scheduler);
    EXPECT_EQ(answer.repo_id, open);
    EXPECT_TRUE(proceeds(answer.result));
    EXPECT_TRUE(scheduler.sent_at_once().empty());
}
