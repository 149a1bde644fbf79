#pragma once

// Per-frame timing records for diagnostics. While recording is on, every
// window's frame leaves one record: when drawing began and ended, since when
// the window had been waiting for the frame, and how many invalidations the
// frame answered. The newest records are kept in a bounded buffer with a
// running count, so a reader can take what arrived since its last read.

#include "toolkit/app/clock.h"
#include "toolkit/forward.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace toolkit {

using WindowId = uint64_t;

struct FrameRecord {
    WindowId window = 0;
    Instant draw_start {};
    Instant end {};
    std::optional<Instant> wait_start;
    uint64_t invalidations = 0;
};

/// An application global; copies share one buffer.
class FrameProfiler {
public:
    static constexpr size_t kept_records = 8192;

    FrameProfiler();
    /// Turning recording off drops the records held.
    void set_enabled(bool enabled);
    bool enabled() const;
    void record(FrameRecord record);
    /// The running count of records ever made.
    uint64_t count() const;
    /// The records numbered above `last_seen` that are still held, and the running count.
    std::pair<std::vector<FrameRecord>, uint64_t> records_since(uint64_t last_seen) const;

private:
    struct State {
        mutable std::mutex lock; // guards everything below
        bool enabled = false;
        std::deque<FrameRecord> records;
        uint64_t count = 0;
    };
    std::shared_ptr<State> m_state;
};

}
