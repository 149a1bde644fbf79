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
#include <fstream>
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
