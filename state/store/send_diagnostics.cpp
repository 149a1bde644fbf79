#include "state/store/send_diagnostics.h"

#include <fmt/format.h>

#include <array>
#include <atomic>

namespace state::store {

namespace {

std::array<std::atomic<uint64_t>, 5> g_send_failures {};
std::array<std::atomic<uint64_t>, 3> g_monitor_failures {};

}

std::string_view send_failure_kind_name(SendFailureKind kind)
{
    switch (kind) {
    case SendFailureKind::StoreDispatch:
        return "StoreDispatch";
    case SendFailureKind::ExecutorQueue:
        return "ExecutorQueue";
    case SendFailureKind::EffectMessage:
        return "EffectMessage";
    case SendFailureKind::RepoMonitorMessage:
        return "RepoMonitorMessage";
    case SendFailureKind::StoreEvent:
        return "StoreEvent";
    }
    return "StoreDispatch";
}

std::string_view monitor_failure_kind_name(MonitorFailureKind kind)
{
    switch (kind) {
    case MonitorFailureKind::Start:
        return "Start";
    case MonitorFailureKind::Stop:
        return "Stop";
    case MonitorFailureKind::Join:
        return "Join";
    }
    return "Start";
}

namespace send_diagnostics {

uint64_t record(SendFailureKind kind, std::string_view label, std::optional<std::string_view> detail)
{
    uint64_t total = g_send_failures[static_cast<size_t>(kind)].fetch_add(1, std::memory_order_relaxed) + 1;
    std::string detail_part = detail ? fmt::format("{}; ", *detail) : std::string();
    write_stderr_line(fmt::format("state: channel send failed ({}) in {}; {}total_failures={}",
        send_failure_kind_name(kind), label, detail_part, total));
    return total;
}

uint64_t failure_count(SendFailureKind kind)
{
    return g_send_failures[static_cast<size_t>(kind)].load(std::memory_order_relaxed);
}

}

uint64_t report_monitor_failure(MonitorFailureKind kind, std::string_view context, std::string_view detail)
{
    uint64_t total = g_monitor_failures[static_cast<size_t>(kind)].fetch_add(1, std::memory_order_relaxed) + 1;
    write_stderr_line(fmt::format("state: repo monitor failure ({}) in {}: {}; total_failures={}",
        monitor_failure_kind_name(kind), context, detail, total));
    return total;
}

uint64_t monitor_failure_count(MonitorFailureKind kind)
{
    return g_monitor_failures[static_cast<size_t>(kind)].load(std::memory_order_relaxed);
}

}
