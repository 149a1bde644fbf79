#pragma once

// The default keystrokes of the text input's actions, bound in the key
// context "TextInput" at start-up (several keystrokes may bind one action;
// the character palette has none).

#include "widget-kit/kit/text_input/actions.h"

#include "toolkit/input/keymap.h"

#include <memory>
#include <span>
#include <string_view>

namespace widget_kit {

struct TextInputKeyBinding {
    std::string_view keystroke;
    TextInputCommand command;
};

std::span<TextInputKeyBinding const> default_text_input_key_bindings();
/// A new action object for a command.
std::unique_ptr<toolkit::Action> make_text_input_action(TextInputCommand command);
/// Binds every default keystroke in the "TextInput" context.
toolkit::UiResult<void> bind_text_input_keys(toolkit::Keymap& keymap);

}
