#pragma once

// A function run on its own thread whose completion can be polled before it
// is joined. The runner waits for its pipe threads with time-outs and may
// have to leave them behind, so it needs both a "has finished" flag and a
// result that outlives the handle.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace git_backend::util {

/// Wakes a waiter whenever one of several tasks finishes.
class CompletionSignal {
public:
    void notify()
    {
        {
            std::lock_guard guard(m_lock);
            ++m_generation;
        }
        m_cv.notify_all();
    }
    /// Waits until `done()` holds or the time has passed; returns `done()`.
    template<typename Rep, typename Period, typename Predicate>
    bool wait_for(std::chrono::duration<Rep, Period> duration, Predicate done)
    {
        std::unique_lock guard(m_lock);
        return m_cv.wait_for(guard, duration, done);
    }

private:
    std::mutex m_lock;
    std::condition_variable m_cv;
    uint64_t m_generation = 0;
};

template<typename T>
class Task {
public:
    Task() = default;
    /// Starts `body` on a new thread; `signal` (optional) is notified when it ends.
    Task(std::function<T()> body, std::shared_ptr<CompletionSignal> signal = {})
        : m_state(std::make_shared<State>())
    {
        m_thread = std::thread([state = m_state, body = std::move(body), signal = std::move(signal)] {
            try {
                state->result.emplace(body());
            } catch (...) {
                // A body that throws yields no result; the joiner decides what that means.
            }
            state->finished.store(true, std::memory_order_release);
            if (signal)
                signal->notify();
        });
    }
    Task(Task&&) = default;
    Task& operator=(Task&& other)
    {
        if (m_thread.joinable())
            m_thread.detach();
        m_thread = std::move(other.m_thread);
        m_state = std::move(other.m_state);
        return *this;
    }
    ~Task()
    {
        if (m_thread.joinable())
            m_thread.detach();
    }

    bool valid() const { return static_cast<bool>(m_state); }
    bool finished() const { return !m_state || m_state->finished.load(std::memory_order_acquire); }
    /// Joins the thread; none when the body threw.
    std::optional<T> join()
    {
        if (m_thread.joinable())
            m_thread.join();
        if (!m_state)
            return std::nullopt;
        return std::move(m_state->result);
    }
    void detach()
    {
        if (m_thread.joinable())
            m_thread.detach();
    }

private:
    struct State {
        std::atomic<bool> finished { false };
        std::optional<T> result;
    };
    std::shared_ptr<State> m_state;
    std::thread m_thread;
};

}
