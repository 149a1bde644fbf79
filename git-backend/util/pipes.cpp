#include "git-backend/util/pipes.h"

#include "foundation/process/output_text.h"
#include "foundation/util/text_utils.h"

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace git_backend::util::pipes {

using foundation::git_operation::GitOperationContext;
using foundation::git_operation::GitOutputChunk;
namespace event = foundation::git_operation::git_operation_event;

AbortSignal::AbortSignal()
    : m_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

AbortSignal::~AbortSignal()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void AbortSignal::trigger()
{
    if (m_fd < 0)
        return;
    uint64_t one = 1;
    [[maybe_unused]] auto ignored = ::write(m_fd, &one, sizeof one);
}

size_t PipeReader::read(char* buffer, size_t size)
{
    while (m_fd) {
        if (m_abort && m_abort->valid()) {
            pollfd polls[2] = { { m_fd.get(), POLLIN, 0 }, { m_abort->fd(), POLLIN, 0 } };
            int rc = ::poll(polls, 2, -1);
            if (rc < 0) {
                if (errno == EINTR)
                    continue;
                return 0;
            }
            // Data already in the pipe is still taken; the abort only stops waiting for more.
            if (polls[1].revents && !(polls[0].revents & POLLIN))
                return 0;
        }
        ssize_t n = ::read(m_fd.get(), buffer, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return 0;
        return static_cast<size_t>(n);
    }
    return 0;
}

bool PipeReader::read_some(std::string& out)
{
    char buffer[block_size];
    size_t n = read(buffer, sizeof buffer);
    out.append(buffer, n);
    return n > 0;
}

std::string PipeReader::read_to_end()
{
    std::string out;
    while (read_some(out)) { }
    return out;
}

struct ChannelState {
    std::mutex lock;
    std::condition_variable cv;
    std::deque<LiveMessage> queue;
    size_t senders = 0;
    bool receiver_alive = true;
};

LiveSender::LiveSender(std::shared_ptr<ChannelState> state)
    : m_state(std::move(state))
{
    std::lock_guard guard(m_state->lock);
    ++m_state->senders;
}

LiveSender::LiveSender(LiveSender const& other)
    : LiveSender(other.m_state)
{
}

LiveSender::LiveSender(LiveSender&& other) noexcept
    : m_state(std::move(other.m_state))
{
}

LiveSender::~LiveSender()
{
    if (!m_state)
        return;
    bool last;
    {
        std::lock_guard guard(m_state->lock);
        last = --m_state->senders == 0;
    }
    if (last)
        m_state->cv.notify_all();
}

bool LiveSender::send(LiveMessage message) const
{
    {
        std::lock_guard guard(m_state->lock);
        if (!m_state->receiver_alive)
            return false;
        m_state->queue.push_back(std::move(message));
    }
    m_state->cv.notify_one();
    return true;
}

LiveReceiver::LiveReceiver(std::shared_ptr<ChannelState> state)
    : m_state(std::move(state))
{
}

LiveReceiver::~LiveReceiver()
{
    if (!m_state)
        return;
    std::lock_guard guard(m_state->lock);
    m_state->receiver_alive = false;
    m_state->queue.clear();
}

Received LiveReceiver::receive_for(std::chrono::milliseconds timeout)
{
    std::unique_lock guard(m_state->lock);
    m_state->cv.wait_for(guard, timeout, [&] { return !m_state->queue.empty() || m_state->senders == 0; });
    if (!m_state->queue.empty()) {
        auto message = std::move(m_state->queue.front());
        m_state->queue.pop_front();
        return message;
    }
    if (m_state->senders == 0)
        return receive::Closed {};
    return receive::Timeout {};
}

std::pair<LiveSender, LiveReceiver> live_channel()
{
    auto state = std::make_shared<ChannelState>();
    return { LiveSender(state), LiveReceiver(state) };
}

namespace {

// Length of a UTF-8 sequence that is valid so far but cut short by the end of
// `bytes`, or 0 when the bytes at this point can never become valid.
size_t incomplete_tail_length(std::string_view bytes)
{
    auto b0 = static_cast<unsigned char>(bytes[0]);
    size_t need;
    unsigned char low = 0x80, high = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF)
        need = 2;
    else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 3;
        if (b0 == 0xE0)
            low = 0xA0;
        if (b0 == 0xED)
            high = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 4;
        if (b0 == 0xF0)
            low = 0x90;
        if (b0 == 0xF4)
            high = 0x8F;
    } else
        return 0;
    if (bytes.size() >= need)
        return 0;
    for (size_t i = 1; i < bytes.size(); ++i) {
        auto b = static_cast<unsigned char>(bytes[i]);
        if (i == 1 ? (b < low || b > high) : (b < 0x80 || b > 0xBF))
            return 0;
    }
    return bytes.size();
}

}

