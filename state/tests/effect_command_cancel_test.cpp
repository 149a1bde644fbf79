// Cancelling a tracked git command the way the store does (the operation's
// id from its started message): the command ends as Cancelled and nothing
// of its process group stays alive. Each command is held in a hook (or the
// merge tool) that notes its process id and waits.

#include "state/tests/command_harness.h"

#include "git-backend/util/process.h"
#include "test-support/temp_dir.h"
#include "test-support/test_repo.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

using namespace state;
using namespace state::store;
using namespace state::store::test_harness;
using foundation::InteractiveRebaseAction;
using test_support::Bare;
using test_support::TempDir;
using test_support::TestRepo;

namespace {

std::optional<int32_t> process_group_of(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    auto fields = git_backend::util::process::parse_stat(text);
    if (!fields)
        return std::nullopt;
    return fields->pgrp;
}

// Killed members may stay zombies until they are reaped; none may run on.
bool no_live_member(int32_t group)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        if (git_backend::util::process::scan_group(group) != git_backend::util::process::GroupScan::LiveMember)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// A branch "side" one commit ahead of "main", a tag, and a bare remote holding both.
struct Held {
    TestRepo remote = TestRepo::init(Bare::Yes);
    TestRepo repo = TestRepo::init();
    TempDir scratch;
    std::string base = repo.commit_file("a.txt", "a\n", "base");
    std::string side = [&] {
        repo.branch("side");
        repo.checkout("side");
        std::string id = repo.commit_file("b.txt", "b\n", "on side");
        repo.checkout("main");
        repo.commit_file("c.txt", "c\n", "on main");
        repo.git({ "tag", "v1" });
        repo.git({ "remote", "add", "origin", remote.path().string() });
        repo.git({ "push", "-q", "origin", "main", "side" });
        return id;
    }();
    std::filesystem::path pid_file = scratch / "held.pid";
    std::string const hold = "echo $$ > '" + pid_file.string() + "'\nsleep 120\n";
};

}

TEST(CommandCancel, ACancelledCommandEndsAsCancelledAndLeavesNoProcess)
{
    // The merge tool is chosen from the global configuration; without a display no graphical tool is tried.
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    RepoId id { 1 };
    struct Case {
        char const* name;
        std::function<Effect(Held&)> prepare; // installs the hold and returns the command
    };
    Case const cases[] = {
        { "merge", [&](Held& h) {
             write_hook(h.repo, "pre-merge-commit", h.hold);
             return Effect(effect::MergeNoFastForward { id, "side" });
         } },
        { "rebase", [&](Held& h) {
             write_hook(h.repo, "pre-rebase", h.hold);
             return Effect(effect::Rebase { id, "side" });
         } },
        { "interactive rebase", [&](Held& h) {
             write_hook(h.repo, "pre-rebase", h.hold);
             InteractiveRebaseEntry entry { InteractiveRebaseAction::Pick, h.repo.head(), "on main", "on main\n", std::nullopt };
             return Effect(effect::InteractiveRebase { id, h.base, { entry }, true });
         } },
        { "push tag", [&](Held& h) {
             write_hook(h.repo, "pre-push", h.hold);
             return Effect(effect::PushTag { id, "origin", "v1", false, std::nullopt });
         } },
        { "delete remote branches", [&](Held& h) {
             write_hook(h.repo, "pre-push", h.hold);
             return Effect(effect::DeleteRemoteBranches { id, "origin", { "side" }, std::nullopt });
         } },
        { "add worktree", [&](Held& h) {
             write_hook(h.repo, "post-checkout", h.hold);
             return Effect(effect::AddWorktree { id, h.scratch / "wt", "side" });
         } },
        { "reword", [&](Held& h) {
             // Commits on a remote are not reworded: this one is not pushed.
             std::string local = h.repo.commit_file("d.txt", "d\n", "local only");
             write_hook(h.repo, "pre-commit", h.hold);
             return Effect(effect::RewordCommit { id, CommitId(local), "reworded\n" });
         } },
        { "merge tool", [&](Held& h) {
             h.repo.git({ "reset", "-q", "--hard", h.base });
             h.repo.commit_file("b.txt", "main's b\n", "b on main");
             h.repo.merge("side");
             h.repo.git({ "config", "--global", "merge.tool", "hold" });
             h.repo.git({ "config", "--global", "mergetool.hold.cmd", h.hold });
             return Effect(effect::LaunchMergetool { id, "b.txt" });
         } },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Held held;
        Scheduler scheduler(available_git());
        scheduler.add_open_repo(id, held.repo.path());
        std::string head = held.repo.head();
        scheduler.schedule(c.prepare(held));
        internal::GitOperationStarted started = expect_started(scheduler);
        ASSERT_TRUE(wait_for_file(held.pid_file));
        pid_t held_pid = 0;
        std::ifstream(held.pid_file) >> held_pid;
        std::optional<int32_t> group = process_group_of(held_pid);
        ASSERT_TRUE(group.has_value());

        scheduler.schedule(Effect(effect::CancelGitOperation { id, started.operation_id }));
        FinishedCommand run = expect_finished(scheduler, std::move(started));
        EXPECT_EQ(run.outcome, GitOperationOuterOutcome::Cancelled) << run.error_text();
        EXPECT_TRUE(!run.result && run.result.error().is_cancelled()) << run.error_text();
        EXPECT_TRUE(no_live_member(*group));
        held.repo.try_git({ "config", "--global", "--unset-all", "merge.tool" });
    }
}
