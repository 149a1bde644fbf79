#pragma once

// Starting a child process from a `ProcessCommand` with posix_spawn, and
// reaping it. The runner of git commands builds its process groups, pipes and
// time-outs on top of this; the git executable probe uses `run_to_completion`.

#include "foundation/error/error.h"
#include "foundation/process/process_command.h"
#include "foundation/process/unique_fd.h"

#include <optional>
#include <string>
#include <sys/types.h>

namespace foundation::process {

/// Null reads from or writes to /dev/null; Inherit keeps this process's stream.
enum class Stdio : uint8_t { Null, Pipe, Inherit };
enum class NewProcessGroup : uint8_t { No, Yes };

struct SpawnOptions {
    Stdio stdin_mode = Stdio::Null;
    Stdio stdout_mode = Stdio::Pipe;
    Stdio stderr_mode = Stdio::Pipe;
    /// Yes puts the child in a new group whose id is the child's process id.
    NewProcessGroup process_group = NewProcessGroup::No;
};

/// A started child with the parent's ends of its pipes.
class Child {
public:
    Child() = default;
    Child(pid_t pid, UniqueFd stdin_fd, UniqueFd stdout_fd, UniqueFd stderr_fd)
        : m_pid(pid)
        , m_stdin(std::move(stdin_fd))
        , m_stdout(std::move(stdout_fd))
        , m_stderr(std::move(stderr_fd))
    {
    }
    Child(Child&&) = default;
    Child& operator=(Child&&) = default;

    pid_t pid() const { return m_pid; }
    UniqueFd take_stdin() { return std::move(m_stdin); }
    UniqueFd take_stdout() { return std::move(m_stdout); }
    UniqueFd take_stderr() { return std::move(m_stderr); }
    void close_stdin() { m_stdin.reset(); }

    /// The wait status once the child has exited, without blocking; none while it runs.
    Result<std::optional<int>> try_wait();
    /// Blocks until the child has exited and returns its wait status.
    Result<int> wait();
    /// The status seen by an earlier wait, if any.
    std::optional<int> exit_status() const { return m_status; }

private:
    pid_t m_pid = 0;
    UniqueFd m_stdin;
    UniqueFd m_stdout;
    UniqueFd m_stderr;
    std::optional<int> m_status;
};

/// Starts the command; a failure gives the OS error number. A zero byte in the
/// program, an argument or the environment, or a malformed variable name, gives EINVAL.
std::expected<Child, int> spawn_or_errno(ProcessCommand const& command, SpawnOptions const& options);

/// Starts the command. A zero byte in the program, an argument or the
/// environment, or a malformed variable name, fails with `InvalidInput`.
Result<Child> spawn(ProcessCommand const& command, SpawnOptions const& options);

/// Output of a process run to its end.
struct CompletedProcess {
    int status = 0;
    std::string stdout_bytes;
    std::string stderr_bytes;
};

/// Runs the command with standard input closed, collecting both outputs; no
/// time-out. A failure to start gives the OS error number.
std::expected<CompletedProcess, int> run_to_completion(ProcessCommand const& command);

/// Reads both pipes of a child to their ends into `into`, without waiting for the child.
void read_outputs_to_end(UniqueFd stdout_fd, UniqueFd stderr_fd, CompletedProcess& into);

/// The exit code of a wait status when the child exited normally.
std::optional<int32_t> exit_code_of(int status);

/// "exit status: N", or "signal: N (SIGNAME)" with " (core dumped)" where it applies.
std::string exit_status_text(int status);

/// The operating system's text for an error number followed by " (os error N)".
std::string os_error_text(int code);

}
