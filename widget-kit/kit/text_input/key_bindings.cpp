#include "widget-kit/kit/text_input/key_bindings.h"

#include "foundation/error/error.h"

#include <array>

namespace widget_kit {

namespace {

using C = TextInputCommand;

constexpr auto bindings = std::to_array<TextInputKeyBinding>({
    { "backspace", C::Backspace },
    { "shift-backspace", C::Backspace },
    { "delete", C::Delete },
    { "ctrl-backspace", C::DeleteWordLeft },
    { "alt-backspace", C::DeleteWordLeft },
    { "ctrl-delete", C::DeleteWordRight },
    { "alt-delete", C::DeleteWordRight },
    { "enter", C::Enter },
    { "shift-enter", C::ShiftEnter },
    { "left", C::Left },
    { "right", C::Right },
    { "up", C::Up },
    { "down", C::Down },
    { "ctrl-left", C::WordLeft },
    { "alt-left", C::WordLeft },
    { "ctrl-right", C::WordRight },
    { "alt-right", C::WordRight },
    { "shift-left", C::SelectLeft },
    { "shift-right", C::SelectRight },
    { "shift-up", C::SelectUp },
    { "shift-down", C::SelectDown },
    { "ctrl-shift-left", C::SelectWordLeft },
    { "alt-shift-left", C::SelectWordLeft },
    { "ctrl-shift-right", C::SelectWordRight },
    { "alt-shift-right", C::SelectWordRight },
    { "cmd-a", C::SelectAll },
    { "ctrl-a", C::SelectAll },
    { "home", C::Home },
    { "cmd-left", C::Home },
    { "shift-home", C::SelectHome },
    { "cmd-shift-left", C::SelectHome },
    { "end", C::End },
    { "cmd-right", C::End },
    { "shift-end", C::SelectEnd },
    { "cmd-shift-right", C::SelectEnd },
    { "pageup", C::PageUp },
    { "shift-pageup", C::SelectPageUp },
    { "pagedown", C::PageDown },
    { "shift-pagedown", C::SelectPageDown },
    { "cmd-v", C::Paste },
    { "ctrl-v", C::Paste },
    { "cmd-x", C::Cut },
    { "ctrl-x", C::Cut },
    { "cmd-c", C::Copy },
    { "ctrl-c", C::Copy },
    { "cmd-z", C::Undo },
    { "ctrl-z", C::Undo },
    { "cmd-shift-z", C::Redo },
    { "ctrl-shift-z", C::Redo },
    { "ctrl-y", C::Redo },
});

}

std::span<TextInputKeyBinding const> default_text_input_key_bindings() { return bindings; }

std::unique_ptr<toolkit::Action> make_text_input_action(TextInputCommand command)
{
    switch (command) {
#define QUILLMERE_TEXT_INPUT_MAKE_ACTION(name) \
    case TextInputCommand::name:               \
        return std::make_unique<text_input::name>();
        QUILLMERE_TEXT_INPUT_ACTIONS(QUILLMERE_TEXT_INPUT_MAKE_ACTION)
#undef QUILLMERE_TEXT_INPUT_MAKE_ACTION
    }
    return nullptr;
}

toolkit::UiResult<void> bind_text_input_keys(toolkit::Keymap& keymap)
{
    for (auto const& binding : bindings)
        TRY(keymap.bind(binding.keystroke, make_text_input_action(binding.command), std::string(text_input_key_context)));
    return {};
}

}
