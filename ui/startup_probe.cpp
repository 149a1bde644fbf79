#include "ui/startup_probe.h"

#include "ui/text_lines.h"

#include "foundation/util/file_io.h"
#include "foundation/util/text_utils.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>

namespace ui::startup_probe {

std::atomic<bool> FIRST_PAINT_EMITTED { false };
std::atomic<bool> FIRST_INTERACTIVE_EMITTED { false };
std::atomic<uint64_t> LAST_REPO_PROGRESS_SNAPSHOT { std::numeric_limits<uint64_t>::max() };

namespace {

std::optional<uint64_t> parse_unsigned(std::string_view text)
{
    if (text.starts_with('+'))
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

}

bool parse_flag(std::string_view value)
{
    std::string lowered = foundation::text_utils::ascii_lowercase(foundation::text_utils::trim_ascii_whitespace(value));
    return lowered == "1" || lowered == "on" || lowered == "yes" || lowered == "true";
}

std::optional<size_t> parse_count(std::string_view value)
{
    auto parsed = parse_unsigned(foundation::text_utils::trim_ascii_whitespace(value));
    if (!parsed || *parsed > std::numeric_limits<size_t>::max())
        return std::nullopt;
    return size_t(*parsed);
}

bool env_flag(char const* name)
{
    char const* value = std::getenv(name);
    return value && parse_flag(value);
}

std::optional<size_t> env_count(char const* name)
{
    char const* value = std::getenv(name);
    if (!value)
        return std::nullopt;
    return parse_count(value);
}

StartupProbeConfig const& config()
{
    static StartupProbeConfig const CONFIG = [] {
        StartupProbeConfig c;
        c.enabled = env_flag("QUILLMERE_PERF_STARTUP_PROBE");
        c.disable_auto_restore = env_flag("QUILLMERE_PERF_STARTUP_DISABLE_AUTO_RESTORE");
        c.auto_exit = env_flag("QUILLMERE_PERF_STARTUP_AUTO_EXIT");
        c.expect_ready_repos = env_count("QUILLMERE_PERF_STARTUP_EXPECT_READY_REPOS");
        return c;
    }();
    return CONFIG;
}

std::string_view event_name(StartupProbeEvent event)
{
    switch (event) {
    case StartupProbeEvent::FirstPaint:
        return "first_paint";
    case StartupProbeEvent::FirstInteractive:
        return "first_interactive";
    case StartupProbeEvent::ReposLoaded:
        return "repos_loaded";
    }
    return "";
}

std::optional<uint64_t> rss_kib_from_status(std::string_view status)
{
    std::optional<uint64_t> rss;
    for_each_line(status, [&](std::string_view line) {
        if (rss || !line.starts_with("VmRSS:"))
            return;
        std::string_view rest = foundation::text_utils::trim_ascii_whitespace(line.substr(6));
        rss = parse_unsigned(rest.substr(0, rest.find_first_of(" \t")));
    });
    return rss;
}

nlohmann::json base_payload(StartupProbeEvent event)
{
    // nlohmann::json keeps object keys in a sorted map, which is the order the lines promise.
    nlohmann::json payload = nlohmann::json::object();
    for (char const* counter : { "alloc_bytes", "alloc_ops", "dealloc_bytes", "dealloc_ops", "net_alloc_bytes",
             "realloc_bytes_delta", "realloc_ops" })
        payload[counter] = 0;
    payload["name"] = std::string(event_name(event));
    auto status = foundation::file_io::read_whole_file("/proc/self/status");
    std::optional<uint64_t> rss = status ? rss_kib_from_status(*status) : std::nullopt;
    payload["rss_kib"] = rss ? nlohmann::json(*rss) : nlohmann::json(nullptr);
    return payload;
}

void emit_payload(nlohmann::json payload)
{
    std::string line = "QUILLMERE_PERF_STARTUP_EVENT " + payload.dump() + "\n";
    // One write under stderr's lock keeps lines whole.
    flockfile(stderr);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    funlockfile(stderr);
}

bool note_repo_progress(size_t ready, size_t total)
{
    auto const& probe = config();
    if (!probe.enabled)
        return false;
    uint64_t packed = (uint64_t(uint32_t(total)) << 32) | uint32_t(ready);
    if (LAST_REPO_PROGRESS_SNAPSHOT.exchange(packed) != packed) {
        auto payload = base_payload(StartupProbeEvent::ReposLoaded);
        payload["repos_loaded"] = ready;
        payload["repos_total"] = total;
        emit_payload(std::move(payload));
    }
    return probe.auto_exit && FIRST_INTERACTIVE_EMITTED.load() && probe.expect_ready_repos
        && ready >= *probe.expect_ready_repos;
}

bool expected_repos_ready()
{
    auto const& probe = config();
    uint64_t packed = LAST_REPO_PROGRESS_SNAPSHOT.load();
    if (!probe.expect_ready_repos || packed == std::numeric_limits<uint64_t>::max())
        return false;
    return uint32_t(packed) >= *probe.expect_ready_repos;
}

}
