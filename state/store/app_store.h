#pragma once

// A window's store: the only place where the window's model changes. Views
// send messages with `dispatch` and read immutable snapshots with
// `snapshot`; one worker thread applies the messages in priority order,
// publishes the model copy-on-write, notifies the window, keeps the file
// monitor on the active repository and runs the effects on four pools.

#include "state/msg/store_event.h"
#include "state/store/store_context.h"
#include "state/store/worker_channel.h"

#include <memory>
#include <vector>

namespace state::store {

/// Closes the store when the last handle goes.
class StorePublicLifetime {
public:
    explicit StorePublicLifetime(StoreWorkerSender sender)
        : m_sender(std::move(sender))
    {
    }
    ~StorePublicLifetime();
    StorePublicLifetime(StorePublicLifetime const&) = delete;
    StorePublicLifetime& operator=(StorePublicLifetime const&) = delete;

private:
    StoreWorkerSender m_sender;
};

/// The handle views hold; copies share one store.
class AppStore {
public:
    /// Creates the store and starts its worker thread.
    static AppStore create(std::shared_ptr<GitBackend> backend, AppState initial, StoreServices services);

    /// Sends a message to the worker; never blocks, never fails towards the caller.
    void dispatch(Msg message) const;

    /// The current model; it never changes afterwards.
    AppStateHandle snapshot() const;

    /// A copy of the credentials of linked hosting accounts.
    std::vector<GitIntegrationCredential> git_integration_credentials() const;
    /// Replaces the credentials; jobs queued from now on see the new list.
    void set_git_integration_credentials(std::vector<GitIntegrationCredential> credentials) const;

    /// The receiving end of the window's notifications, for its poller; it sees the channel closed once the worker has ended.
    std::shared_ptr<StoreEventReceiver> const& events() const { return m_events; }

    StoreInstanceId store_id() const { return m_sender.store_id(); }
    StoreWorkerSender const& sender() const { return m_sender; }

private:
    AppStore(StoreWorkerSender sender, StateLock state, std::shared_ptr<GitBackend> backend, SharedCredentials credentials,
        std::shared_ptr<StorePublicLifetime> lifetime, std::shared_ptr<StoreEventReceiver> events);

    StoreWorkerSender m_sender;
    StateLock m_state;
    std::shared_ptr<GitBackend> m_backend;
    SharedCredentials m_credentials;
    std::shared_ptr<StorePublicLifetime> m_lifetime;
    std::shared_ptr<StoreEventReceiver> m_events;
};

namespace worker {

/// The worker thread's body; returns when the store stops.
void run(std::shared_ptr<GitBackend> backend, StateLock state, StoreWorkerSender sender, StoreEventSender events,
    Receiver<StoreWorkerCommand> commands, SharedCredentials credentials, StoreServices services);

/// Whether a message kind is taken ahead of queued job results.
bool is_priority(MsgKind kind);

}

}
