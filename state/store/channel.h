#pragma once

// A multi-producer channel between the store's threads. The sending side is
// closed for senders once every receiver is gone, and the receiving side sees
// the channel disconnected once every sender is gone and the queue is empty.
// A capacity bounds the queue for the window's one-slot notification channel.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace state::store {

enum class SendStatus { Sent, Full, Closed };
enum class RecvStatus { Received, Empty, TimedOut, Disconnected };

namespace channel_detail {

template<typename T>
struct Shared {
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<T> queue;
    size_t capacity = 0; // 0: unbounded
    size_t senders = 0;
    size_t receivers = 0;
};

}

template<typename T>
class Receiver;

/// The sending end; copies share the channel and count as senders.
template<typename T>
class Sender {
public:
    Sender() = default;
    explicit Sender(std::shared_ptr<channel_detail::Shared<T>> shared)
        : m_shared(std::move(shared))
    {
        std::lock_guard lock(m_shared->mutex);
        ++m_shared->senders;
    }
    Sender(Sender const& other)
        : m_shared(other.m_shared)
    {
        if (m_shared) {
            std::lock_guard lock(m_shared->mutex);
            ++m_shared->senders;
        }
    }
    Sender(Sender&& other) noexcept
        : m_shared(std::move(other.m_shared))
    {
    }
    Sender& operator=(Sender other) noexcept
    {
        std::swap(m_shared, other.m_shared);
        return *this;
    }
    ~Sender() { reset(); }

    /// Queues the value unless no receiver is left or the queue is full; never blocks.
    /// On failure the value is handed back through `rejected` when given.
    SendStatus try_send(T value, std::optional<T>* rejected = nullptr) const
    {
        if (!m_shared) {
            if (rejected)
                rejected->emplace(std::move(value));
            return SendStatus::Closed;
        }
        {
            std::lock_guard lock(m_shared->mutex);
            if (m_shared->receivers == 0) {
                if (rejected)
                    rejected->emplace(std::move(value));
                return SendStatus::Closed;
            }
            if (m_shared->capacity != 0 && m_shared->queue.size() >= m_shared->capacity)
                return SendStatus::Full;
            m_shared->queue.push_back(std::move(value));
        }
        m_shared->ready.notify_one();
        return SendStatus::Sent;
    }

    /// Releases this sender; the receiver sees a disconnect once the last one goes.
    void reset()
    {
        if (!m_shared)
            return;
        bool last = false;
        {
            std::lock_guard lock(m_shared->mutex);
            last = --m_shared->senders == 0;
        }
        if (last)
            m_shared->ready.notify_all();
        m_shared.reset();
    }

    explicit operator bool() const { return m_shared != nullptr; }

private:
    std::shared_ptr<channel_detail::Shared<T>> m_shared;
};

/// The receiving end; copies share the queue, so several threads may take from it.
template<typename T>
class Receiver {
public:
    Receiver() = default;
    explicit Receiver(std::shared_ptr<channel_detail::Shared<T>> shared)
        : m_shared(std::move(shared))
    {
        std::lock_guard lock(m_shared->mutex);
        ++m_shared->receivers;
    }
    Receiver(Receiver const& other)
        : m_shared(other.m_shared)
    {
        if (m_shared) {
            std::lock_guard lock(m_shared->mutex);
            ++m_shared->receivers;
        }
    }
    Receiver(Receiver&& other) noexcept
        : m_shared(std::move(other.m_shared))
    {
    }
    Receiver& operator=(Receiver other) noexcept
    {
        std::swap(m_shared, other.m_shared);
        return *this;
    }
    ~Receiver() { reset(); }

    void reset()
    {
        if (!m_shared)
            return;
        std::deque<T> dropped;
        {
            std::lock_guard lock(m_shared->mutex);
            --m_shared->receivers;
            if (m_shared->receivers == 0)
                dropped.swap(m_shared->queue); // nobody will take them
        }
        // Released outside the lock: a value's destructor may itself send.
        dropped.clear();
        m_shared.reset();
    }

    /// Blocks for the next value; empty once every sender is gone and nothing is queued.
    std::optional<T> recv()
    {
        std::unique_lock lock(m_shared->mutex);
        m_shared->ready.wait(lock, [&] { return !m_shared->queue.empty() || m_shared->senders == 0; });
        return take_locked();
    }

    /// Waits at most `timeout` for a value.
    RecvStatus recv_timeout(std::chrono::steady_clock::duration timeout, std::optional<T>& out)
    {
        std::unique_lock lock(m_shared->mutex);
        bool ready = m_shared->ready.wait_for(lock, timeout, [&] { return !m_shared->queue.empty() || m_shared->senders == 0; });
        if (!ready)
            return RecvStatus::TimedOut;
        out = take_locked();
        return out ? RecvStatus::Received : RecvStatus::Disconnected;
    }

    /// Takes a value if one is queued, without waiting.
    RecvStatus try_recv(std::optional<T>& out)
    {
        std::lock_guard lock(m_shared->mutex);
        out = take_locked();
        if (out)
            return RecvStatus::Received;
        return m_shared->senders == 0 ? RecvStatus::Disconnected : RecvStatus::Empty;
    }

    /// True once every sender is gone (queued values may remain).
    bool disconnected() const
    {
        std::lock_guard lock(m_shared->mutex);
        return m_shared->senders == 0;
    }

    explicit operator bool() const { return m_shared != nullptr; }

private:
    std::optional<T> take_locked()
    {
        if (m_shared->queue.empty())
            return std::nullopt;
        std::optional<T> value(std::move(m_shared->queue.front()));
        m_shared->queue.pop_front();
        return value;
    }

    std::shared_ptr<channel_detail::Shared<T>> m_shared;
};

/// A new channel; `capacity` 0 means unbounded.
template<typename T>
std::pair<Sender<T>, Receiver<T>> make_channel(size_t capacity = 0)
{
    auto shared = std::make_shared<channel_detail::Shared<T>>();
    shared->capacity = capacity;
    return { Sender<T>(shared), Receiver<T>(shared) };
}

}
