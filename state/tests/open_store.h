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

#include <algorithm>
#include <vector>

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

    /// Sends the message and waits for the end of the operation it starts, shown in the activity under `label`;
    /// answers its status there. The repository needs a hook that runs in the operation (see `keep_activity`).
    std::optional<uint8_t> run(Msg message, std::string_view label)
    {
        // Known by id rather than by position: an earlier operation's record may leave the list meanwhile.
        std::vector<foundation::git_operation::GitOperationId> earlier;
        for (auto const& operation : store.snapshot()->repo(id)->git_hook_operations)
            earlier.push_back(operation.id);
        store.dispatch(std::move(message));
        std::optional<uint8_t> status;
        wait_for(store, [&](AppState const& state) {
            for (auto const& operation : state.repo(id)->git_hook_operations) {
                if (operation.label == label && operation.finished_at && std::ranges::find(earlier, operation.id) == earlier.end())
                    status = operation.status;
            }
            return status.has_value();
        });
        EXPECT_TRUE(status.has_value()) << label;
        return status;
    }

    AppStore store;
    RepoId id;
};

/// Statuses of a finished operation in the activity.
inline constexpr uint8_t operation_succeeded = 2;
inline constexpr uint8_t operation_failed = 4;

/// A hook that runs whenever a ref changes, so that the activity keeps the operations that change refs after they end.
inline void keep_activity(test_support::TestRepo& repo)
{
    write_hook(repo, "reference-transaction", "echo \"refs $1\"\n");
}

}
