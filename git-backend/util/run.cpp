#include "git-backend/util/run.h"

#include "foundation/auth/askpass.h"
#include "foundation/git_operation/git_operation.h"
#include "foundation/process/child_process.h"
#include "foundation/process/output_text.h"
#include "foundation/util/text_utils.h"
#include "git-backend/util/process.h"
#include "git-backend/util/trace2.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

namespace git_backend::util {

using foundation::Error;
using foundation::GitFailure;
using foundation::GitFailureId;
using foundation::Result;
using foundation::process::UniqueFd;
namespace askpass = foundation::auth::askpass;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::string_view gpg_hint
    = "\n\nHint: Git could not complete GPG signing. Quillmere may be running with a GUI app PATH that differs "
      "from your shell PATH. If Git cannot find gpg, configure an absolute GPG path with "
      "`git config --global gpg.program /path/to/gpg`, or make gpg available on Quillmere's PATH.";

// Writes the input to git and closes the pipe, so git sees its end. Stops
// quietly when git stops reading or the run is abandoned.
void write_input(UniqueFd fd, std::string const& bytes, pipes::AbortSignal const& abort)
{
    // A write to a pipe git has closed must fail with EPIPE, not end the
    // application with SIGPIPE; the signal is blocked for this thread only.
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) | O_NONBLOCK);
    size_t written = 0;
    while (written < bytes.size()) {
        ssize_t n = ::write(fd.get(), bytes.data() + written, bytes.size() - written);
        if (n > 0) {
            written += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd polls[2] = { { fd.get(), POLLOUT, 0 }, { abort.fd(), POLLIN, 0 } };
            int count = abort.valid() ? 2 : 1;
            if (::poll(polls, count, -1) < 0 && errno != EINTR)
                break;
            if (count == 2 && polls[1].revents)
                break;
            continue;
        }
        break;
    }
}

}

