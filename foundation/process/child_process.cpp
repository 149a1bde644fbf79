#include "foundation/process/child_process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace foundation::process {

std::optional<std::string> ProcessCommand::child_env(std::string_view key) const
{
    if (auto it = env_changes.find(std::string(key)); it != env_changes.end())
        return it->second;
    if (char const* value = ::getenv(std::string(key).c_str()))
        return std::string(value);
    return std::nullopt;
}

std::vector<std::string> ProcessCommand::argv() const
{
    std::vector<std::string> out;
    out.reserve(args.size() + 1);
    out.push_back(program);
    out.insert(out.end(), args.begin(), args.end());
    return out;
}

namespace {

bool has_zero_byte(std::string_view text)
{
    return text.find('\0') != std::string_view::npos;
}

bool is_valid(ProcessCommand const& command)
{
    if (command.program.empty() || has_zero_byte(command.program))
        return false;
    for (auto const& arg : command.args)
        if (has_zero_byte(arg))
            return false;
    if (command.working_directory && has_zero_byte(*command.working_directory))
        return false;
    for (auto const& [key, value] : command.env_changes) {
        if (key.empty() || has_zero_byte(key) || key.find('=') != std::string::npos)
            return false;
        if (value && has_zero_byte(*value))
            return false;
    }
    return true;
}

std::vector<std::string> child_environment(ProcessCommand const& command)
{
    std::vector<std::string> out;
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string_view text(*entry);
        auto eq = text.find('=');
        if (eq != std::string_view::npos && command.env_changes.contains(std::string(text.substr(0, eq))))
            continue;
        out.emplace_back(text);
    }
    for (auto const& [key, value] : command.env_changes)
        if (value)
            out.push_back(key + "=" + *value);
    return out;
}

struct PipePair {
    UniqueFd read;
    UniqueFd write;
};

std::expected<PipePair, int> make_pipe()
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return std::unexpected(errno);
    return PipePair { UniqueFd(fds[0]), UniqueFd(fds[1]) };
}

// RAII for the posix_spawn helper objects.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    SpawnSetup()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attr);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
    }
};

}

