#pragma once

// A multi-producer, single-consumer queue without bound for the syntax
// threads: sends never block, the receiver waits for the next item.

#include <condition_variable>
#include <pthread.h>
#include <system_error>
#include <thread>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

namespace syntax {

template<typename T>
class UnboundedChannel {
public:
    void send(T value)
    {
        {
            std::lock_guard lock(m_mutex);
            m_items.push_back(std::move(value));
        }
        m_ready.notify_one();
    }

    T receive()
    {
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, [&] { return !m_items.empty(); });
        T value = std::move(m_items.front());
        m_items.pop_front();
        return value;
    }

    /// Everything queued now, without waiting.
    std::deque<T> take_all()
    {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_items, {});
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<T> m_items;
};

/// Starts a detached thread that hands every item sent on the returned
/// channel to `handle`, for the life of the process; null when the thread
/// cannot be started. The kernel keeps 15 bytes of a thread name.
template<typename T, typename Handle>
UnboundedChannel<T>* start_channel_thread(char const* name, Handle handle)
{
    auto* channel = new UnboundedChannel<T>();
    try {
        std::thread([channel, name, handle = std::move(handle)]() mutable {
            pthread_setname_np(pthread_self(), name);
            while (true)
                handle(channel->receive());
        }).detach();
    } catch (std::system_error const&) {
        delete channel;
        return nullptr;
    }
    return channel;
}

}
