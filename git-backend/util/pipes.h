#pragma once

// Reading a git child's output pipes on their own threads, and turning what
// arrives into live output batches for the tracked operation the command
// runs under. Every byte is collected; live text is decoded as it arrives.

#include "foundation/git_operation/git_operation.h"
#include "foundation/process/unique_fd.h"
#include "git-backend/util/task.h"

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace git_backend::util::pipes {

using foundation::git_operation::GitOutputStream;

/// Lets the runner stop every reader and writer of one run at once.
class AbortSignal {
public:
    AbortSignal();
    ~AbortSignal();
    AbortSignal(AbortSignal const&) = delete;
    AbortSignal& operator=(AbortSignal const&) = delete;

    bool valid() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    void trigger();

private:
    int m_fd = -1;
};

/// The read end of a child's pipe. Reads stop at end of file, at an error, or
/// when the run's abort signal is triggered.
class PipeReader {
public:
    PipeReader() = default;
    PipeReader(foundation::process::UniqueFd fd, std::shared_ptr<AbortSignal> abort)
        : m_fd(std::move(fd))
        , m_abort(std::move(abort))
    {
    }

    bool valid() const { return m_fd.valid(); }
    /// Reads up to `size` bytes; 0 means no more input.
    size_t read(char* buffer, size_t size);
    /// Appends one block to `out`; false at the end of input.
    bool read_some(std::string& out);
    /// Reads to the end of input.
    std::string read_to_end();
    void close() { m_fd.reset(); }

private:
    foundation::process::UniqueFd m_fd;
    std::shared_ptr<AbortSignal> m_abort;
};

struct LiveMessage {
    GitOutputStream stream = GitOutputStream::Stdout;
    std::string text;
};

struct ChannelState;

/// A sending end of a run's live-output channel; the channel closes when the last copy is released.
class LiveSender {
public:
    explicit LiveSender(std::shared_ptr<ChannelState> state);
    LiveSender(LiveSender const& other);
    LiveSender(LiveSender&& other) noexcept;
    LiveSender& operator=(LiveSender other) noexcept
    {
        std::swap(m_state, other.m_state);
        return *this;
    }
    ~LiveSender();

    /// False when the receiver is gone.
    bool send(LiveMessage message) const;

private:
    std::shared_ptr<ChannelState> m_state;
};

namespace receive {
struct Timeout { };
struct Closed { };
}
using Received = std::variant<LiveMessage, receive::Timeout, receive::Closed>;

/// The receiving end of the live-output channel.
class LiveReceiver {
public:
    explicit LiveReceiver(std::shared_ptr<ChannelState> state);
    ~LiveReceiver();
    LiveReceiver(LiveReceiver&&) = default;
    Received receive_for(std::chrono::milliseconds timeout);

private:
    std::shared_ptr<ChannelState> m_state;
};

/// A new unbounded live-output channel.
std::pair<LiveSender, LiveReceiver> live_channel();

/// Decodes `bytes` after what `pending` holds: valid UTF-8 as is, invalid
/// bytes as "\xNN"; an incomplete character at the end waits in `pending`
/// unless `final` is set.
std::string decode(std::string& pending, std::string_view bytes, bool final);

/// Starts a thread that reads the pipe to its end, forwarding text to
/// `sender` when there is one; joining it yields the collected bytes.
Task<std::string> read(PipeReader pipe, std::optional<LiveSender> sender, GitOutputStream stream,
    std::shared_ptr<CompletionSignal> signal = {});

/// The same reading loop on the calling thread.
std::string read_all(PipeReader& pipe, std::optional<LiveSender> const& sender, GitOutputStream stream);

/// Merges live output into batches for the operation's listener.
class Aggregator {
public:
    /// Without a context, live output is off: no sender, no thread.
    static Aggregator start(std::optional<foundation::git_operation::GitOperationContext> const& context);
    Aggregator() = default;
    Aggregator(Aggregator&&) = default;
    Aggregator& operator=(Aggregator&&) = default;
    ~Aggregator();

    /// A copy of the sender, when live output is on.
    std::optional<LiveSender> sender() const { return m_sender; }
    /// Closes the run's sender and waits until every batch has been delivered.
    void finish();

private:
    std::optional<LiveSender> m_sender;
    std::thread m_thread;
};

inline constexpr size_t block_size = 8192;
inline constexpr size_t batch_bytes = 16384;
inline constexpr std::chrono::milliseconds batch_pause { 100 };

}
