// The tracked git commands through a whole store: the reducer asks for a
// command, the scheduler runs it as a job, and its result comes back into
// the model. And once the store stops, none of its threads is left.

#include "state/reducer/reduce_inner.h"
#include "state/store/app_store.h"
#include "state/store/effects/scheduler.h"
#include "state/tests/store_wait.h"

#include "git-backend/backend_git.h"
#include "git-backend/util/process.h"
#include "test-support/temp_dir.h"
#include "test-support/test_repo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fmt/format.h>

#include <fstream>
#include <iterator>
#include <thread>

using namespace state;
using namespace state::store;

namespace {

GitRuntimeState available_git()
{
    return GitRuntimeState { {}, foundation::process::git_executable_availability::Available { "git version 2" } };
}

AppStore running_store(AppState initial)
{
    StoreServices services;
    reducer::install_reducer(services);
    effects::install_effect_scheduler(services);
    return AppStore::create(std::make_shared<git_backend::BackendGit>(), std::move(initial), std::move(services));
}

// The threads a store names: its worker and the threads of its four pools (the kernel keeps the tail of a name).
size_t store_thread_count()
{
    size_t count = 0;
    for (auto const& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(entry.path() / "comm");
        std::string name;
        std::getline(comm, name);
        for (std::string_view prefix : { "worker", "primary-", "repo-load-", "metadata-", "ssion-persist-" }) {
            if (name.starts_with(prefix))
                ++count;
        }
    }
    return count;
}

// Waits, generously, until no thread of a store is left.
bool store_threads_end()
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < deadline) {
        if (store_thread_count() == 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}

TEST(StoreStop, NoWorkerOrPoolThreadOutlivesTheStore)
{
    ASSERT_EQ(store_thread_count(), 0u);
    {
        AppState initial = AppState::new_window(available_git());
        initial.repos.push_back(RepoState::new_opening(RepoId { 1 }, "/nonexistent/quillmere-store-stop"));
        AppStore store = running_store(std::move(initial));
        EXPECT_GT(store_thread_count(), 0u);
        // Work on the pools when the store stops: loads answered by jobs.
        store.dispatch(Msg(message::RefreshBranches { RepoId { 1 } }));
        ASSERT_TRUE(wait_for(store, [](AppState const& state) { return state.repo(RepoId { 1 })->branches.is_failed(); }));
        store.dispatch(Msg(message::RefreshBranches { RepoId { 1 } }));
    }
    EXPECT_TRUE(store_threads_end()) << store_thread_count() << " threads of the store are left";
}

namespace {

using test_support::Bare;
using test_support::TestRepo;

void install_hook(TestRepo& repo, std::string const& name, std::string const& body)
{
    repo.write(".git/hooks/" + name, "#!/bin/sh\n" + body + "\n");
    std::filesystem::permissions(repo.path() / ".git/hooks" / name, std::filesystem::perms::owner_all);
}

// A bare remote with one commit on main, a clone of it opened in a running store, and a second clone to move the remote.
// The clone's hooks say when refs change and when it pushes: the activity of an operation that ran hooks is kept
// after it finished, with its output.
struct OpenClone {
    OpenClone()
    {
        TestRepo seed = TestRepo::clone(remote.path().string());
        seed.commit_file("a.txt", "a\n", "first");
        seed.git({ "push", "-q", "origin", "main" });
        mine.emplace(TestRepo::clone(remote.path().string()));
        install_hook(*mine, "reference-transaction", "echo \"refs $1\"");
        install_hook(*mine, "pre-push", "echo \"pushing to $1\"");
        store.emplace(running_store(AppState::new_window(available_git())));
        store->dispatch(Msg(message::OpenRepo { mine->path() }));
        bool opened = wait_for(*store, [](AppState const& state) { return !state.repos.empty() && state.repos.front().open_state.is_ready(); });
        EXPECT_TRUE(opened) << "the repository did not open";
        if (opened)
            id = store->snapshot()->repos.front().id;
    }

    std::string move_remote()
    {
        TestRepo other = TestRepo::clone(remote.path().string());
        std::string commit = other.commit_file("theirs.txt", "theirs\n", "their change");
        other.git({ "push", "-q", "origin", "main" });
        return commit;
    }

    RepoState const& repo() const { return *store->snapshot()->repo(id); }

    // Waits for the tracked operation with this label that started after `seen` operations, to end.
    GitHookOperation const* finished_operation(std::string_view label, size_t seen)
    {
        GitHookOperation const* found = nullptr;
        wait_for(*store, [&](AppState const& state) {
            auto const& operations = state.repo(id)->git_hook_operations;
            for (size_t i = seen; i < operations.size(); ++i) {
                if (operations[i].label == label && operations[i].finished_at) {
                    found = &operations[i];
                    return true;
                }
            }
            return false;
        });
        // The snapshot that holds it stays alive: the store keeps the newest one.
        held = store->snapshot();
        if (!found)
            return nullptr;
        for (auto const& operation : held->repo(id)->git_hook_operations) {
            if (operation.id == found->id)
                return &operation;
        }
        return nullptr;
    }

    size_t operations_so_far() const { return repo().git_hook_operations.size(); }

    TestRepo remote = TestRepo::init(Bare::Yes);
    std::optional<TestRepo> mine;
    std::optional<AppStore> store;
    AppStateHandle held;
    RepoId id {};
};

// Status codes of an operation's activity record.
constexpr uint8_t succeeded = 2;
constexpr uint8_t failed = 4;
constexpr uint8_t cancelled = 5;

}

TEST(StoreCommands, FetchPullAndPushRunAndTheirOutputReachesTheModel)
{
    OpenClone setup;
    std::string theirs = setup.move_remote();

    size_t seen = setup.operations_so_far();
    setup.store->dispatch(Msg(message::FetchAll { setup.id }));
    GitHookOperation const* fetch = setup.finished_operation("Fetch", seen);
    ASSERT_NE(fetch, nullptr);
    EXPECT_EQ(fetch->status, succeeded) << fetch->combined_output();
    EXPECT_EQ(setup.mine->rev_parse("origin/main"), theirs);
    EXPECT_NE(fetch->combined_output().find("refs committed"), std::string::npos) << fetch->combined_output();

    seen = setup.operations_so_far();
    setup.store->dispatch(Msg(message::Pull { setup.id, PullMode::FastForwardOnly }));
    GitHookOperation const* pull = setup.finished_operation("Pull", seen);
    ASSERT_NE(pull, nullptr);
    EXPECT_EQ(pull->status, succeeded) << pull->combined_output();
    EXPECT_EQ(setup.mine->head(), theirs);

    std::string mine = setup.mine->commit_file("mine.txt", "mine\n", "my change");
    seen = setup.operations_so_far();
    setup.store->dispatch(Msg(message::Push { setup.id }));
    GitHookOperation const* push = setup.finished_operation("Push", seen);
    ASSERT_NE(push, nullptr);
    EXPECT_EQ(push->status, succeeded) << push->combined_output();
    EXPECT_EQ(setup.remote.rev_parse("main"), mine);
    // The hook's line and git's own, sent while the push ran.
    EXPECT_NE(push->combined_output().find("pushing to origin"), std::string::npos) << push->combined_output();
    EXPECT_NE(push->combined_output().find("-> main"), std::string::npos) << push->combined_output();
}

TEST(StoreCommands, APushTheRemoteRejectsEndsFailedWithGitsText)
{
    OpenClone setup;
    setup.move_remote();
    setup.mine->commit_file("mine.txt", "mine\n", "my change");
    size_t seen = setup.operations_so_far();
    setup.store->dispatch(Msg(message::Push { setup.id }));
    GitHookOperation const* push = setup.finished_operation("Push", seen);
    ASSERT_NE(push, nullptr);
    EXPECT_EQ(push->status, failed);
    EXPECT_NE(push->combined_output().find("rejected"), std::string::npos) << push->combined_output();
}

TEST(StoreCommands, ALeasedForcePushIsRefusedOnceTheRemoteMoved)
{
    OpenClone setup;
    CommitId seen_tip(setup.mine->rev_parse("origin/main"));
    setup.mine->git({ "commit", "-q", "--amend", "-m", "rewritten" });
    ForcePushLease lease { "origin", "main", seen_tip, "main", CommitId(setup.mine->head()) };
    std::string theirs = setup.move_remote();

    size_t seen = setup.operations_so_far();
    setup.store->dispatch(Msg(message::ForcePushWithLease { setup.id, lease }));
    GitHookOperation const* push = setup.finished_operation("Force push", seen);
    ASSERT_NE(push, nullptr);
    EXPECT_EQ(push->status, failed);
    EXPECT_EQ(setup.remote.rev_parse("main"), theirs);
}

TEST(StoreCommands, AHunkIsStagedFromARealDiff)
{
    OpenClone setup;
    std::string lines;
    for (int i = 1; i <= 20; ++i)
        lines += fmt::format("line {}\n", i);
    setup.mine->commit_file("file.txt", lines, "twenty lines");
    std::string changed = lines;
    changed.replace(changed.find("line 2\n"), 7, "line two\n");
    changed.replace(changed.find("line 19\n"), 8, "line nineteen\n");
    setup.mine->write("file.txt", changed);
    std::string diff = setup.mine->git({ "diff", "--", "file.txt" });
    std::string hunk = diff.substr(0, diff.find("\n@@", diff.find("\n@@") + 1) + 1);

    setup.store->dispatch(Msg(message::StageHunk { setup.id, hunk }));
    // Staging runs no hook, so its activity is not kept: the index tells when it is done.
    std::string cached;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (cached.empty() && std::chrono::steady_clock::now() < deadline) {
        cached = setup.mine->git({ "diff", "--cached", "-U0" });
        if (cached.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_NE(cached.find("+line two"), std::string::npos) << cached;
    EXPECT_EQ(cached.find("nineteen"), std::string::npos) << cached;
}

TEST(StoreCommands, ACommandCancelledFromTheStoreLeavesNoProcess)
{
    OpenClone setup;
    setup.mine->commit_file("mine.txt", "mine\n", "my change");
    test_support::TempDir scratch;
    std::filesystem::path pid_file = scratch / "pid";
    install_hook(*setup.mine, "pre-push", fmt::format("echo $$ > '{}'\nexec sleep 300", pid_file.string()));

    size_t seen = setup.operations_so_far();
    setup.store->dispatch(Msg(message::Push { setup.id }));
    std::optional<GitOperationId> running;
    ASSERT_TRUE(wait_for(*setup.store, [&](AppState const& state) {
        auto const& operations = state.repo(setup.id)->git_hook_operations;
        for (size_t i = seen; i < operations.size(); ++i) {
            if (operations[i].label == "Push")
                running = operations[i].id;
        }
        return running.has_value();
    }));
    // The hook has started once it wrote its process id.
    std::string pid_text;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream in(pid_file);
        std::getline(in, pid_text);
        if (!pid_text.empty())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(pid_text.empty());
    std::ifstream stat(fmt::format("/proc/{}/stat", pid_text));
    std::string stat_text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    auto fields = git_backend::util::process::parse_stat(stat_text);
    ASSERT_TRUE(fields.has_value());

    setup.store->dispatch(Msg(message::CancelGitOperation { setup.id, *running }));
    GitHookOperation const* push = setup.finished_operation("Push", seen);
    ASSERT_NE(push, nullptr);
    EXPECT_EQ(push->status, cancelled);
    EXPECT_NE(git_backend::util::process::scan_group(fields->pgrp), git_backend::util::process::GroupScan::LiveMember);
}
