#pragma once

// Giving the keyboard focus back when an overlay closes: a menu or dialog
// remembers what had focus as it opens and puts focus back there when it
// closes, unless the view that held that handle has gone meanwhile.

#include "toolkit/forward.h"
#include "toolkit/input/focus.h"

#include <optional>

namespace toolkit {

class FocusRestore {
public:
    /// Remembers the window's focused handle, when one has focus and its box
    /// was drawn in the last frame; otherwise remembers nothing.
    void remember(Window const& window);
    /// Focuses the remembered handle if its owner still holds it, and forgets
    /// it either way; true when focus moved there.
    bool restore(Window& window);
    void forget() { m_handle.reset(); }
    bool has_handle() const { return m_handle.has_value(); }

private:
    std::optional<WeakFocusHandle> m_handle;
};

}
