#include "toolkit/input/focus.h"

#include <atomic>

namespace toolkit {

FocusHandle::FocusHandle()
    : m_state(std::make_shared<State>())
{
    static std::atomic<FocusId> next { 0 };
    m_state->id = ++next;
}

WeakFocusHandle FocusHandle::downgrade() const
{
    WeakFocusHandle weak;
    weak.m_state = m_state;
    return weak;
}

std::optional<FocusHandle> WeakFocusHandle::upgrade() const
{
    auto state = m_state.lock();
    if (!state)
        return std::nullopt;
    return FocusHandle(std::move(state));
}

}
