#pragma once

#include <atomic>
#include <memory>

namespace foundation {

/// A shared flag through which the store stops long repository work.
/// Copies share the flag; once cancelled it stays cancelled.
class CancellationToken {
public:
    CancellationToken()
        : m_flag(std::make_shared<std::atomic<bool>>(false))
    {
    }

    void cancel() const { m_flag->store(true, std::memory_order_release); }
    bool is_cancelled() const { return m_flag->load(std::memory_order_acquire); }

    /// True when both handles share one flag.
    bool same_as(CancellationToken const& other) const { return m_flag == other.m_flag; }

private:
    std::shared_ptr<std::atomic<bool>> m_flag;
};

}
