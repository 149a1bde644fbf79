#include "toolkit/app/executor.h"

#include <algorithm>

namespace toolkit {

static bool timer_later(auto const& a, auto const& b)
{
    return a.deadline != b.deadline ? a.deadline > b.deadline : a.sequence > b.sequence;
}

ForegroundExecutor::ForegroundExecutor(Clock const& clock)
    : m_clock(clock)
{
}

void ForegroundExecutor::set_waker(std::function<void()> waker)
{
    std::lock_guard lock(m_mutex);
    m_waker = std::move(waker);
}

void ForegroundExecutor::post(std::function<void()> fn, std::shared_ptr<TaskState> state)
{
    std::function<void()> waker;
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back({ std::move(fn), std::move(state) });
        waker = m_waker;
    }
    if (waker)
        waker();
}

void ForegroundExecutor::post_after(Duration delay, std::function<void()> fn, std::shared_ptr<TaskState> state)
{
    std::function<void()> waker;
    {
        std::lock_guard lock(m_mutex);
        m_timers.push_back({ m_clock.now() + delay, m_sequence++, std::move(fn), std::move(state) });
        std::push_heap(m_timers.begin(), m_timers.end(), [](auto const& a, auto const& b) { return timer_later(a, b); });
        waker = m_waker;
    }
    if (waker)
        waker();
}

bool ForegroundExecutor::run_ready()
{
    bool ran = false;
    for (;;) {
        Job job;
        {
            std::lock_guard lock(m_mutex);
            auto const now = m_clock.now();
            if (!m_timers.empty() && m_timers.front().deadline <= now) {
                std::pop_heap(m_timers.begin(), m_timers.end(), [](auto const& a, auto const& b) { return timer_later(a, b); });
                job = { std::move(m_timers.back().fn), std::move(m_timers.back().state) };
                m_timers.pop_back();
            } else if (!m_queue.empty()) {
                job = std::move(m_queue.front());
                m_queue.pop_front();
            } else {
                break;
            }
        }
        // Never run a closure under the lock: it may post more work.
        if (job.state && job.state->cancelled)
            continue;
        job.fn();
        if (job.state)
            job.state->finished = true;
        ran = true;
    }
    return ran;
}

std::optional<Instant> ForegroundExecutor::next_deadline() const
{
    std::lock_guard lock(m_mutex);
    if (m_timers.empty())
        return std::nullopt;
    return m_timers.front().deadline;
}

bool ForegroundExecutor::has_ready() const
{
    std::lock_guard lock(m_mutex);
    return !m_queue.empty() || (!m_timers.empty() && m_timers.front().deadline <= m_clock.now());
}

BackgroundExecutor::BackgroundExecutor(Mode mode, unsigned threads)
    : m_mode(mode)
{
    if (mode == Mode::Threaded) {
        for (unsigned i = 0; i < std::max(1u, threads); ++i)
            m_threads.emplace_back([this] { worker(); });
    }
}

BackgroundExecutor::~BackgroundExecutor()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_cv.notify_all();
    for (auto& t : m_threads)
        t.join();
}

void BackgroundExecutor::post(std::function<void()> fn)
{
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(fn));
    }
    m_cv.notify_one();
}

bool BackgroundExecutor::run_queued()
{
    bool ran = false;
    for (;;) {
        std::function<void()> fn;
        {
            std::lock_guard lock(m_mutex);
            if (m_queue.empty())
                break;
            fn = std::move(m_queue.front());
            m_queue.pop_front();
        }
        fn();
        ran = true;
    }
    return ran;
}

void BackgroundExecutor::worker()
{
    for (;;) {
        std::function<void()> fn;
        {
            std::unique_lock lock(m_mutex);
            m_cv.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
            if (m_queue.empty())
                return;
            fn = std::move(m_queue.front());
            m_queue.pop_front();
        }
        fn();
    }
}

}