std::string decode(std::string& pending, std::string_view bytes, bool final)
{
    pending.append(bytes);
    if (pending.empty())
        return {};
    std::string_view rest = pending;
    std::string text;
    while (!rest.empty()) {
        size_t valid = foundation::text_utils::valid_utf8_prefix(rest);
        text.append(rest.substr(0, valid));
        rest.remove_prefix(valid);
        if (rest.empty())
            break;
        if (!final && incomplete_tail_length(rest) == rest.size())
            break; // wait for the rest of this character
        // Escaping byte by byte gives the same text as escaping the whole
        // invalid sequence: its continuation bytes can never start a valid one.
        text += foundation::process::output_text::bytes_to_text_preserving_utf8(rest.substr(0, 1));
        rest.remove_prefix(1);
    }
    pending.erase(0, pending.size() - rest.size());
    return text;
}

std::string read_all(PipeReader& pipe, std::optional<LiveSender> const& sender, GitOutputStream stream)
{
    std::string collected;
    std::string pending;
    char buffer[block_size];
    while (true) {
        size_t n = pipe.read(buffer, sizeof buffer);
        if (n == 0)
            break;
        collected.append(buffer, n);
        if (sender) {
            auto text = decode(pending, std::string_view(buffer, n), false);
            if (!text.empty())
                sender->send({ stream, std::move(text) });
        }
    }
    if (sender) {
        auto text = decode(pending, {}, true);
        if (!text.empty())
            sender->send({ stream, std::move(text) });
    }
    pipe.close();
    return collected;
}

Task<std::string> read(PipeReader pipe, std::optional<LiveSender> sender, GitOutputStream stream,
    std::shared_ptr<CompletionSignal> signal)
{
    auto shared_pipe = std::make_shared<PipeReader>(std::move(pipe));
    auto shared_sender = std::make_shared<std::optional<LiveSender>>(std::move(sender));
    return Task<std::string>(
        [shared_pipe, shared_sender, stream]() mutable {
            auto bytes = read_all(*shared_pipe, *shared_sender, stream);
            shared_sender->reset();
            return bytes;
        },
        std::move(signal));
}

Aggregator Aggregator::start(std::optional<GitOperationContext> const& context)
{
    Aggregator aggregator;
    if (!context)
        return aggregator;
    auto [sender, receiver] = live_channel();
    aggregator.m_sender.emplace(std::move(sender));
    aggregator.m_thread = std::thread([receiver = std::move(receiver), context = *context]() mutable {
        std::vector<GitOutputChunk> batch;
        size_t bytes = 0;
        auto deliver = [&] {
            context.emit(event::Output { std::move(batch) });
            batch.clear();
            bytes = 0;
        };
        while (true) {
            auto received = receiver.receive_for(batch_pause);
            if (auto* message = std::get_if<LiveMessage>(&received)) {
                bytes += message->text.size();
                if (!batch.empty() && batch.back().stream == message->stream)
                    batch.back().text += message->text;
                else
                    batch.push_back({ message->stream, std::move(message->text) });
                if (bytes >= batch_bytes)
                    deliver();
            } else if (std::holds_alternative<receive::Timeout>(received)) {
                if (!batch.empty())
                    deliver();
            } else {
                if (!batch.empty())
                    deliver();
                return;
            }
        }
    });
    return aggregator;
}

Aggregator::~Aggregator()
{
    m_sender.reset();
    if (m_thread.joinable())
        m_thread.detach();
}

void Aggregator::finish()
{
    m_sender.reset();
    if (m_thread.joinable())
        m_thread.join();
}

}
