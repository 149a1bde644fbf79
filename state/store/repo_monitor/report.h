#pragma once

// What a repository file monitor tells its store, and the seam it tells it
// through. The store turns each report into its own message of the same name;
// the monitor itself knows nothing of the store's messages.

#include "state/model/repo_id.h"
#include "state/msg/repo_external_change.h"
#include "state/msg/repo_watch_degraded_reason.h"
#include "state/store/channel.h"

#include <functional>
#include <string>
#include <string_view>
#include <variant>

namespace state::store::repo_monitor {

/// One burst of outside changes in a repository, summarised.
struct RepoExternallyChanged {
    RepoId repo_id;
    RepoExternalChange change;

    bool operator==(RepoExternallyChanged const&) const = default;
};

/// The monitor watches the repository's work tree only in part.
struct RepoWatchDegraded {
    RepoId repo_id;
    RepoWatchDegradedReason reason;

    bool operator==(RepoWatchDegraded const&) const = default;
};

using MonitorReport = std::variant<RepoExternallyChanged, RepoWatchDegraded>;

/// The labels under which an undeliverable report is counted and printed.
inline constexpr std::string_view flush_label = "repo monitor flush";
inline constexpr std::string_view watch_degraded_label = "repo monitor watch degraded";

/// Where a monitor sends its reports. It runs on the monitor thread and must
/// never block; a report it cannot deliver is recorded as a failed
/// `RepoMonitorMessage` send under `label`, unless the store is closing.
using MonitorReportSink = std::function<void(MonitorReport report, std::string_view label)>;

/// A sink that queues reports on a channel and records the ones nobody receives.
MonitorReportSink report_to_channel(Sender<MonitorReport> sender);

/// The report's diagnostic form, e.g. "RepoExternallyChanged { repo_id: RepoId(1), change: ... }".
std::string to_debug_string(MonitorReport const& report);

}
