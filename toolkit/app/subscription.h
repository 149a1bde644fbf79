#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace toolkit {

/// Keeps an observer or listener registered; dropping it unregisters.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    /// `unsubscribe` runs on drop unless `alive` has expired (the owner is gone).
    Subscription(std::weak_ptr<void> alive, std::function<void()> unsubscribe)
        : m_alive(std::move(alive))
        , m_unsubscribe(std::move(unsubscribe))
    {
    }
    Subscription(Subscription&& o) noexcept
        : m_alive(std::move(o.m_alive))
        , m_unsubscribe(std::exchange(o.m_unsubscribe, nullptr))
    {
    }
    Subscription& operator=(Subscription&& o) noexcept
    {
        if (this != &o) {
            reset();
            m_alive = std::move(o.m_alive);
            m_unsubscribe = std::exchange(o.m_unsubscribe, nullptr);
        }
        return *this;
    }
    ~Subscription() { reset(); }

    /// Keeps the registration for as long as its owner lives.
    void detach() { m_unsubscribe = nullptr; }
    void reset()
    {
        if (m_unsubscribe && !m_alive.expired())
            m_unsubscribe();
        m_unsubscribe = nullptr;
    }

private:
    std::weak_ptr<void> m_alive;
    std::function<void()> m_unsubscribe;
};

}
