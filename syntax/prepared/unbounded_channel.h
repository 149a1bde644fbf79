#pragma once

// A multi-producer, single-consumer queue without bound for the syntax
// threads: sends never block, the receiver waits for the next item.

#include <condition_variable>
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

}
