#pragma once

// A worker's share of a store for benchmarks: the pools, the model, the
// repository handles, and the channel the jobs answer on, read in place of
// the worker.

#include "git-backend/backend_git.h"
#include "state/store/effects/scheduler.h"

#include <optional>

namespace bench {

struct SchedulerSide {
    SchedulerSide()
    {
        using namespace state;
        state = std::make_shared<state::store::StateCell>(
            AppState::new_window(GitRuntimeState { {}, foundation::process::git_executable_availability::Available { "git" } }));
        auto [command_sender, command_receiver] = state::store::make_channel<state::store::StoreWorkerCommand>();
        sender.emplace(std::move(command_sender), std::make_shared<std::atomic<bool>>(true), state::store::StoreInstanceId::next());
        receiver.emplace(std::move(command_receiver));
    }

    void schedule(state::Effect effect)
    {
        state::store::ScheduleContext context { pools, state, backend, handles, tokens };
        state::store::effects::schedule_effect(context, *sender, std::move(effect));
    }

    state::store::SharedCredentials credentials = std::make_shared<state::store::CredentialsCell>();
    state::store::Pools pools { state::store::TaskExecutor::for_pool(state::store::PoolKind::Primary, credentials),
        state::store::TaskExecutor::for_pool(state::store::PoolKind::RepoLoad, credentials),
        state::store::TaskExecutor::for_pool(state::store::PoolKind::Metadata, credentials),
        state::store::TaskExecutor::for_pool(state::store::PoolKind::SessionPersist, credentials) };
    state::store::StateLock state;
    std::shared_ptr<state::GitBackend> backend = std::make_shared<git_backend::BackendGit>();
    state::store::RepoHandles handles;
    state::store::LoadTokens tokens;
    std::optional<state::store::StoreWorkerSender> sender;
    std::optional<state::store::Receiver<state::store::StoreWorkerCommand>> receiver;
};

}
