#pragma once

// The two executors. The foreground executor runs closures and timers on the
// UI thread between events; anything may post to it from any thread. The
// background executor runs closures on a small thread pool and hands results
// back through the foreground executor. In deterministic mode (tests) the
// background work is queued instead of threaded and runs when the test asks.

#include "toolkit/app/clock.h"
#include "toolkit/app/task.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace toolkit {

class ForegroundExecutor {
public:
    explicit ForegroundExecutor(Clock const& clock);

    /// Runs `fn` on the UI thread at the next turn; callable from any thread.
    void post(std::function<void()> fn, std::shared_ptr<TaskState> state = nullptr);
    /// Runs `fn` on the UI thread once `delay` has passed on the clock.
    void post_after(Duration delay, std::function<void()> fn, std::shared_ptr<TaskState> state);
    /// Runs everything due now (including work posted while running); returns
    /// whether anything ran.
    bool run_ready();
    /// The time of the earliest pending timer.
    std::optional<Instant> next_deadline() const;
    bool has_ready() const;
    /// Called (from any thread) when work is posted, to wake a sleeping loop.
    void set_waker(std::function<void()> waker);

private:
    struct Timer {
        Instant deadline;
        uint64_t sequence;
        std::function<void()> fn;
        std::shared_ptr<TaskState> state;
    };
    struct Job {
        std::function<void()> fn;
        std::shared_ptr<TaskState> state;
    };

    Clock const& m_clock;
    mutable std::mutex m_mutex;
    std::deque<Job> m_queue;
    std::vector<Timer> m_timers;
    uint64_t m_sequence = 0;
    std::function<void()> m_waker;
};

class BackgroundExecutor {
public:
    enum class Mode { Threaded, Deterministic };
    BackgroundExecutor(Mode mode, unsigned threads);
    ~BackgroundExecutor();
    BackgroundExecutor(BackgroundExecutor const&) = delete;
    BackgroundExecutor& operator=(BackgroundExecutor const&) = delete;

    /// Runs `fn` off the UI thread (or queues it, in deterministic mode).
    void post(std::function<void()> fn);
    /// Deterministic mode: runs queued work on the calling thread; returns
    /// whether anything ran.
    bool run_queued();
    Mode mode() const { return m_mode; }

private:
    void worker();

    Mode m_mode;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<std::function<void()>> m_queue;
    std::vector<std::thread> m_threads;
    bool m_stopping = false;
};

}
