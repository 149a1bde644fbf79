#include "state/store/repo_monitor/monitor.h"

#include "foundation/util/text_utils.h"
#include "state/store/executor.h"
#include "state/store/repo_load_trace.h"
#include "state/store/send_diagnostics.h"

#include <fmt/format.h>

#include <atomic>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace state::store::repo_monitor {

namespace fs = std::filesystem;

namespace {

std::atomic<size_t> g_joiners_in_flight { 0 };

// The joiner thread's body: waits for the monitor thread without a time limit.
void spawn_monitor_join(std::thread monitor, std::shared_ptr<std::optional<std::string>> const& fatal_error, RepoId repo_id,
    std::string const& context)
{
    repo_load_trace::record("repo_monitor_async_join_start repo_id={} context={}", repo_id.debug_text(), context);
    if (monitor.joinable())
        monitor.join();
    if (fatal_error && *fatal_error) {
        report_monitor_failure(MonitorFailureKind::Join, context,
            fmt::format("repo_id={}; join failed: {}", repo_id.debug_text(), **fatal_error));
    }
    repo_load_trace::record("repo_monitor_async_join_finish repo_id={} context={}", repo_id.debug_text(), context);
}

}

void stop_monitor_handle(RepoId repo_id, RepoMonitorHandle handle, std::string_view context)
{
    repo_load_trace::record("repo_monitor_stop_requested repo_id={} context={}", repo_id.debug_text(), context);
    // Down before the stop message, so the callback drops what arrives from now on.
    handle.running->store(false, std::memory_order_release);
    if (handle.sender.try_send(MonitorStop {}) != SendStatus::Sent) {
        report_monitor_failure(MonitorFailureKind::Stop, context,
            fmt::format("repo_id={}; send failed: sending on a closed channel", repo_id.debug_text()));
    }
    g_joiners_in_flight.fetch_add(1, std::memory_order_acq_rel);
    try {
        std::thread joiner([monitor = std::move(handle.join_handle), fatal_error = handle.fatal_error, repo_id,
                               context = std::string(context)]() mutable {
            spawn_monitor_join(std::move(monitor), fatal_error, repo_id, context);
            g_joiners_in_flight.fetch_sub(1, std::memory_order_acq_rel);
        });
        set_kernel_thread_name(joiner, fmt::format("quillmere-repo-monitor-join-{}", repo_id.value));
        joiner.detach();
    } catch (std::system_error const& error) {
        g_joiners_in_flight.fetch_sub(1, std::memory_order_acq_rel);
        report_monitor_failure(MonitorFailureKind::Join, context,
            fmt::format("repo_id={}; failed to spawn async join thread: {}", repo_id.debug_text(), error.what()));
        // Left to end on its own.
        if (handle.join_handle.joinable())
            handle.join_handle.detach();
    }
}

size_t joiners_in_flight()
{
    return g_joiners_in_flight.load(std::memory_order_acquire);
}

RepoMonitorManager::~RepoMonitorManager()
{
    stop_all();
}

void RepoMonitorManager::start(RepoId repo_id, fs::path workdir, MonitorReportSink sink, ActiveRepoCell active_repo)
{
    if (m_monitors.contains(repo_id))
        return;
    auto [sender, receiver] = make_channel<MonitorMsg>();
    auto running = std::make_shared<std::atomic<bool>>(true);
    auto fatal_error = std::make_shared<std::optional<std::string>>();
    std::thread thread;
    try {
        thread = std::thread([repo_id, workdir = std::move(workdir), sink = std::move(sink), receiver = std::move(receiver),
                                 queue = sender, active_repo = std::move(active_repo), running, fatal_error]() mutable {
            try {
                repo_monitor_thread(repo_id, std::move(workdir), std::move(sink), std::move(receiver), std::move(queue),
                    std::move(active_repo), running);
            } catch (...) {
                // Handed to the joiner, which reports it; the thread ends as after a stop.
                *fatal_error = foundation::text_utils::panic_payload_to_string(std::current_exception(), "unknown panic payload");
                running->store(false, std::memory_order_release);
            }
        });
    } catch (std::system_error const& error) {
        // A store that cannot start its threads cannot work at all.
        write_stderr_line(fmt::format("state: failed to start the repo monitor thread for repo_id={}: {}",
            repo_id.debug_text(), error.what()));
        std::abort();
    }
    m_monitors.emplace(repo_id, RepoMonitorHandle { std::move(sender), std::move(thread), std::move(running), std::move(fatal_error) });
}

void RepoMonitorManager::stop(RepoId repo_id)
{
    auto it = m_monitors.find(repo_id);
    if (it == m_monitors.end())
        return;
    RepoMonitorHandle handle = std::move(it->second);
    m_monitors.erase(it);
    stop_monitor_handle(repo_id, std::move(handle), "RepoMonitorManager::stop");
}

void RepoMonitorManager::stop_all()
{
    auto monitors = std::move(m_monitors);
    m_monitors.clear();
    for (auto& [repo_id, handle] : monitors)
        stop_monitor_handle(repo_id, std::move(handle), "RepoMonitorManager::stop_all");
}

void RepoMonitorManager::watch_only(std::optional<RepoId> active, std::optional<fs::path> const& workdir,
    MonitorReportSink const& sink, ActiveRepoCell const& active_repo)
{
    if (!m_monitors.empty()) {
        std::vector<RepoId> others;
        for (auto const& [repo_id, handle] : m_monitors) {
            if (!active || repo_id != *active)
                others.push_back(repo_id);
        }
        for (RepoId repo_id : others)
            stop(repo_id);
    }
    if (active && workdir)
        start(*active, *workdir, sink, active_repo);
}

bool RepoMonitorManager::is_running(RepoId repo_id) const
{
    auto it = m_monitors.find(repo_id);
    return it != m_monitors.end() && it->second.running->load(std::memory_order_acquire);
}

}
