#pragma once

// The body of one repository's monitor thread: it owns the watcher, turns raw
// file events into one change summary per burst of activity and reports it
// to the store while the repository is the active one.

#include "state/model/repo_id.h"
#include "state/store/channel.h"
#include "state/store/fs_watch/file_event.h"
#include "state/store/repo_monitor/report.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <variant>

namespace state::store::repo_monitor {

/// A burst is flushed this long after its latest event...
inline constexpr auto quiet_period = std::chrono::milliseconds(250);
/// ...and at the latest this long after its first, so a steady stream still reports.
inline constexpr auto longest_delay = std::chrono::seconds(2);
/// How long the thread sleeps when nothing is pending.
inline constexpr auto idle_wait = std::chrono::seconds(30);
/// How often a monitor over too many folders counts the work tree's folders again.
inline constexpr auto rescan_period = std::chrono::seconds(120);

/// The request to end a monitor thread.
struct MonitorStop { };

/// What reaches a monitor thread: a result of the notification service, or the request to stop.
using MonitorMsg = std::variant<fs_watch::WatchResult, MonitorStop>;

/// The store's cell holding the active repository's id (0: none); only the store writes it.
using ActiveRepoCell = std::shared_ptr<std::atomic<uint64_t>>;

/// True from a monitor's creation until a stop is requested or its thread ends.
using RunningFlag = std::shared_ptr<std::atomic<bool>>;

/// Runs one monitor until it is stopped or cannot start.
void repo_monitor_thread(RepoId repo_id, std::filesystem::path workdir, MonitorReportSink sink,
    Receiver<MonitorMsg> receiver, Sender<MonitorMsg> queue, ActiveRepoCell active_repo, RunningFlag running);

}
