#pragma once

// Focus handles: what can hold the keyboard focus. A view keeps its handle
// and attaches it to a box each frame (`track_focus`); the window remembers
// which handle is focused and finds its box's place in the frame's tree.

#include <cstdint>
#include <memory>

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

private:
    struct State {
        FocusId id = 0;
        int tab_index = 0;
        bool tab_stop = false;
    };
    std::shared_ptr<State> m_state;
};

}
