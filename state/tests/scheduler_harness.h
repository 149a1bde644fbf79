#pragma once

// The worker's side of effect scheduling for tests: the four pools, a
// model behind its lock, the repository handles and load tokens, and the
// channel the jobs answer on, read without a worker.

#include "state/store/effects/scheduler.h"

#include "git-backend/backend_git.h"

#include <gtest/gtest.h>

#include <shared_mutex>

namespace state::store::test_harness {

// A scheduler context as the worker holds it, with a channel standing in for the worker's queue.
struct Scheduler {
    explicit Scheduler(GitRuntimeState runtime)
    {
        AppState initial = AppState::new_window(std::move(runtime));
        state = std::make_shared<StateCell>(std::move(initial));
        auto [command_sender, command_receiver] = make_channel<StoreWorkerCommand>();
        sender.emplace(std::move(command_sender), std::make_shared<std::atomic<bool>>(true), StoreInstanceId::next());
        receiver.emplace(std::move(command_receiver));
    }

    void add_repo(RepoId id, std::filesystem::path path, uint64_t load_epoch = 0)
    {
        std::unique_lock guard(state->lock);
        AppState& model = state->state.make_unique();
        model.repos.push_back(RepoState::new_opening(id, std::move(path)));
        model.repos.back().load_epoch = load_epoch;
    }

    // A repository of the model whose object is open, as after its open result was applied.
    void add_open_repo(RepoId id, std::filesystem::path const& path)
    {
        add_repo(id, path);
        handles.emplace(id, MUST(backend->open(path)));
    }

    void schedule(Effect effect)
    {
        ScheduleContext context { pools, state, backend, handles, tokens };
        effects::schedule_effect(context, *sender, std::move(effect));
    }

    // The next message sent to the worker; fails the test after a minute.
    Msg next()
    {
        std::optional<StoreWorkerCommand> command;
        EXPECT_EQ(receiver->recv_timeout(std::chrono::seconds(60), command), RecvStatus::Received);
        if (!command || command->is_stop())
            return Msg(message::DismissBannerError {});
        return std::move(*command->message);
    }

    // Messages already sent, without waiting: answers given on the worker thread arrive before `schedule` returns.
    std::vector<Msg> sent_at_once()
    {
        std::vector<Msg> messages;
        std::optional<StoreWorkerCommand> command;
        while (receiver->try_recv(command) == RecvStatus::Received)
            messages.push_back(std::move(*command->message));
        return messages;
    }

    // The next load answer, unwrapped; checks that it came wrapped with the expected epoch.
    InternalMsg next_load_result(uint64_t load_epoch = 0)
    {
        Msg message = next();
        auto* wrapper = message.internal() ? message.internal()->get_if<internal::RepoLoadFinished>() : nullptr;
        EXPECT_NE(wrapper, nullptr) << message.debug_text();
        if (!wrapper)
            return InternalMsg(internal::SessionPersistFailed {});
        EXPECT_EQ(wrapper->load_epoch, load_epoch);
        return std::move(*wrapper->message);
    }

    SharedCredentials credentials = std::make_shared<CredentialsCell>();
    // One primary thread, so a test can hold the pool and know what waits behind its job.
    Pools pools { TaskExecutor::for_pool(PoolKind::Primary, credentials, std::optional<size_t>(1)), TaskExecutor::for_pool(PoolKind::RepoLoad, credentials),
        TaskExecutor::for_pool(PoolKind::Metadata, credentials), TaskExecutor::for_pool(PoolKind::SessionPersist, credentials) };
    StateLock state;
    std::shared_ptr<GitBackend> backend = std::make_shared<git_backend::BackendGit>();
    RepoHandles handles;
    LoadTokens tokens;
    std::optional<StoreWorkerSender> sender;
    std::optional<Receiver<StoreWorkerCommand>> receiver;
};

}
