#include "state/store/repo_monitor/report.h"

#include "foundation/util/debug_text.h"
#include "state/store/send_diagnostics.h"

namespace state::store::repo_monitor {

MonitorReportSink report_to_channel(Sender<MonitorReport> sender)
{
    return [sender = std::move(sender)](MonitorReport report, std::string_view label) {
        if (sender.try_send(std::move(report)) != SendStatus::Sent)
            send_diagnostics::record(SendFailureKind::RepoMonitorMessage, label);
    };
}

std::string to_debug_string(MonitorReport const& report)
{
    if (auto const* changed = std::get_if<RepoExternallyChanged>(&report)) {
        return foundation::debug::Struct("RepoExternallyChanged")
            .raw_field("repo_id", changed->repo_id.debug_text())
            .raw_field("change", changed->change.debug_text())
            .finish();
    }
    auto const& degraded = std::get<RepoWatchDegraded>(report);
    return foundation::debug::Struct("RepoWatchDegraded")
        .raw_field("repo_id", degraded.repo_id.debug_text())
        .raw_field("reason", degraded.reason.debug_text())
        .finish();
}

}
