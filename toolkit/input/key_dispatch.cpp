#include "toolkit/input/key_dispatch.h"

#include "toolkit/app/app.h"

#include <algorithm>
#include <cassert>

namespace toolkit {

void KeyDispatch::begin_frame()
{
    m_nodes.clear();
    m_nodes.push_back({});
    m_stack.assign(1, 0);
    m_input_handler.reset();
}

void KeyDispatch::handle_input(FocusHandle const& handle, std::shared_ptr<InputHandler> handler)
{
    if (is_focused(handle))
        m_input_handler = std::move(handler);
}

KeyNodeScope::KeyNodeScope(KeyDispatch& keys, std::optional<std::string> context, std::optional<FocusHandle> focus)
    : m_keys(keys)
{
    if (keys.m_stack.empty())
        keys.begin_frame();
    keys.m_nodes.push_back({ keys.m_stack.back(), std::move(context), std::move(focus), {}, {}, {} });
    keys.m_stack.push_back(keys.m_nodes.size() - 1);
}

KeyNodeScope::~KeyNodeScope()
{
    assert(m_keys.m_stack.size() > 1 && "keyboard node popped past the root");
    m_keys.m_stack.pop_back();
}

void KeyDispatch::on_key_down(KeyListener fn)
{
    if (m_stack.empty())
        begin_frame();
    m_nodes[m_stack.back()].key_listeners.push_back(std::move(fn));
}

void KeyDispatch::on_action(std::type_index type, ActionListener fn)
{
    if (m_stack.empty())
        begin_frame();
    m_nodes[m_stack.back()].action_listeners.emplace_back(type, std::move(fn));
}

void KeyDispatch::on_modifiers_changed(ModifiersListener fn)
{
    if (m_stack.empty())
        begin_frame();
    m_nodes[m_stack.back()].modifiers_listeners.push_back(std::move(fn));
}

std::vector<size_t> KeyDispatch::focus_path() const
{
    std::vector<size_t> path;
    if (m_nodes.empty())
        return path;
    std::optional<size_t> at = 0;
    if (m_focused) {
        for (size_t i = 0; i < m_nodes.size(); ++i)
            if (m_nodes[i].focus && m_nodes[i].focus->id() == *m_focused)
                at = i;
    }
    while (at) {
        path.push_back(*at);
        at = m_nodes[*at].parent;
    }
    std::ranges::reverse(path);
    return path;
}

std::optional<FocusHandle> KeyDispatch::focused_handle() const
{
    if (!m_focused)
        return std::nullopt;
    for (auto const& n : m_nodes)
        if (n.focus && n.focus->id() == *m_focused)
            return n.focus;
    return std::nullopt;
}

bool KeyDispatch::contains_focused(FocusHandle const& handle) const
{
    for (size_t i : focus_path())
        if (m_nodes[i].focus && m_nodes[i].focus->id() == handle.id())
            return true;
    return false;
}

std::vector<std::string> KeyDispatch::context_stack() const
{
    std::vector<std::string> out;
    for (size_t i : focus_path())
        if (m_nodes[i].context)
            out.push_back(*m_nodes[i].context);
    return out;
}

void KeyDispatch::move_focus(int step)
{
    std::vector<FocusHandle> stops;
    for (auto const& n : m_nodes)
        if (n.focus && n.focus->is_tab_stop())
            stops.push_back(*n.focus);
    if (stops.empty())
        return;
    std::ranges::stable_sort(stops, {}, &FocusHandle::get_tab_index);
    auto it = std::ranges::find_if(stops, [&](FocusHandle const& h) { return h.id() == m_focused; });
    ptrdiff_t count = ptrdiff_t(stops.size());
    ptrdiff_t next;
    if (it == stops.end())
        next = step > 0 ? 0 : count - 1;
    else
        next = ((it - stops.begin()) + step + count) % count;
    m_focused = stops[size_t(next)].id();
}

void KeyDispatch::focus_next() { move_focus(1); }
void KeyDispatch::focus_previous() { move_focus(-1); }

bool KeyDispatch::dispatch_action(Action const& action, Window& window, App& app)
{
    auto path = focus_path();
    // Listeners may redraw; take copies of what this frame registered.
    std::vector<ActionListener> listeners;
    for (auto it = path.rbegin(); it != path.rend(); ++it)
        for (auto const& [type, fn] : m_nodes[*it].action_listeners)
            if (type == action.type())
                listeners.push_back(fn);
    if (!listeners.empty()) {
        listeners.front()(action, window, app);
        return true;
    }
    auto& handlers = app.global<KeyboardGlobals>().action_handlers;
    auto found = handlers.find(action.type());
    if (found == handlers.end())
        return false;
    auto fn = found->second;
    fn(action, window, app);
    return true;
}

bool KeyDispatch::dispatch_modifiers_changed(ModifiersChangedEvent const& event, Window& window, App& app)
{
    auto path = focus_path();
    std::vector<ModifiersListener> listeners;
    for (auto it = path.rbegin(); it != path.rend(); ++it)
        for (auto const& fn : m_nodes[*it].modifiers_listeners)
            listeners.push_back(fn);
    m_propagate = true;
    for (auto& fn : listeners) {
        fn(event, window, app);
        if (!m_propagate)
            return true;
    }
    return false;
}

bool KeyDispatch::dispatch_key_down(KeyDownEvent const& event, Window& window, App& app)
{
    auto& globals = app.global<KeyboardGlobals>();
    auto interceptors = globals.interceptors;
    for (auto& fn : interceptors)
        if (fn(event, window, app))
            return true;

    auto path = focus_path();
    std::vector<std::string> contexts = context_stack();
    std::vector<KeyListener> listeners;
    for (size_t i : path)
        for (auto const& fn : m_nodes[i].key_listeners)
            listeners.push_back(fn);

    bool handled = false;
    m_propagate = true;
    for (auto& fn : listeners) {
        fn(event, DispatchPhase::Capture, window, app);
        if (!m_propagate) {
            handled = true;
            break;
        }
    }

    std::shared_ptr<Action const> dispatched;
    if (!handled) {
        for (auto const& action : app.global<KeyboardGlobals>().keymap.actions_for(event.keystroke, contexts)) {
            if (dispatch_action(*action, window, app)) {
                dispatched = action;
                handled = true;
                break;
            }
        }
    }
    if (!handled) {
        m_propagate = true;
        for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) {
            (*it)(event, DispatchPhase::Bubble, window, app);
            if (!m_propagate) {
                handled = true;
                break;
            }
        }
    }
    if (!handled && event.keystroke.key == "tab" && !event.keystroke.modifiers.control && !event.keystroke.modifiers.alt) {
        move_focus(event.keystroke.modifiers.shift ? -1 : 1);
        handled = true;
    }

    auto observers = app.global<KeyboardGlobals>().observers;
    KeystrokeEvent seen { event.keystroke, dispatched, contexts };
    for (auto& fn : observers)
        fn(seen, window, app);
    return handled;
}

}
