#pragma once

#include <atomic>
#include <chrono>

namespace toolkit {

using Duration = std::chrono::nanoseconds;
/// A monotonic instant, measured from an arbitrary origin.
using Instant = std::chrono::nanoseconds;

/// Where timers and animations read the time from.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Instant now() const = 0;
};

/// The real monotonic clock.
class SystemClock final : public Clock {
public:
    Instant now() const override
    {
        return std::chrono::duration_cast<Instant>(std::chrono::steady_clock::now().time_since_epoch());
    }
};

/// A clock that moves only when a test advances it.
class FakeClock final : public Clock {
public:
    Instant now() const override { return Instant(m_now.load()); }
    void advance(Duration d) { m_now += d.count(); }
    void set(Instant t) { m_now = t.count(); }

private:
    std::atomic<int64_t> m_now { 0 };
};

}
