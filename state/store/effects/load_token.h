#pragma once

// A repository's load token and the one path by which jobs send their
// results back: results of cancelled loads are dropped, load results are
// wrapped with the repository and epoch they belong to.

#include "foundation/services/cancellation.h"
#include "state/forward.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>


namespace state::store::effects {

/// The token of one repository's loads for one load epoch. Copies share every handle,
/// so cancelling any copy is seen by all of them.
struct RepoTaskToken {
    /// Set once when the loads are cancelled; load senders drop their answers from then on.
    std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>>(false);
    /// Given to the cancellable repository calls of every load but the log; cancelled with `cancelled`.
    foundation::CancellationToken loads_cancellation;
    /// Guards `token`, the log walk's own token, which each log load replaces.
    std::shared_ptr<std::mutex> token_mutex = std::make_shared<std::mutex>();
    std::shared_ptr<foundation::CancellationToken> token = std::make_shared<foundation::CancellationToken>();
    uint64_t load_epoch = 0;

    static RepoTaskToken for_epoch(uint64_t epoch)
    {
        RepoTaskToken token;
        token.load_epoch = epoch;
        return token;
    }

    /// Sets the cancelled flag and cancels the repository work.
    void cancel() const
    {
        cancelled->store(true, std::memory_order_release);
        loads_cancellation.cancel();
        std::lock_guard guard(*token_mutex);
        token->cancel();
    }

    bool is_cancelled() const { return cancelled->load(std::memory_order_acquire); }
};

}

namespace state::store::effects::util {

/// Sends a job's result to the worker; dropped when the job's load was cancelled.
void send_or_log(StoreWorkerSender const& sender, Msg message);

}
