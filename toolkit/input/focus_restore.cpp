#include "toolkit/input/focus_restore.h"

#include "toolkit/window/window.h"

namespace toolkit {

void FocusRestore::remember(Window const& window)
{
    m_handle.reset();
    if (auto handle = window.focused_handle())
        m_handle = handle->downgrade();
}

bool FocusRestore::restore(Window& window)
{
    auto weak = std::move(m_handle);
    m_handle.reset();
    if (!weak)
        return false;
    auto handle = weak->upgrade();
    if (!handle)
        return false;
    window.focus(*handle);
    return true;
}

}
