#pragma once

// The store's pools of named threads. The worker only queues jobs; a pool's
// threads take them in queue order and run them with the credentials copy
// taken when the job was queued.

#include "foundation/mergetool_trace/mergetool_trace.h"
#include "foundation/auth/staged_git_auth.h"
#include "state/forward.h"
#include "state/store/channel.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

namespace state::store {

using foundation::auth::GitIntegrationCredential;

/// The four pools of a store, in the order the worker creates them.
enum class PoolKind : uint8_t {
    Primary = 0,
    RepoLoad = 1,
    Metadata = 2,
    SessionPersist = 3,
};

std::string_view pool_thread_prefix(PoolKind pool);

/// The pool's thread count for `parallelism` processors (none when the system cannot tell).
size_t pool_thread_count(PoolKind pool, std::optional<size_t> parallelism);

/// Names a thread for the system's tools; long names keep their tail.
void set_kernel_thread_name(std::thread& thread, std::string_view name);

/// The number of processors available to this process, when the system can tell.
std::optional<size_t> available_parallelism();

/// The credentials of linked hosting accounts, shared by the store and its pools.
struct CredentialsCell {
    std::mutex mutex;
    std::vector<GitIntegrationCredential> credentials;
};

/// One job as it travels to a pool thread, with what it carries from the queuing thread.
struct QueuedJob {
    std::function<void()> work;
    std::vector<GitIntegrationCredential> credentials; // copied when the job was queued
    std::shared_ptr<foundation::mergetool_trace::capture::Sink> capture; // the queuing thread's, if any
};

using JobSender = Sender<QueuedJob>;

namespace send_diagnostics {
/// Queues a job; on a queue without threads the job is released unrun and the failure recorded.
void send_or_log(JobSender const& jobs, QueuedJob job);
}

/// A pool: a job queue and the fixed set of named threads that take from it.
class TaskExecutor {
public:
    /// Creates the pool's queue and threads; `parallelism` overrides the system's count (tests).
    static TaskExecutor for_pool(PoolKind pool, SharedCredentials credentials,
        std::optional<std::optional<size_t>> parallelism = std::nullopt);

    TaskExecutor(TaskExecutor&&) = default;
    TaskExecutor& operator=(TaskExecutor&&) = default;
    ~TaskExecutor();

    /// Queues a job; never blocks, never fails towards the caller.
    void spawn(std::function<void()> job) const;

    /// Closes the queue: jobs already queued still run, then the threads end.
    void release() { m_jobs.reset(); }

    /// How many of the pool's threads were started.
    size_t thread_count() const { return m_thread_count; }

private:
    TaskExecutor() = default;

    JobSender m_jobs;
    size_t m_thread_count = 0;
    SharedCredentials m_credentials;
};

}
