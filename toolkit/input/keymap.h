#pragma once

// Key bindings: a keystroke, an action and an optional context (a name some
// element on the focus path declares). For a pressed keystroke the binding
// whose context sits deepest on the focus path wins, and among equals the
// one added last. A no-action binding disables a keystroke there; an unbind
// marker cancels earlier bindings of that keystroke to one action.

#include "toolkit/input/action.h"
#include "toolkit/input/keystroke.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace toolkit {

struct KeyBinding {
    Keystroke keystroke;
    /// Null for a no-action binding.
    std::shared_ptr<Action const> action;
    std::optional<std::string> context;
    /// For an unbind marker: the name of the action it cancels.
    std::optional<std::string> unbinds;
};

class Keymap {
public:
    /// Binds `keystroke` (written form) to `action`; fails on bad keystroke text.
    UiResult<void> bind(std::string_view keystroke, std::unique_ptr<Action> action, std::optional<std::string> context = std::nullopt);
    /// Disables `keystroke` in `context`: bindings there and above do nothing.
    UiResult<void> bind_no_action(std::string_view keystroke, std::optional<std::string> context = std::nullopt);
    /// Cancels earlier bindings of `keystroke` to the action named `action_name` in `context`.
    UiResult<void> unbind(std::string_view keystroke, std::string action_name, std::optional<std::string> context = std::nullopt);
    /// Reads `[{"context": "Editor", "bindings": {"ctrl-s": "editor::Save", "ctrl-x": null, ...}}]`;
    /// a null action is a no-action binding, `["unbind", "ns::Name"]` an unbind marker.
    UiResult<void> load_json(std::string_view text);
    void clear() { m_bindings.clear(); }
    std::vector<KeyBinding> const& bindings() const { return m_bindings; }

    /// The actions `pressed` triggers with `contexts` on the focus path (root
    /// first), best first; empty when nothing is bound or it is disabled.
    std::vector<std::shared_ptr<Action const>> actions_for(Keystroke const& pressed, std::span<std::string const> contexts) const;
    /// The keystrokes bound to an action equal to `action` (for labels in menus).
    std::vector<Keystroke> keystrokes_for(Action const& action) const;

private:
    std::vector<KeyBinding> m_bindings;
};

}
