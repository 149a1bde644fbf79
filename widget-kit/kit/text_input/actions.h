#pragma once

// The text input's 33 commands as actions of the UI framework, registered
// as "text_input::<Name>" and bound by the application's key set-up in the
// key context "TextInput". One list makes the action types and the
// `TextInputCommand` values, so the two cannot drift apart.

#include "toolkit/input/action.h"

#include <cstdint>
#include <string_view>

namespace widget_kit {

#define QUILLMERE_TEXT_INPUT_ACTIONS(X)                                                                                   \
    X(Left) X(Right) X(Up) X(Down) X(PageUp) X(PageDown) X(Home) X(End) X(WordLeft) X(WordRight) X(SelectLeft)         \
    X(SelectRight) X(SelectUp) X(SelectDown) X(SelectPageUp) X(SelectPageDown) X(SelectHome) X(SelectEnd)              \
    X(SelectWordLeft) X(SelectWordRight) X(SelectAll) X(Backspace) X(Delete) X(DeleteWordLeft) X(DeleteWordRight) X(Cut) \
    X(Copy) X(Paste) X(Undo) X(Redo) X(Enter) X(ShiftEnter) X(ShowCharacterPalette)

enum class TextInputCommand : uint8_t {
#define QUILLMERE_TEXT_INPUT_COMMAND(name) name,
    QUILLMERE_TEXT_INPUT_ACTIONS(QUILLMERE_TEXT_INPUT_COMMAND)
#undef QUILLMERE_TEXT_INPUT_COMMAND
};

/// The key context the input declares while it is rendered.
inline constexpr std::string_view text_input_key_context = "TextInput";

namespace text_input {

#define QUILLMERE_TEXT_INPUT_ACTION_TYPE(name)                                          \
    struct name : toolkit::ActionOf<name> {                                            \
        static constexpr std::string_view action_name = "text_input::" #name;          \
        static constexpr TextInputCommand command = TextInputCommand::name;            \
    };
QUILLMERE_TEXT_INPUT_ACTIONS(QUILLMERE_TEXT_INPUT_ACTION_TYPE)
#undef QUILLMERE_TEXT_INPUT_ACTION_TYPE

}

}
