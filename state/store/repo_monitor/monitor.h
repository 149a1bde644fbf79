#pragma once

// The file monitors of one store: at most one monitor thread per repository,
// started and stopped by the store's worker, which keeps only the active
// repository watched. Stopping never waits: a detached joiner thread joins
// the monitor thread.

#include "state/model/repo_id.h"
#include "state/store/channel.h"
#include "state/store/repo_monitor/monitor_thread.h"
#include "state/store/repo_monitor/report.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>

namespace state::store::repo_monitor {

/// What the manager keeps per running monitor.
struct RepoMonitorHandle {
    Sender<MonitorMsg> sender;
    std::thread join_handle;
    RunningFlag running;
    /// Set by the monitor thread when it ended with an error; read by the joiner after the join.
    std::shared_ptr<std::optional<std::string>> fatal_error;
};

/// The running monitors of one store; only the store's worker thread touches it.
class RepoMonitorManager {
public:
    RepoMonitorManager() = default;
    RepoMonitorManager(RepoMonitorManager const&) = delete;
    RepoMonitorManager& operator=(RepoMonitorManager const&) = delete;
    /// Stops every monitor, without waiting, as the worker does when it ends.
    ~RepoMonitorManager();

    /// Starts a monitor for the repository unless it has one already.
    void start(RepoId repo_id, std::filesystem::path workdir, MonitorReportSink sink, ActiveRepoCell active_repo);
    /// Stops the repository's monitor, if any, without waiting for it.
    void stop(RepoId repo_id);
    /// Stops every monitor without waiting; the manager is empty afterwards.
    void stop_all();

    /// Keeps only the active repository watched: stops every other monitor and starts the
    /// active one's when its work tree is given (the store gives it once the repository is open).
    void watch_only(std::optional<RepoId> active, std::optional<std::filesystem::path> const& workdir,
        MonitorReportSink const& sink, ActiveRepoCell const& active_repo);

    bool contains(RepoId repo_id) const { return m_monitors.contains(repo_id); }
    /// Whether the repository has a monitor whose running flag is still set.
    bool is_running(RepoId repo_id) const;
    size_t size() const { return m_monitors.size(); }

private:
    std::unordered_map<RepoId, RepoMonitorHandle> m_monitors;
};

/// Asks one monitor to end and joins it on a detached thread; failures are reported, never returned.
void stop_monitor_handle(RepoId repo_id, RepoMonitorHandle handle, std::string_view context);

/// The number of joiner threads that have not finished joining their monitor yet.
size_t joiners_in_flight();

}
