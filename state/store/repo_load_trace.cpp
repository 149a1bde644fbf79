#include "state/store/repo_load_trace.h"

#include "foundation/util/write_all.h"
#include "state/store/send_diagnostics.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <unistd.h>

namespace state::store::repo_load_trace {

namespace {

struct Target {
    TargetKind kind = TargetKind::Disabled;
    int fd = -1;
};

Target resolve_target()
{
    char const* file = std::getenv("QUILLMERE_REPO_LOAD_TRACE");
    if (file && *file) {
        int fd = ::open(file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
        if (fd >= 0)
            return { TargetKind::File, fd };
        write_stderr_line(fmt::format("state: failed to open repo load trace file {}: {}", file, std::strerror(errno)));
    }
    char const* flag = std::getenv("QUILLMERE_TRACE_REPO_LOADS");
    if (flag && *flag && std::string_view(flag) != "0")
        return { TargetKind::Stderr, -1 };
    return {};
}

Target const& the_target()
{
    static Target const target = resolve_target();
    return target;
}

std::chrono::steady_clock::time_point started_at()
{
    static auto const start = std::chrono::steady_clock::now();
    return start;
}

std::mutex g_file_mutex;
std::atomic<uint64_t> g_next_thread_number { 1 };

bool is_name_char(unsigned char c)
{
    // Non-ASCII bytes belong to letters here: variant names are ASCII, and
    // a UTF-8 letter never starts with a byte below 0x80.
    return std::isalnum(c) || c == '_' || c >= 0x80;
}

}

TargetKind target()
{
    return the_target().kind;
}

bool enabled()
{
    return the_target().kind != TargetKind::Disabled;
}

uint64_t current_thread_number()
{
    thread_local uint64_t const number = g_next_thread_number.fetch_add(1, std::memory_order_relaxed);
    return number;
}

std::string format_line(std::chrono::steady_clock::duration elapsed, uint64_t thread_number, std::string_view message)
{
    if (elapsed < std::chrono::steady_clock::duration::zero())
        elapsed = std::chrono::steady_clock::duration::zero();
    auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    return fmt::format("[repo-load-trace +{}.{:03}s thread=ThreadId({})] {}\n", millis / 1000, millis % 1000, thread_number, message);
}

void record_line(std::string_view message)
{
    Target const& target = the_target();
    if (target.kind == TargetKind::Disabled)
        return;
    auto elapsed = std::chrono::steady_clock::now() - started_at();
    std::string line = format_line(elapsed, current_thread_number(), message);
    if (target.kind == TargetKind::Stderr) {
        // The standard-error writer ends the line itself.
        write_stderr_line(std::string_view(line).substr(0, line.size() - 1));
        return;
    }
    std::lock_guard lock(g_file_mutex);
    // A line that cannot be written is lost; the trace never fails its caller.
    foundation::write_all(target.fd, line);
}

std::string_view leading_name(std::string_view debug_text)
{
    size_t end = 0;
    while (end < debug_text.size() && is_name_char(static_cast<unsigned char>(debug_text[end])))
        ++end;
    if (end == 0)
        return debug_text;
    return debug_text.substr(0, end);
}

namespace testing {

TargetKind resolve_target_for_test()
{
    Target target = resolve_target();
    if (target.fd >= 0)
        ::close(target.fd);
    return target.kind;
}

}

}
