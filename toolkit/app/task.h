#pragma once

#include <atomic>
#include <memory>

namespace toolkit {

/// Shared between a task handle and the work it stands for.
struct TaskState {
    std::atomic<bool> cancelled { false };
    std::atomic<bool> finished { false };
};

/// Handle to work scheduled on an executor or timer. Dropping the handle
/// cancels work that has not run yet (and the result delivery of background
/// work); `detach` lets it run to completion unobserved.
class [[nodiscard]] Task {
public:
    Task() = default;
    explicit Task(std::shared_ptr<TaskState> state)
        : m_state(std::move(state))
    {
    }
    Task(Task&&) noexcept = default;
    Task& operator=(Task&& other) noexcept
    {
        if (this != &other) {
            cancel();
            m_state = std::move(other.m_state);
        }
        return *this;
    }
    Task(Task const&) = delete;
    Task& operator=(Task const&) = delete;
    ~Task() { cancel(); }

    void detach() { m_state.reset(); }
    void cancel()
    {
        if (m_state)
            m_state->cancelled = true;
        m_state.reset();
    }
    bool is_finished() const { return m_state && m_state->finished; }
    bool is_valid() const { return m_state != nullptr; }

private:
    std::shared_ptr<TaskState> m_state;
};

}
