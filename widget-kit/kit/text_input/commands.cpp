#include "widget-kit/kit/text_input/actions.h"
#include "widget-kit/kit/text_input/text_input.h"

#include <algorithm>

namespace widget_kit {

namespace text_input {

// Registration before the program's entry, one static per action.
#define QUILLMERE_TEXT_INPUT_REGISTER(name) static toolkit::ActionRegistration<name> const register_##name;
QUILLMERE_TEXT_INPUT_ACTIONS(QUILLMERE_TEXT_INPUT_REGISTER)
#undef QUILLMERE_TEXT_INPUT_REGISTER

}

void TextInput::move_vertically(float rows, bool select, TextInputContext& cx)
{
    size_t caret = cursor_offset();
    auto point = caret_point_for_hit_testing(caret);
    if (!point)
        return;
    float x = interaction.goal_x.value_or(point->x);
    float y = point->y + rows * line_height_or_default();
    move_to(index_for_position({ x, y }), select, cx);
    interaction.goal_x = x;
}

void TextInput::delete_to(size_t offset, TextInputContext& cx)
{
    if (read_only)
        return;
    if (selection.selected_range.empty()) {
        size_t caret = selection.selected_range.end;
        selection.selected_range = { std::min(caret, offset), std::max(caret, offset) };
        selection.selection_reversed = false;
    }
    if (!selection.selected_range.empty())
        replace_text_in_range(std::nullopt, "", cx);
}

void TextInput::run_command(TextInputCommand command, TextInputContext& cx)
{
    using C = TextInputCommand;
    auto const range = selection.selected_range;
    size_t caret = cursor_offset();
    float page = std::max(layout.bounds ? layout.bounds->size.height : 0.0f, line_height_or_default()) / line_height_or_default();
    switch (command) {
    case C::Left:
        if (range.empty() && caret == 0)
            interaction.left_pressed = true;
        else
            move_to(range.empty() ? previous_boundary(caret) : range.start, false, cx);
        break;
    case C::Right:
        if (range.empty() && caret == content.len())
            interaction.right_pressed = true;
        else
            move_to(range.empty() ? next_boundary(caret) : range.end, false, cx);
        break;
    case C::Up: interaction.up_pressed = true; move_vertically(-1, false, cx); break;
    case C::Down: interaction.down_pressed = true; move_vertically(1, false, cx); break;
    case C::PageUp: interaction.page_up_pressed = true; move_vertically(-page, false, cx); break;
    case C::PageDown: interaction.page_down_pressed = true; move_vertically(page, false, cx); break;
    case C::Home: move_to(row_boundaries(caret).first, false, cx); break;
    case C::End: move_to(row_boundaries(caret).second, false, cx); break;
    case C::WordLeft: move_to(previous_word_start(caret), false, cx); break;
    case C::WordRight: move_to(next_word_end(caret), false, cx); break;
    case C::SelectLeft: move_to(previous_boundary(caret), true, cx); break;
    case C::SelectRight: move_to(next_boundary(caret), true, cx); break;
    case C::SelectUp: move_vertically(-1, true, cx); break;
    case C::SelectDown: move_vertically(1, true, cx); break;
    case C::SelectPageUp: move_vertically(-page, true, cx); break;
    case C::SelectPageDown: move_vertically(page, true, cx); break;
    case C::SelectHome: move_to(row_boundaries(caret).first, true, cx); break;
    case C::SelectEnd: move_to(row_boundaries(caret).second, true, cx); break;
    case C::SelectWordLeft: move_to(previous_word_start(caret), true, cx); break;
    case C::SelectWordRight: move_to(next_word_end(caret), true, cx); break;
    case C::SelectAll:
        selection.selected_range = { 0, content.len() };
        selection.selection_reversed = false;
        interaction.goal_x.reset();
        interaction.cursor_visible = true;
        cx.notify();
        break;
    case C::Backspace: delete_to(previous_boundary(caret), cx); break;
    case C::Delete: delete_to(next_boundary(caret), cx); break;
    case C::DeleteWordLeft: delete_to(previous_word_start(caret), cx); break;
    case C::DeleteWordRight: delete_to(next_word_end(caret), cx); break;
    case C::Cut:
        if (!range.empty()) {
            copy_with_source(CopySource::TextInputShortcut, cx);
            if (!read_only)
                replace_text_in_range(std::nullopt, "", cx);
        }
        break;
    case C::Copy: copy_with_source(CopySource::TextInputShortcut, cx); break;
    case C::Paste: paste(cx); break;
    case C::Undo: undo(cx); break;
    case C::Redo: redo(cx); break;
    case C::Enter:
        if (read_only || !multiline || interaction.submit_on_enter) {
            interaction.enter_pressed = true;
            cx.notify();
        } else {
            interaction.reveal_cursor = true;
            replace_text_in_range(std::nullopt, line_ending, cx);
        }
        break;
    case C::ShiftEnter:
        if (!read_only && multiline)
            replace_text_in_range(std::nullopt, line_ending, cx);
        break;
    case C::ShowCharacterPalette:
        // FIXME: the toolkit has no character palette to ask for yet.
        break;
    }
}

}
