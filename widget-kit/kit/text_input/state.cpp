#include "widget-kit/kit/text_input/text_input.h"

#include "widget-kit/kit/counters.h"
#include "widget-kit/theme/theme_catalog.h"

#include <limits>

namespace widget_kit {

TextInputStyle TextInputStyle::from_theme(AppTheme const& theme)
{
    bool dark = theme.appearance == ThemeAppearance::Dark;
    TextInputStyle style;
    style.background = theme.surface.input;
    style.border = theme.stroke.control;
    style.border_hover = dark ? theme.foreground.secondary.with_alpha(0.55f) : theme.interaction.selected_indicator;
    style.border_focused = dark ? theme.accent.foreground.with_alpha(0.98f) : theme.interaction.focus_ring;
    style.text_color = theme.editor.foreground;
    style.placeholder_color = theme.foreground.placeholder;
    style.cursor_color = theme.editor.cursor;
    style.selection_color = theme.editor.selection_background;
    style.corner_radius = theme.radii.control;
    return style;
}

TextInput TextInput::from_options(TextInputOptions options, toolkit::App&)
{
    TextInput input;
    input.focus_handle = toolkit::FocusHandle().tab_index(0).tab_stop(true);
    input.content = TextModel::from_large_text("");
    input.style = TextInputStyle::from_theme(AppTheme::default_dark());
    input.icon = std::move(options.icon);
    input.placeholder = std::move(options.placeholder);
    input.min_rows = options.min_rows;
    input.multiline = options.multiline;
    input.read_only = options.read_only;
    input.chromeless = options.chromeless;
    input.soft_wrap = options.soft_wrap;
    input.truncation = options.truncation;
    return input;
}

std::string_view TextInput::text() const { return content.snapshot().as_ref(); }

void TextInput::set_text(std::string_view text, TextInputContext& cx)
{
    auto current = content.snapshot();
    if (current.as_ref() == text)
        return;
    auto delta = editing::utf8_edit_delta_between_texts(current.as_ref(), text);
    content = TextModel::from_large_text(text);
    protected_ranges = std::make_shared<std::vector<ByteRange> const>();
    if (content_width_cache)
        rebuild_content_width_cache();
    selection.selected_range = { text.size(), text.size() };
    selection.selection_reversed = false;
    selection.undo_stack.clear();
    selection.redo_stack.clear();
    interaction.selecting = false;
    interaction.drag_anchor.reset();
    interaction.press.reset();
    interaction.cursor_visible = true;
    layout.scroll_x = 0;
    invalidate_layout_caches_full();
    if (multiline && soft_wrap)
        wrap.full_rewrap_needed = true;
    selection.pending_edits.clear();
    if (delta)
        note_text_edit_for_highlights(delta->old_range, delta->new_range);
    cx.notify();
}

void TextInput::set_theme(AppTheme const& theme, TextInputContext& cx)
{
    auto next = TextInputStyle::from_theme(theme);
    if (next == style)
        return;
    style = next;
    layout.style_epoch = next_counter(layout.style_epoch);
    invalidate_layout_caches_full();
    cx.notify();
}

void TextInput::invalidate_layout_caches_full()
{
    wrap.measured_rows.reset();
    wrap.estimated_total_rows.reset();
    wrap.pending_job.reset();
    wrap.rows_width.reset();
    wrap.rows_per_line.clear();
    wrap.dirty_lines.clear();
    wrap.interpolated_patches.clear();
    wrap.full_rewrap_needed = false;
    layout.current.reset();
    layout.line_starts.reset();
    clear_shaped_row_caches();
}

void TextInput::clear_shaped_row_caches()
{
    layout.shaped_rows.clear();
    highlight.visible_runs.reset();
}

}
