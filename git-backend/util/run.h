#pragma once

// The one runner of git commands. It owns everything between building a
// command and getting its output: the child's own process group, its pipes
// and their reader threads, live output and hook events for a tracked
// operation, askpass credentials, the time-out, cancellation, and ending the
// whole group when the command must stop. It adds no arguments of its own.

#include "foundation/error/error.h"
#include "foundation/process/process_command.h"
#include "foundation/services/cancellation.h"
#include "git-backend/util/pipes.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace git_backend::util {

/// How one command runs.
struct RunOptions {
    /// Bytes for the child's standard input; none gives it the null device.
    std::optional<std::string> stdin_bytes;
    /// The longest the command may take, from the moment waiting starts.
    std::chrono::nanoseconds timeout = std::chrono::seconds(300);
    /// The caller's cancellation flag.
    std::optional<foundation::CancellationToken> cancellation;
    /// Prepare askpass credentials when the command may need them.
    bool prompt_auth = true;
    /// Also stream standard output, not only standard error, as live output.
    bool stream_stdout = true;
};

/// A time-out of whole seconds, saturating instead of overflowing for huge values.
std::chrono::nanoseconds timeout_from_seconds(uint64_t seconds);

/// The options of the command wrappers: no input, the configured time-out, credentials, both streams live.
RunOptions default_run_options();

/// A finished command's output and status, with the value the standard-output consumer produced.
template<typename T>
struct RunOutput {
    std::string stdout_bytes;
    std::string stderr_bytes;
    foundation::Result<T> value;
    /// The wait status: zero is success.
    int status = 0;
};

/// Reads the child's standard output on its own thread and returns its value and the bytes it kept.
template<typename T>
using StdoutConsumer = std::function<std::pair<foundation::Result<T>, std::string>(
    pipes::PipeReader&, std::optional<pipes::LiveSender> const&)>;

/// Collects every byte of standard output, forwarding live text when asked.
StdoutConsumer<std::monostate> collect();

/// Hands standard output to `parser`; keeps no bytes and streams nothing.
template<typename T>
StdoutConsumer<T> parsed(std::function<foundation::Result<T>(pipes::PipeReader&)> parser)
{
    return [parser = std::move(parser)](pipes::PipeReader& pipe, std::optional<pipes::LiveSender> const&) {
        return std::pair<foundation::Result<T>, std::string>(parser(pipe), std::string());
    };
}

namespace detail {
struct RawRun {
    std::string stdout_bytes;
    std::string stderr_bytes;
    int status = 0;
    bool consumer_failed = false;
};
using ConsumerBody = std::function<std::string(pipes::PipeReader&, std::optional<pipes::LiveSender> const&)>;
foundation::Result<RawRun> run_command(foundation::process::ProcessCommand command, std::string_view label,
    RunOptions const& options, ConsumerBody body);
}

/// Runs the command to its end (or its time-out or cancellation). A failing
/// exit status is not an error here: it is the `status` of the output.
template<typename T>
foundation::Result<RunOutput<T>> run(foundation::process::ProcessCommand command, std::string_view label,
    RunOptions const& options, StdoutConsumer<T> consumer)
{
    auto value = std::make_shared<std::optional<foundation::Result<T>>>();
    auto raw = TRY(detail::run_command(std::move(command), label, options,
        [consumer = std::move(consumer), value](pipes::PipeReader& pipe, std::optional<pipes::LiveSender> const& sender) {
            auto [result, bytes] = consumer(pipe, sender);
            value->emplace(std::move(result));
            return std::move(bytes);
        }));
    RunOutput<T> output {
        std::move(raw.stdout_bytes), std::move(raw.stderr_bytes),
        std::unexpected(foundation::Error::io(foundation::IoErrorKind::Other)), raw.status
    };
    if (!raw.consumer_failed && value->has_value())
        output.value = std::move(**value);
    return output;
}

/// The failure of a command that ran out of its time.
foundation::GitFailure timed_out(std::string_view label, uint64_t seconds, std::optional<int32_t> exit_code,
    std::string stdout_bytes, std::string stderr_bytes);

/// A finished process's status and output.
struct RawOutput {
    int status = 0;
    std::string stdout_bytes;
    std::string stderr_bytes;
};

/// The failure of a command that exited unsuccessfully, with git's own text as its detail.
foundation::GitFailure git_command_failed_error(std::string_view label, RawOutput const& output);

/// Whether the command (program first) may ask for credentials.
bool may_require_auth(std::vector<std::string> const& argv);

}
