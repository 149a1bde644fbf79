#include "git-backend/util/process.h"

#include "foundation/util/decimal.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace git_backend::util::process {

using foundation::Error;
using foundation::Result;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// Sleeps for the whole interval, resuming after signals.
void sleep_for(std::chrono::nanoseconds interval)
{
    auto secs = std::chrono::duration_cast<std::chrono::seconds>(interval);
    timespec request { static_cast<time_t>(secs.count()), static_cast<long>((interval - secs).count()) };
    timespec remaining {};
    while (::nanosleep(&request, &remaining) != 0 && errno == EINTR)
        request = remaining;
}

// A descriptor that becomes readable when the child exits, so a short command
// is noticed at once rather than at the next polling step; -1 when the kernel
// offers none, and then the steps alone are used.
int open_pidfd([[maybe_unused]] pid_t pid)
{
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    return -1;
#endif
}

// Sleeps for `interval`, or less when the child exits meanwhile.
void pause_for_child(int pidfd, std::chrono::nanoseconds interval)
{
    if (pidfd < 0) {
        sleep_for(interval);
        return;
    }
    auto deadline = Clock::now() + interval;
    while (true) {
        auto left = deadline - Clock::now();
        if (left <= 0ns)
            return;
        auto secs = std::chrono::duration_cast<std::chrono::seconds>(left);
        timespec timeout { static_cast<time_t>(secs.count()), static_cast<long>((left - secs).count()) };
        pollfd poll_fd { pidfd, POLLIN, 0 };
        int rc = ::ppoll(&poll_fd, 1, &timeout, nullptr);
        if (rc < 0 && errno == EINTR)
            continue;
        return;
    }
}

std::chrono::nanoseconds step_for(std::chrono::nanoseconds elapsed)
{
    if (elapsed < 2ms)
        return 250us;
    if (elapsed < 20ms)
        return 1ms;
    return 5ms;
}

}

bool any_cancelled(std::optional<foundation::CancellationToken> const& caller,
    std::optional<foundation::CancellationToken> const& operation)
{
    return (caller && caller->is_cancelled()) || (operation && operation->is_cancelled());
}

Result<WaitOutcome> wait(foundation::process::Child& child, std::chrono::nanoseconds timeout,
    std::optional<foundation::CancellationToken> const& caller,
    std::optional<foundation::CancellationToken> const& operation)
{
    WaitOutcome outcome;
    outcome.started = Clock::now();
    int pidfd = open_pidfd(child.pid());
    struct CloseFd {
        int fd;
        ~CloseFd()
        {
            if (fd >= 0)
                ::close(fd);
        }
    } close_pidfd { pidfd };

    while (true) {
        auto status = TRY(child.try_wait());
        if (status) {
            outcome.status = *status;
            return outcome;
        }
        if (any_cancelled(caller, operation)) {
            outcome.was_cancelled = true;
            break;
        }
        auto elapsed = Clock::now() - outcome.started;
        if (elapsed >= timeout) {
            outcome.was_timed_out = true;
            break;
        }
        auto step = std::min<std::chrono::nanoseconds>(step_for(elapsed), timeout - elapsed);
        pause_for_child(pidfd, std::max<std::chrono::nanoseconds>(step, 1us));
    }
    outcome.status = TRY(end_group(child));
    return outcome;
}

std::optional<StatFields> parse_stat(std::string_view stat)
{
    auto close = stat.rfind(')');
    if (close == std::string_view::npos)
        return std::nullopt;
    auto rest = stat.substr(close + 1);
    auto next_field = [&]() -> std::optional<std::string_view> {
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t' || rest.front() == '\n'))
            rest.remove_prefix(1);
        if (rest.empty())
            return std::nullopt;
        auto end = rest.find_first_of(" \t\n");
        auto field = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view {} : rest.substr(end);
        return field;
    };
    auto state = next_field();
    auto ppid = next_field();
    auto pgrp = next_field();
    if (!state || !ppid || !pgrp)
        return std::nullopt;
    auto group = foundation::parse_decimal<int32_t>(*pgrp);
    if (!group)
        return std::nullopt;
    return StatFields { state->front(), *group };
}

GroupScan scan_group(pid_t pgid)
{
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return GroupScan::Unreadable;
    bool dead_member = false;
    GroupScan result = GroupScan::NoMembers;
    while (dirent* entry = ::readdir(proc)) {
        std::string_view name(entry->d_name);
        if (name.empty() || name.find_first_not_of("0123456789") != std::string_view::npos || name.size() > 10)
            continue;
        char path[64];
        std::snprintf(path, sizeof path, "/proc/%s/stat", entry->d_name);
        int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        char buffer[1024];
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        ::close(fd);
        if (n <= 0)
            continue;
        auto fields = parse_stat(std::string_view(buffer, static_cast<size_t>(n)));
        if (!fields || fields->pgrp != pgid)
            continue;
        if (fields->state == 'Z' || fields->state == 'X') {
            dead_member = true;
            continue;
        }
        result = GroupScan::LiveMember;
        break;
    }
    ::closedir(proc);
    if (result == GroupScan::LiveMember)
        return result;
    return dead_member ? GroupScan::OnlyDeadMembers : GroupScan::NoMembers;
}

Result<int> end_group(foundation::process::Child& child)
{
    pid_t pid = child.pid();
    if (pid <= 0) {
        // kill() with 0 would signal our own process group; there is no
        // child to address, so there is nothing to end.
        return std::unexpected(Error::io(foundation::IoErrorKind::InvalidInput));
    }
    ::kill(-pid, SIGTERM);
    auto deadline = Clock::now() + 2s;
    while (true) {
        if (!child.exit_status())
            TRY(child.try_wait());
        if (::kill(-pid, 0) != 0)
            break;
        auto scan = scan_group(pid);
        if (scan == GroupScan::OnlyDeadMembers)
            break;
        if (Clock::now() >= deadline) {
            ::kill(-pid, SIGKILL);
            break;
        }
        sleep_for(10ms);
    }
    if (auto status = child.exit_status())
        return *status;
    child.close_stdin();
    return child.wait();
}

}
