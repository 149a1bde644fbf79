#pragma once

// A whole store for tests: the real reducer, the real effect scheduler and the
// real git backend, with the session file kept in a temporary folder so that
// opening and closing repositories never touches the user's own session.

#include "state/reducer/reduce_inner.h"
#include "state/store/effects/scheduler.h"
#include "state/tests/store_wait.h"

#include "foundation/process/git_runtime.h"
#include "git-backend/backend_git.h"
#include "test-support/temp_dir.h"

#include <cstdlib>
#include <functional>
#include <memory>

namespace state::store {

struct WholeStore {
    test_support::TempDir session_dir;
    AppStore store;

    WholeStore()
        : store(create())
    {
    }

    ~WholeStore() { ::unsetenv("QUILLMERE_SESSION_FILE"); }

    RepoState const* active(AppState const& state) const { return state.active_repo ? state.repo(*state.active_repo) : nullptr; }

    // Waits until the active repository satisfies `done`.
    bool wait_active(std::function<bool(RepoState const&)> const& done)
    {
        return wait_for(store, [&](AppState const& state) {
            RepoState const* repo = active(state);
            return repo && done(*repo);
        });
    }

private:
    AppStore create()
    {
        ::setenv("QUILLMERE_SESSION_FILE", (session_dir / "session.json").c_str(), 1);
        StoreServices services;
        reducer::install_reducer(services);
        effects::install_effect_scheduler(services);
        return AppStore::create(std::make_shared<git_backend::BackendGit>(), AppState::new_window(foundation::process::current_git_runtime()),
            std::move(services));
    }
};

}
