#pragma once

// Keyboard dispatch of one window. Each frame, boxes with a focus handle, a
// key context or key/action listeners add a node to a dispatch tree in tree
// order. A key press then walks the path from the root to the focused node:
// the app's interceptors, key listeners in the capture phase, the actions
// the keymap binds for the contexts on that path (each action offered to the
// path's action listeners, innermost first, then to app-level handlers), key
// listeners in the bubble phase, Tab moving focus, and finally the app's
// observers. A change of the held modifiers alone goes to the path's
// modifier listeners, innermost first.

#include "toolkit/forward.h"
#include "toolkit/input/action.h"
#include "toolkit/input/focus.h"
#include "toolkit/input/input_handler.h"
#include "toolkit/input/keymap.h"
#include "toolkit/input/keystroke.h"
#include "toolkit/window/input_event.h"

#include <functional>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace toolkit {

struct KeyDownEvent {
    Keystroke keystroke;
    /// True for a repeat while the key is held.
    bool is_held = false;
};

/// The held modifiers changed with no other key (Control pressed alone, say).
struct ModifiersChangedEvent {
    Modifiers modifiers;
};

/// What observers learn about a key press once it was dispatched.
struct KeystrokeEvent {
    Keystroke keystroke;
    /// The action it triggered and that someone handled, if any.
    std::shared_ptr<Action const> action;
    std::vector<std::string> context_stack;
};

using KeyListener = std::function<void(KeyDownEvent const&, DispatchPhase, Window&, App&)>;
using ActionListener = std::function<void(Action const&, Window&, App&)>;
using ModifiersListener = std::function<void(ModifiersChangedEvent const&, Window&, App&)>;

/// App-wide keyboard state, kept as an app global: the keymap, interceptors,
/// observers and app-level action handlers.
struct KeyboardGlobals {
    Keymap keymap;
    /// Runs before any binding; returning true consumes the keystroke.
    std::vector<std::function<bool(KeyDownEvent const&, Window&, App&)>> interceptors;
    std::vector<std::function<void(KeystrokeEvent const&, Window&, App&)>> observers;
    std::unordered_map<std::type_index, ActionListener> action_handlers;
};

/// Registers an app-level handler for actions of type A.
template<typename A>
void on_app_action(KeyboardGlobals& globals, std::function<void(A const&, Window&, App&)> fn)
{
    globals.action_handlers[std::type_index(typeid(A))] = [fn = std::move(fn)](Action const& a, Window& w, App& app) {
        fn(static_cast<A const&>(a), w, app);
    };
}

class KeyDispatch {
public:
    // Building, during prepaint ------------------------------------------------

    void begin_frame();
    /// Listeners go to the innermost node open (see `KeyNodeScope`).
    void on_key_down(KeyListener fn);
    void on_action(std::type_index type, ActionListener fn);
    void on_modifiers_changed(ModifiersListener fn);

    // Focus ------------------------------------------------------------------

    void focus(FocusHandle const& handle) { m_focused = handle.id(); }
    void blur() { m_focused.reset(); }
    std::optional<FocusId> focused() const { return m_focused; }
    /// The focused handle, when its box was drawn in the last frame.
    std::optional<FocusHandle> focused_handle() const;
    bool is_focused(FocusHandle const& handle) const { return m_focused == handle.id(); }
    /// True when the focused node is `handle`'s node or inside it.
    bool contains_focused(FocusHandle const& handle) const;
    /// Moves focus to the next (or previous) tab stop of the last frame, wrapping.
    void focus_next();
    void focus_previous();
    /// The key contexts on the path to the focused node, root first.
    std::vector<std::string> context_stack() const;

    // Dispatch ---------------------------------------------------------------

    /// Dispatches a key press; true when something handled it.
    bool dispatch_key_down(KeyDownEvent const& event, Window& window, App& app);
    /// Offers `action` along the focus path, then to the app; true when handled.
    bool dispatch_action(Action const& action, Window& window, App& app);
    /// Offers a modifier change along the focus path, innermost first; true
    /// when a listener stopped it.
    bool dispatch_modifiers_changed(ModifiersChangedEvent const& event, Window& window, App& app);
    void stop_propagation() { m_propagate = false; }

    // Text input -------------------------------------------------------------

    /// Registers the handler of the element `handle` belongs to (each frame);
    /// it is kept only while that handle has focus.
    void handle_input(FocusHandle const& handle, std::shared_ptr<InputHandler> handler);
    InputHandler* input_handler() const { return m_input_handler.get(); }

private:
    friend class KeyNodeScope;

    struct Node {
        std::optional<size_t> parent;
        std::optional<std::string> context;
        std::optional<FocusHandle> focus;
        std::vector<KeyListener> key_listeners;
        std::vector<std::pair<std::type_index, ActionListener>> action_listeners;
        std::vector<ModifiersListener> modifiers_listeners;
    };
    std::vector<size_t> focus_path() const;
    void move_focus(int step);

    std::vector<Node> m_nodes;
    std::vector<size_t> m_stack;
    std::optional<FocusId> m_focused;
    bool m_propagate = true;
    std::shared_ptr<InputHandler> m_input_handler;
};

/// A keyboard node, open while the box it belongs to adds its children's.
class KeyNodeScope {
public:
    KeyNodeScope(KeyDispatch& keys, std::optional<std::string> context, std::optional<FocusHandle> focus);
    ~KeyNodeScope();
    KeyNodeScope(KeyNodeScope const&) = delete;
    KeyNodeScope& operator=(KeyNodeScope const&) = delete;

private:
    KeyDispatch& m_keys;
};

}
