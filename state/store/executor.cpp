#include "state/store/executor.h"

#include "foundation/auth/staging.h"
#include "state/store/send_diagnostics.h"

#include <fmt/format.h>

#include <algorithm>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

namespace state::store {

std::string_view pool_thread_prefix(PoolKind pool)
{
    switch (pool) {
    case PoolKind::Primary:
        return "quillmere-store-primary";
    case PoolKind::RepoLoad:
        return "quillmere-store-repo-load";
    case PoolKind::Metadata:
        return "quillmere-store-metadata";
    case PoolKind::SessionPersist:
        return "quillmere-store-session-persist";
    }
    return "quillmere-store-primary";
}

size_t pool_thread_count(PoolKind pool, std::optional<size_t> parallelism)
{
    switch (pool) {
    case PoolKind::Primary:
        return parallelism ? std::clamp<size_t>(*parallelism, 1, 8) : 2;
    case PoolKind::RepoLoad:
        if (!parallelism)
            return 1;
        return *parallelism <= 2 ? 1 : std::min<size_t>(*parallelism - 1, 2);
    case PoolKind::Metadata:
        return 2;
    case PoolKind::SessionPersist:
        return 1;
    }
    return 1;
}

std::optional<size_t> available_parallelism()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        int count = CPU_COUNT(&set);
        if (count > 0)
            return static_cast<size_t>(count);
    }
    long online = sysconf(_SC_NPROCESSORS_ONLN);
    if (online > 0)
        return static_cast<size_t>(online);
    return std::nullopt;
}

namespace send_diagnostics {

void send_or_log(JobSender const& jobs, QueuedJob job)
{
    std::optional<QueuedJob> rejected;
    if (jobs.try_send(std::move(job), &rejected) != SendStatus::Sent) {
        rejected.reset(); // released unrun
        record(SendFailureKind::ExecutorQueue, "TaskExecutor::spawn");
    }
}

}

void set_kernel_thread_name(std::thread& thread, std::string_view name)
{
    // The kernel keeps 15 bytes of a thread name; keep the distinctive tail
    // (pool and index) rather than the common "quillmere-store-" head.
    std::string_view shown = name;
    for (std::string_view head : { "quillmere-store-", "quillmere-" }) {
        if (shown.starts_with(head)) {
            shown.remove_prefix(head.size());
            break;
        }
    }
    if (shown.size() > 15)
        shown = shown.substr(shown.size() - 15);
    pthread_setname_np(thread.native_handle(), std::string(shown).c_str());
}

namespace {

void pool_thread_loop(Receiver<QueuedJob> jobs)
{
    for (;;) {
        // The channel's own lock admits one taker at a time, so exactly one
        // idle thread waits for the next job while the others wait for it.
        std::optional<QueuedJob> job = jobs.recv();
        if (!job)
            return; // closed and drained
        try {
            auto run = [&] {
                // Released before the capture guard, also when the job throws.
                auto published = foundation::auth::staging::ScopedGitIntegrationCredential::publish(std::move(job->credentials));
                job->work();
            };
            if (job->capture) {
                auto capture_guard = foundation::mergetool_trace::capture::attach_capture(job->capture);
                run();
            } else {
                run();
            }
        } catch (std::exception const& error) {
            // The job is lost; the thread goes on taking jobs, as a replacement thread would.
            write_stderr_line(fmt::format("state: store job failed: {}", error.what()));
        } catch (...) {
            write_stderr_line("state: store job failed: unknown panic payload");
        }
    }
}

}

TaskExecutor TaskExecutor::for_pool(PoolKind pool, SharedCredentials credentials, std::optional<std::optional<size_t>> parallelism)
{
    auto [sender, receiver] = make_channel<QueuedJob>();
    size_t count = 0;
    if (pool == PoolKind::Primary || pool == PoolKind::RepoLoad)
        count = pool_thread_count(pool, parallelism ? *parallelism : available_parallelism());
    else
        count = pool_thread_count(pool, std::nullopt);

    TaskExecutor executor;
    for (size_t index = 0; index < count; ++index) {
        std::string name = fmt::format("{}-{}", pool_thread_prefix(pool), index);
        try {
            std::thread thread(pool_thread_loop, receiver);
            set_kernel_thread_name(thread, name);
            thread.detach();
            ++executor.m_thread_count;
        } catch (std::system_error const&) {
            // A thread that cannot be created is skipped; later indexes are still tried.
        }
    }
    receiver.reset(); // the threads alone hold the receiving end now
    executor.m_jobs = std::move(sender);
    executor.m_credentials = std::move(credentials);
    return executor;
}

TaskExecutor::~TaskExecutor() = default;

void TaskExecutor::spawn(std::function<void()> job) const
{
    auto capture = foundation::mergetool_trace::capture::current_sink();
    std::vector<GitIntegrationCredential> credentials;
    if (m_credentials) {
        std::lock_guard guard(m_credentials->mutex);
        credentials = m_credentials->credentials;
    }
    send_diagnostics::send_or_log(m_jobs, QueuedJob { std::move(job), std::move(credentials), std::move(capture) });
}

}
