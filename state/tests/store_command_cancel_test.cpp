// Cancelling a tracked git command through a real store, as the UI does it:
// the running operation taken from the published activity, then
// CancelGitOperation; the command's whole process group is gone after.

#include "state/tests/open_store.h"

#include "git-backend/util/process.h"
#include "test-support/temp_dir.h"
#include "test-support/test_repo.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace state;
using namespace state::store;
using test_harness::OpenStore;
using test_support::Bare;
using test_support::TempDir;
using test_support::TestRepo;

TEST(StoreCommandCancel, ACommandCancelledFromTheStoreLeavesNoProcess)
{
    TestRepo remote = TestRepo::init(Bare::Yes);
    TestRepo repo = TestRepo::init();
    repo.commit_file("a.txt", "a\n", "first");
    repo.git({ "remote", "add", "origin", remote.path().string() });
    repo.git({ "tag", "v1" });
    TempDir scratch;
    auto pid_file = scratch / "held.pid";
    test_harness::write_hook(repo, "pre-push", "echo $$ > '" + pid_file.string() + "'\nsleep 120\n");
    OpenStore open(repo.path());

    open.store.dispatch(Msg(message::PushTag { open.id, "origin", "v1", false }));
    ASSERT_TRUE(test_harness::wait_for_file(pid_file));
    pid_t held = 0;
    std::ifstream(pid_file) >> held;
    std::ifstream stat("/proc/" + std::to_string(held) + "/stat");
    auto fields = git_backend::util::process::parse_stat(std::string((std::istreambuf_iterator<char>(stat)), {}));
    ASSERT_TRUE(fields.has_value());

    // The running operation is the one the activity lists as running.
    std::optional<GitOperationId> running;
    ASSERT_TRUE(wait_for(open.store, [&](AppState const& state) {
        for (auto const& operation : state.repo(open.id)->git_hook_operations)
            if (!operation.finished_at)
                running = operation.id;
        return running.has_value();
    }));
    open.store.dispatch(Msg(message::CancelGitOperation { open.id, *running }));
    // The activity shows the operation as cancelled once its job has finished.
    ASSERT_TRUE(wait_for(open.store, [&](AppState const& state) {
        for (auto const& operation : state.repo(open.id)->git_hook_operations)
            if (operation.id == *running)
                return operation.finished_at.has_value();
        return false;
    }));
    for (auto const& operation : open.store.snapshot()->repo(open.id)->git_hook_operations) {
        if (operation.id == *running) {
            EXPECT_EQ(operation.status, 5) << "not cancelled";
        }
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (git_backend::util::process::scan_group(fields->pgrp) == git_backend::util::process::GroupScan::LiveMember
        && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_NE(git_backend::util::process::scan_group(fields->pgrp), git_backend::util::process::GroupScan::LiveMember);
    EXPECT_EQ(remote.git({ "tag" }), "");
}
