#include "toolkit/input/focus.h"

#include <atomic>

namespace toolkit {

FocusHandle::FocusHandle()
    : m_state(std::make_shared<State>())
{
    static std::atomic<FocusId> next { 0 };
    m_state->id = ++next;
}

}
