#pragma once

// The one kind of sender to a store's worker. Every clone shares the
// store's `accepting` flag; senders handed to load jobs also carry the
// load's repository and epoch and the load token's cancelled flag.

#include "state/forward.h"
#include "state/model/repo_id.h"
#include "state/store/channel.h"
#include "state/store/send_diagnostics.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

namespace state::store {

/// A store's process-unique number, used in diagnostics; the first store is 1.
struct StoreInstanceId {
    uint64_t value = 0;
    bool operator==(StoreInstanceId const&) const = default;

    /// Takes the next number from the process-wide counter.
    static StoreInstanceId next();
};

/// An item of the worker's command channel: a message, or the request to stop.
struct StoreWorkerCommand {
    std::unique_ptr<Msg> message; // null: stop

    StoreWorkerCommand();
    explicit StoreWorkerCommand(std::unique_ptr<Msg> msg);
    StoreWorkerCommand(StoreWorkerCommand&&) noexcept;
    StoreWorkerCommand& operator=(StoreWorkerCommand&&) noexcept;
    ~StoreWorkerCommand();

    static StoreWorkerCommand stop() { return {}; }
    bool is_stop() const { return message == nullptr; }
    bool is_result() const;
};

enum class DropWhenClosed { No, Yes };

/// A cloneable sender to a store's worker.
class StoreWorkerSender {
public:
    StoreWorkerSender(Sender<StoreWorkerCommand> channel, std::shared_ptr<std::atomic<bool>> accepting, StoreInstanceId store_id);

    /// Sends a message; never blocks. A failure is reported, never returned.
    void send(Msg message, SendFailureKind kind, std::string_view label, DropWhenClosed drop_when_closed) const;

    /// Sends the stop command; false when the worker has ended.
    bool send_stop() const;

    /// A clone for a load job of `repo_id` at `load_epoch`, dropping results once `cancelled` is set.
    StoreWorkerSender for_load(RepoId repo_id, uint64_t load_epoch, std::shared_ptr<std::atomic<bool>> cancelled) const;

    std::optional<std::pair<RepoId, uint64_t>> const& load_context() const { return m_load_context; }
    bool cancelled() const { return m_cancelled && m_cancelled->load(std::memory_order_acquire); }
    bool accepting() const { return m_accepting->load(std::memory_order_acquire); }
    std::shared_ptr<std::atomic<bool>> const& accepting_flag() const { return m_accepting; }
    StoreInstanceId store_id() const { return m_store_id; }

private:
    std::optional<std::pair<RepoId, uint64_t>> m_load_context;
    Sender<StoreWorkerCommand> m_channel;
    std::shared_ptr<std::atomic<bool>> m_accepting;
    StoreInstanceId m_store_id;
    std::shared_ptr<std::atomic<bool>> m_cancelled;
};

}
