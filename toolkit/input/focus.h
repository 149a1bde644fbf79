#pragma once

// Focus handles: what can hold the keyboard focus. A view keeps its handle
// and attaches it to a box each frame (`track_focus`); the window remembers
// which handle is focused and finds its box's place in the frame's tree.

#include "toolkit/forward.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace toolkit {

using FocusId = uint64_t;

class FocusHandle {
public:
    FocusHandle();
    FocusId id() const { return m_state->id; }
    /// Tab stops are visited in tab-index order, then in tree order.
    FocusHandle tab_index(int index) const { m_state->tab_index = index; return *this; }
    FocusHandle tab_stop(bool stop) const { m_state->tab_stop = stop; return *this; }
    int get_tab_index() const { return m_state->tab_index; }
    bool is_tab_stop() const { return m_state->tab_stop; }
    friend bool operator==(FocusHandle const& a, FocusHandle const& b) { return a.id() == b.id(); }
    /// A reference that does not keep the handle alive.
    WeakFocusHandle downgrade() const;

private:
    friend class WeakFocusHandle;
    struct State {
        FocusId id = 0;
        int tab_index = 0;
        bool tab_stop = false;
    };
    explicit FocusHandle(std::shared_ptr<State> state)
        : m_state(std::move(state))
    {
    }
    std::shared_ptr<State> m_state;
};

/// A focus handle that lives only as long as its owner keeps the handle.
class WeakFocusHandle {
public:
    WeakFocusHandle() = default;
    /// The handle, while some view still holds it.
    std::optional<FocusHandle> upgrade() const;

private:
    friend class FocusHandle;
    std::weak_ptr<FocusHandle::State> m_state;
};

}