std::chrono::nanoseconds timeout_from_seconds(uint64_t seconds)
{
    // Nanoseconds hold about 292 years; anything longer means "no limit" in practice.
    constexpr uint64_t limit = static_cast<uint64_t>(std::chrono::nanoseconds::max().count() / 1'000'000'000);
    return std::chrono::seconds(static_cast<int64_t>(std::min(seconds, limit)));
}

RunOptions default_run_options()
{
    return RunOptions {
        .stdin_bytes = std::nullopt,
        .timeout = timeout_from_seconds(askpass::git_command_timeout()),
        .cancellation = std::nullopt,
        .prompt_auth = true,
        .stream_stdout = true,
    };
}

StdoutConsumer<std::monostate> collect()
{
    return [](pipes::PipeReader& pipe, std::optional<pipes::LiveSender> const& sender) {
        auto bytes = pipes::read_all(pipe, sender, pipes::GitOutputStream::Stdout);
        return std::pair<Result<std::monostate>, std::string>(std::monostate {}, std::move(bytes));
    };
}

GitFailure timed_out(std::string_view label, uint64_t seconds, std::optional<int32_t> exit_code,
    std::string stdout_bytes, std::string stderr_bytes)
{
    return GitFailure {
        .command = std::string(label),
        .id = GitFailureId::Timeout,
        .exit_code = exit_code,
        .stdout_bytes = std::move(stdout_bytes),
        .stderr_bytes = std::move(stderr_bytes),
        .detail = "after " + std::to_string(seconds) + " seconds (set " + std::string(askpass::timeout_variable)
            + " to override)",
    };
}

GitFailure git_command_failed_error(std::string_view label, RawOutput const& output)
{
    using foundation::process::output_text::bytes_to_text_preserving_utf8;
    std::optional<std::string> detail;
    auto err = std::string(foundation::text_utils::trim_ascii_whitespace(bytes_to_text_preserving_utf8(output.stderr_bytes)));
    if (!err.empty())
        detail = std::move(err);
    else if (auto out = std::string(foundation::text_utils::trim_ascii_whitespace(bytes_to_text_preserving_utf8(output.stdout_bytes))); !out.empty())
        detail = std::move(out);
    if (detail) {
        auto lower = foundation::text_utils::ascii_lowercase(*detail);
        if (lower.find("cannot run") != std::string::npos && lower.find("gpg") != std::string::npos
            && detail->find("git config --global gpg.program") == std::string::npos)
            *detail += gpg_hint;
    }
    return GitFailure {
        .command = std::string(label),
        .id = GitFailureId::CommandFailed,
        .exit_code = foundation::process::exit_code_of(output.status),
        .stdout_bytes = output.stdout_bytes,
        .stderr_bytes = output.stderr_bytes,
        .detail = std::move(detail),
    };
}

bool may_require_auth(std::vector<std::string> const& argv)
{
    constexpr std::string_view with_value[] = { "-C", "-c", "--git-dir", "--work-tree", "--namespace" };
    constexpr std::string_view needs_auth[] = { "pull", "push", "clone", "fetch", "commit", "submodule", "ls-remote" };
    for (size_t i = 1; i < argv.size(); ++i) {
        std::string_view arg = argv[i];
        if (arg.empty() || !foundation::text_utils::is_utf8(arg))
            return false;
        if (std::find(std::begin(with_value), std::end(with_value), arg) != std::end(with_value)) {
            ++i;
            continue;
        }
        if (arg.front() == '-')
            continue;
        return std::find(std::begin(needs_auth), std::end(needs_auth), arg) != std::end(needs_auth);
    }
    return false;
}

namespace detail {

Result<RawRun> run_command(foundation::process::ProcessCommand command, std::string_view label,
    RunOptions const& options, ConsumerBody body)
{
    command.set_env("GIT_TERMINAL_PROMPT", "0");

    auto context = foundation::git_operation::current();
    std::optional<foundation::CancellationToken> operation_token;
    if (context)
        operation_token = context->cancellation();
    if (process::any_cancelled(options.cancellation, operation_token))
        return std::unexpected(Error::cancelled());

    auto trace = trace2::Trace2::start(command, context);

    std::optional<askpass::PromptAuth> auth;
    std::optional<askpass::AskPassScript> script;
    if (options.prompt_auth && may_require_auth(command.argv())) {
        auth = askpass::take_pending_git_auth();
        script.emplace(TRY(askpass::create_askpass_script()));
        askpass::configure_git_auth_prompt(command, auth, *script);
    }

    auto abort = std::make_shared<pipes::AbortSignal>();
    if (!abort->valid())
        return std::unexpected(Error::io_from_errno(errno));

    foundation::process::SpawnOptions spawn_options {
        .stdin_mode = options.stdin_bytes ? foundation::process::Stdio::Pipe : foundation::process::Stdio::Null,
        .stdout_mode = foundation::process::Stdio::Pipe,
        .stderr_mode = foundation::process::Stdio::Pipe,
        .process_group = foundation::process::NewProcessGroup::Yes,
    };
    auto child = TRY(foundation::process::spawn(command, spawn_options));

    auto signal = std::make_shared<CompletionSignal>();
    Task<bool> writer;
    Task<std::string> stdout_task;
    Task<std::string> stderr_task;
    pipes::Aggregator aggregator;
    auto abandon = [&] {
        abort->trigger();
        writer.detach();
        stdout_task.detach();
        stderr_task.detach();
    };
    try {
        if (options.stdin_bytes) {
            auto fd = std::make_shared<UniqueFd>(child.take_stdin());
            writer = Task<bool>([fd, bytes = *options.stdin_bytes, abort]() mutable {
                write_input(std::move(*fd), bytes, *abort);
                return true;
            },
                signal);
        }
        aggregator = pipes::Aggregator::start(context);
        auto stdout_fd = child.take_stdout();
        if (!stdout_fd) {
            (void)process::end_group(child);
            abandon();
            return std::unexpected(Error::backend(std::string(label) + " gave no stdout to read"));
        }
        auto pipe = std::make_shared<pipes::PipeReader>(std::move(stdout_fd), abort);
        auto sender = std::make_shared<std::optional<pipes::LiveSender>>();
        if (options.stream_stdout)
            *sender = aggregator.sender();
        stdout_task = Task<std::string>([pipe, sender, body = std::move(body)] {
            // The aggregator finishes only when every sender is gone, also
            // when the consumer fails.
            struct Release {
                std::shared_ptr<std::optional<pipes::LiveSender>> sender;
                ~Release() { sender->reset(); }
            } release { sender };
            return body(*pipe, *sender);
        },
            signal);
        stderr_task = pipes::read(pipes::PipeReader(child.take_stderr(), abort), aggregator.sender(),
            pipes::GitOutputStream::Stderr, signal);
    } catch (std::system_error const& error) {
        (void)process::end_group(child);
        abandon();
        return std::unexpected(Error::io_from(error.code()));
    }

    auto waited = process::wait(child, options.timeout, options.cancellation, operation_token);
    if (!waited) {
        abandon();
        return std::unexpected(waited.error());
    }
    bool cancelled = waited->was_cancelled;
    bool timed_out_flag = waited->was_timed_out;
    int status = waited->status;

    auto all_done = [&] { return writer.finished() && stdout_task.finished() && stderr_task.finished(); };
    while (!all_done()) {
        bool cancel_now = process::any_cancelled(options.cancellation, operation_token);
        auto elapsed = Clock::now() - waited->started;
        if (cancel_now || elapsed >= options.timeout) {
            (cancel_now ? cancelled : timed_out_flag) = true;
            // A descendant that keeps the pipes open is ended with the group;
            // one that left the group cannot hold the readers any longer.
            auto ended = process::end_group(child);
            abort->trigger();
            if (!ended) {
                abandon();
                return std::unexpected(ended.error());
            }
            break;
        }
        auto left = options.timeout - elapsed;
        signal->wait_for(std::min<std::chrono::nanoseconds>(5ms, left), all_done);
    }

    writer.join();
    auto stdout_result = stdout_task.join();
    bool consumer_failed = !stdout_result;
    std::string stdout_bytes = stdout_result ? std::move(*stdout_result) : std::string();
    std::string stderr_bytes = stderr_task.join().value_or(std::string());

    aggregator.finish();
    if (trace)
        trace->finish();
    if (script)
        askpass::append_host_prompt_to_stderr(stderr_bytes, script->host_prompt_log());

    if (cancelled)
        return std::unexpected(Error::cancelled());
    if (timed_out_flag) {
        auto seconds = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(options.timeout).count());
        return std::unexpected(Error::git(timed_out(label, seconds, foundation::process::exit_code_of(status),
            std::move(stdout_bytes), std::move(stderr_bytes))));
    }
    if (script)
        askpass::remember_successful_prompt_auth(auth, script->passphrase_prompt_log());
    return RawRun { std::move(stdout_bytes), std::move(stderr_bytes), status, consumer_failed };
}

}

}
