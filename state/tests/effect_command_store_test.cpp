// The tracked git commands through a whole store: the reducer asks for a
// command, the scheduler runs it as a job, and its result comes back into
// the model. And once the store stops, none of its threads is left.

#include "state/reducer/reduce_inner.h"
#include "state/store/app_store.h"
#include "state/store/effects/scheduler.h"
#include "state/tests/store_wait.h"

#include "git-backend/backend_git.h"

#include <gtest/gtest.h>

#include <filesystem>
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

size_t thread_count()
{
    size_t count = 0;
    for ([[maybe_unused]] auto const& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

// Waits, generously, until the process runs no more threads than `expected`.
bool threads_end_at(size_t expected)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < deadline) {
        if (thread_count() <= expected)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}

TEST(StoreStop, NoWorkerOrPoolThreadOutlivesTheStore)
{
    size_t before = thread_count();
    {
        AppState initial = AppState::new_window(available_git());
        initial.repos.push_back(RepoState::new_opening(RepoId { 1 }, "/nonexistent/quillmere-store-stop"));
        AppStore store = running_store(std::move(initial));
        EXPECT_GT(thread_count(), before);
        // Work on the pools when the store stops: loads answered by jobs.
        store.dispatch(Msg(message::RefreshBranches { RepoId { 1 } }));
        ASSERT_TRUE(wait_for(store, [](AppState const& state) { return state.repo(RepoId { 1 })->branches.is_failed(); }));
        store.dispatch(Msg(message::RefreshBranches { RepoId { 1 } }));
    }
    EXPECT_TRUE(threads_end_at(before)) << thread_count() << " threads, " << before << " before the store";
}