std::expected<Child, int> spawn_or_errno(ProcessCommand const& command, SpawnOptions const& options)
{
    if (!is_valid(command))
        return std::unexpected(EINVAL);

    PipePair in, out, err;
    for (auto [mode, pair] : { std::pair { options.stdin_mode, &in }, { options.stdout_mode, &out }, { options.stderr_mode, &err } }) {
        if (mode != Stdio::Pipe)
            continue;
        auto made = make_pipe();
        if (!made)
            return std::unexpected(made.error());
        *pair = std::move(*made);
    }

    SpawnSetup setup;
    auto wire = [&](Stdio mode, PipePair const& pipe, int target, bool child_reads) {
        if (mode == Stdio::Pipe)
            posix_spawn_file_actions_adddup2(&setup.actions, child_reads ? pipe.read.get() : pipe.write.get(), target);
        else if (mode == Stdio::Null)
            posix_spawn_file_actions_addopen(&setup.actions, target, "/dev/null", child_reads ? O_RDONLY : O_WRONLY, 0);
    };
    wire(options.stdin_mode, in, 0, true);
    wire(options.stdout_mode, out, 1, false);
    wire(options.stderr_mode, err, 2, false);
    if (command.working_directory)
        posix_spawn_file_actions_addchdir_np(&setup.actions, command.working_directory->c_str());

    // Signals this process ignores (SIGPIPE in particular) must not stay
    // ignored in git, and no signal may start out blocked there.
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    sigset_t empty, defaults;
    sigemptyset(&empty);
    sigfillset(&defaults);
    sigdelset(&defaults, SIGKILL);
    sigdelset(&defaults, SIGSTOP);
    posix_spawnattr_setsigmask(&setup.attr, &empty);
    posix_spawnattr_setsigdefault(&setup.attr, &defaults);
    if (options.process_group == NewProcessGroup::Yes) {
        flags |= POSIX_SPAWN_SETPGROUP;
        posix_spawnattr_setpgroup(&setup.attr, 0);
    }
    posix_spawnattr_setflags(&setup.attr, flags);

    auto env_strings = child_environment(command);
    std::vector<char*> envp;
    envp.reserve(env_strings.size() + 1);
    for (auto& entry : env_strings)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<char*> argv;
    argv.reserve(command.args.size() + 2);
    argv.push_back(const_cast<char*>(command.program.c_str()));
    for (auto const& arg : command.args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    pid_t pid = 0;
    bool has_slash = command.program.find('/') != std::string::npos;
    int rc = has_slash
        ? posix_spawn(&pid, command.program.c_str(), &setup.actions, &setup.attr, argv.data(), envp.data())
        : posix_spawnp(&pid, command.program.c_str(), &setup.actions, &setup.attr, argv.data(), envp.data());
    if (rc != 0)
        return std::unexpected(rc);
    return Child(pid, std::move(in.write), std::move(out.read), std::move(err.read));
}

Result<Child> spawn(ProcessCommand const& command, SpawnOptions const& options)
{
    auto child = spawn_or_errno(command, options);
    if (!child)
        return std::unexpected(Error::io_from_errno(child.error()));
    return std::move(*child);
}

Result<std::optional<int>> Child::try_wait()
{
    if (m_status)
        return m_status;
    int status = 0;
    pid_t rc;
    do
        rc = ::waitpid(m_pid, &status, WNOHANG);
    while (rc < 0 && errno == EINTR);
    if (rc < 0)
        return std::unexpected(Error::io_from_errno(errno));
    if (rc == 0)
        return std::optional<int> {};
    m_status = status;
    return m_status;
}

Result<int> Child::wait()
{
    if (m_status)
        return *m_status;
    int status = 0;
    pid_t rc;
    do
        rc = ::waitpid(m_pid, &status, 0);
    while (rc < 0 && errno == EINTR);
    if (rc < 0)
        return std::unexpected(Error::io_from_errno(errno));
    m_status = status;
    return status;
}

std::expected<CompletedProcess, int> run_to_completion(ProcessCommand const& command)
{
    auto spawned = spawn_or_errno(command, {});
    if (!spawned)
        return std::unexpected(spawned.error());
    auto& child = *spawned;
    CompletedProcess result;
    read_outputs_to_end(child.take_stdout(), child.take_stderr(), result);
    auto status = child.wait();
    if (!status)
        return std::unexpected(EIO);
    result.status = *status;
    return result;
}

void read_outputs_to_end(UniqueFd stdout_fd, UniqueFd stderr_fd, CompletedProcess& into)
{
    UniqueFd fds[2] = { std::move(stdout_fd), std::move(stderr_fd) };
    std::string* sinks[2] = { &into.stdout_bytes, &into.stderr_bytes };
    char buffer[8192];
    while (fds[0] || fds[1]) {
        pollfd polls[2];
        int which[2];
        nfds_t count = 0;
        for (int i = 0; i < 2; ++i)
            if (fds[i]) {
                polls[count] = { fds[i].get(), POLLIN, 0 };
                which[count++] = i;
            }
        if (::poll(polls, count, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (nfds_t p = 0; p < count; ++p) {
            if (!polls[p].revents)
                continue;
            int i = which[p];
            ssize_t n = ::read(fds[i].get(), buffer, sizeof buffer);
            if (n > 0)
                sinks[i]->append(buffer, static_cast<size_t>(n));
            else if (n == 0 || errno != EINTR)
                fds[i].reset();
        }
    }
}

std::optional<int32_t> exit_code_of(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return std::nullopt;
}

std::string exit_status_text(int status)
{
    if (WIFEXITED(status))
        return fmt::format("exit status: {}", WEXITSTATUS(status));
    if (WIFSIGNALED(status)) {
        int sig = WTERMSIG(status);
        char const* abbrev = ::sigabbrev_np(sig);
        auto text = abbrev ? fmt::format("signal: {} (SIG{})", sig, abbrev) : fmt::format("signal: {}", sig);
        if (WCOREDUMP(status))
            text += " (core dumped)";
        return text;
    }
    return fmt::format("unrecognised wait status: {}", status);
}

std::string os_error_text(int code)
{
    char buffer[256];
    char const* text = ::strerror_r(code, buffer, sizeof buffer);
    return fmt::format("{} (os error {})", text, code);
}

}
