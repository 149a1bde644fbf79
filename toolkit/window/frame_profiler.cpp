#include "toolkit/window/frame_profiler.h"

#include <algorithm>

namespace toolkit {

FrameProfiler::FrameProfiler()
    : m_state(std::make_shared<State>())
{
}

void FrameProfiler::set_enabled(bool enabled)
{
    std::lock_guard lock(m_state->lock);
    m_state->enabled = enabled;
    if (!enabled)
        m_state->records.clear();
}

bool FrameProfiler::enabled() const
{
    std::lock_guard lock(m_state->lock);
    return m_state->enabled;
}

void FrameProfiler::record(FrameRecord record)
{
    std::lock_guard lock(m_state->lock);
    if (!m_state->enabled)
        return;
    m_state->records.push_back(record);
    if (m_state->records.size() > kept_records)
        m_state->records.pop_front();
    ++m_state->count;
}

uint64_t FrameProfiler::count() const
{
    std::lock_guard lock(m_state->lock);
    return m_state->count;
}

std::pair<std::vector<FrameRecord>, uint64_t> FrameProfiler::records_since(uint64_t last_seen) const
{
    std::lock_guard lock(m_state->lock);
    uint64_t const first_held = m_state->count - m_state->records.size();
    size_t const skip = size_t(std::clamp<uint64_t>(last_seen, first_held, m_state->count) - first_held);
    return { std::vector<FrameRecord>(m_state->records.begin() + long(skip), m_state->records.end()), m_state->count };
}

}
