#pragma once

// A window's real store (reducer and effect scheduler installed, git taken
// as available) with one repository opened through it, for tests that run
// messages end to end.

#include "state/reducer/reduce_inner.h"
#include "state/store/app_store.h"
#include "state/store/effects/scheduler.h"
#include "state/tests/command_harness.h"
#include "state/tests/store_wait.h"

#include "git-backend/backend_git.h"

#include <gtest/gtest.h>

namespace state::store::test_harness {

// A window's store with the reducer and the scheduler, and one repository opened through it.
struct OpenStore {
    explicit OpenStore(std::filesystem::path const& path)
        : store(make_store())
    {
        store.dispatch(Msg(message::OpenRepo { path }));
        bool opened = wait_for(store, [&](AppState const& state) {
            return !state.repos.empty() && (state.repos.front().open_state.is_ready() || state.repos.front().open_state.is_failed());
        });
        EXPECT_TRUE(opened);
        if (opened)
            id = store.snapshot()->repos.front().id;
        EXPECT_TRUE(store.snapshot()->repos.front().open_state.is_ready());
    }

    static AppStore make_store()
    {
        StoreServices services;
        reducer::install_reducer(services);
        effects::install_effect_scheduler(services);
        return AppStore::create(std::make_shared<git_backend::BackendGit>(), AppState::new_window(test_harness::available_git()), std::move(services));
    }

    RepoState const& repo() const { return *snapshot->repo(id); }

    /// Sends the message and waits until the commands it started have all been logged.
    CommandLogEntry run(Msg message)
    {
        size_t logged = store.snapshot()->repo(id)->command_log.size();
        store.dispatch(std::move(message));
        bool done = wait_for(store, [&](AppState const& state) {
            RepoState const* repo = state.repo(id);
            return repo && repo->command_log.size() > logged && repo->actions_in_flight == 0;
        });
        EXPECT_TRUE(done);
        snapshot = store.snapshot();
        if (!done || snapshot->repo(id)->command_log.size() <= logged)
            return {};
        return snapshot->repo(id)->command_log.back();
    }

    AppStore store;
    RepoId id;
    AppStateHandle snapshot;
};

}
