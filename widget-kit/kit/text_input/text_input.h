#pragma once

// The one text-entry widget: search fields, form fields, commit messages,
// the in-pane editor, read-only viewers. Its text is a `TextModel`; its
// state is grouped as the concerns that own it:
//
//   state.cpp      creation, the whole text, the theme and the caches
//   editing.cpp    range edits, protected ranges, undo and redo, the input
//                  method's UTF-16 ranges, copy and paste
//   selection.cpp  caret movement by grapheme, word and row; hit-testing
//   shaping.cpp    the laid-out form, line texts and content widths
//   wrap.cpp       soft-wrap row estimates and the background wrap job
//   highlight.cpp  static and provider highlights and their caches
//   element.cpp    the view: render, the input-method handler, actions
//
// Everything runs on the UI thread inside an update of the input's entity;
// background jobs get snapshots of the text, never the input.

#include "widget-kit/desktop/clipboard.h"
#include "widget-kit/kit/laid_out_line.h"
#include "widget-kit/kit/text_input/actions.h"
#include "widget-kit/kit/text_truncation/text_truncation.h"
#include "widget-kit/kit/text_model.h"
#include "widget-kit/kit/text_runs.h"
#include "widget-kit/theme/app_theme.h"

#include "toolkit/app/app.h"
#include "toolkit/app/task.h"
#include "toolkit/geometry/geometry.h"
#include "toolkit/input/focus.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace toolkit {
class AnyElement;
class Window;
}

namespace widget_kit {

using toolkit::Bounds;
using toolkit::Point;

class TextInput;
using TextInputContext = toolkit::Context<TextInput>;

/// The colours and corner radius an input takes from the theme.
struct TextInputStyle {
    Rgba background, border, border_hover, border_focused, text_color, placeholder_color, cursor_color, selection_color;
    float corner_radius = 0;

    static TextInputStyle from_theme(AppTheme const& theme);
    friend bool operator==(TextInputStyle const&, TextInputStyle const&) = default;
};

struct TextInputOptions {
    std::optional<std::string> icon = std::nullopt;
    foundation::SharedString placeholder = {};
    uint32_t min_rows = 0;
    bool multiline = false;
    bool read_only = false;
    bool chromeless = false;
    bool soft_wrap = false;
    /// A read-only single-line input fits its text to its width this way.
    std::optional<TruncationMode> truncation = std::nullopt;
};

struct EditDelta {
    ByteRange old_range;
    ByteRange new_range;
    friend bool operator==(EditDelta const&, EditDelta const&) = default;
};

/// One state of the history: the text (a shared core) and the selection.
struct UndoSnapshot {
    TextModel model;
    ByteRange selected_range;
    bool selection_reversed = false;

    /// Same text version (model id and revision) and same selection.
    friend bool operator==(UndoSnapshot const& a, UndoSnapshot const& b)
    {
        return a.model.model_id() == b.model.model_id() && a.model.revision() == b.model.revision()
            && a.selected_range == b.selected_range && a.selection_reversed == b.selection_reversed;
    }
};

struct SelectionState {
    std::vector<EditDelta> pending_edits;
    std::vector<UndoSnapshot> undo_stack;
    std::vector<UndoSnapshot> redo_stack;
    std::optional<ByteRange> marked_range;
    ByteRange selected_range;
    bool selection_reversed = false;
};

struct ContextMenuState {
    Point position;
    bool paste_enabled = false;
};

struct InteractionState {
    std::optional<toolkit::Task> blink_task;
    std::optional<size_t> drag_anchor;
    std::optional<float> goal_x;
    std::optional<Point> press;
    std::optional<ContextMenuState> context_menu;
    bool selecting = false;
    bool reveal_cursor = false;
    bool was_focused = false;
    bool cursor_visible = true;
    bool enter_pressed = false, escape_pressed = false, up_pressed = false, down_pressed = false, left_pressed = false,
         right_pressed = false, page_up_pressed = false, page_down_pressed = false, tab_pressed = false;
    bool submit_on_enter = false;
};

// Layout ----------------------------------------------------------------------

/// Unwrapped lines of a window of the text, plus the caret's line.
struct PlainLineLayouts {
    std::vector<SharedLine> lines;
    size_t line_count = 0;
    size_t first_line = 0;
    std::optional<size_t> extra_line;
    SharedLine extra_layout;
};

/// One logical line broken into rows at the wrap width.
class LaidOutWrappedLine {
public:
    virtual ~LaidOutWrappedLine() = default;
    virtual size_t len() const = 0;
    virtual size_t row_count() const = 0;
    /// The byte index where each row after the first starts.
    virtual std::vector<size_t> wrap_starts() const = 0;
    /// The caret's top-left for byte `index`, relative to the line's top-left.
    virtual std::optional<Point> position_for_index(size_t index, float line_height) const = 0;
    /// The byte index nearest a point relative to the line's top-left.
    virtual size_t index_for_position(Point position, float line_height) const = 0;
    virtual void paint(Point origin, float line_height, toolkit::Window& window) const = 0;
};
using SharedWrappedLine = std::shared_ptr<LaidOutWrappedLine const>;

/// Soft-wrapped lines: the shaped lines of a window, and the top of every
/// logical line (from the row table) for placing and hit-testing them.
struct WrappedLayouts {
    std::vector<SharedWrappedLine> lines;
    size_t first_line = 0;
    std::vector<float> line_tops;
    std::vector<size_t> line_rows;

    LaidOutWrappedLine const* line(size_t index) const
    {
        return index >= first_line && index - first_line < lines.size() ? lines[index - first_line].get() : nullptr;
    }
};

/// A read-only single-line input's text fitted to its width.
struct TruncatedInputLayout {
    SharedTruncatedLayout line;
};

using TextInputLayout = std::variant<PlainLineLayouts, WrappedLayouts, TruncatedInputLayout>;

struct ShapedRowCacheKey {
    size_t line_ix = 0;
    int32_t font_size_key = 0;
    friend bool operator==(ShapedRowCacheKey, ShapedRowCacheKey) = default;
};

struct ShapedRowCacheKeyHash {
    size_t operator()(ShapedRowCacheKey k) const noexcept
    {
        uint64_t h = (uint64_t(k.line_ix) * 0x9e3779b97f4a7c15ULL) ^ uint32_t(k.font_size_key);
        return size_t((h << 29) | (h >> 35)) * 0xbf58476d1ce4e5b9ULL;
    }
};

struct LayoutState {
    std::optional<TextInputLayout> current;
    LineStarts line_starts;
    std::unordered_map<ShapedRowCacheKey, SharedLine, ShapedRowCacheKeyHash> shaped_rows;
    std::optional<Bounds> bounds;
    float scroll_x = 0;
    float line_height = 0;
    uint64_t style_epoch = 1;
};

/// Width of every line in character cells, for a non-wrapping multi-line input.
struct ContentWidthCache {
    std::vector<size_t> line_units;
    std::map<size_t, size_t> unit_counts;
};

// Soft wrap ---------------------------------------------------------------------

struct PendingWrapJob {
    uint64_t generation = 0;
    size_t line_count = 1;
    size_t wrap_columns = 1;
    int32_t width_key = 0;
};

/// Corrections made to the row table while a background job was running.
struct InterpolatedWrapPatch {
    std::vector<size_t> old_rows;
    std::vector<size_t> new_rows;
    size_t start_line = 0;
    int32_t width_key = 0;
};

struct WrapState {
    std::optional<std::pair<size_t, float>> measured_rows;
    std::optional<size_t> estimated_total_rows;
    std::optional<PendingWrapJob> pending_job;
    std::vector<size_t> rows_per_line;
    std::vector<ByteRange> dirty_lines; // half-open line-index ranges
    std::vector<InterpolatedWrapPatch> interpolated_patches;
    std::optional<float> rows_width;
    uint64_t generation = 1;
    bool full_rewrap_needed = false;
};

// Highlights --------------------------------------------------------------------

struct HighlightProvider {
    /// Highlights of a byte range, and whether more may come later.
    std::function<std::pair<HighlightList, bool>(size_t start, size_t end)> compute;
    /// Non-zero when the provider has new results since the last call.
    std::function<uint64_t()> poll_changes;
    std::function<bool()> is_pending;
};

/// One edit (composed from all edits since the highlights were valid).
struct HighlightInterpolation {
    struct Edit {
        size_t start = 0, old_len = 0, new_len = 0;
        friend bool operator==(Edit, Edit) = default;
    };
    std::optional<Edit> edit;

    void compose(ByteRange old_range, ByteRange new_range);
    /// Maps highlights of the text before the edit onto the current text.
    HighlightList map_highlights(HighlightList const& list, size_t text_len) const;
};

struct ProviderCacheEntry {
    SharedHighlights highlights;
    size_t start = 0, end = 0;
    bool pending = false;
};

struct ProviderHighlightCache {
    std::vector<ProviderCacheEntry> entries; // oldest first, at most 4
    uint64_t generation = 0;
};

struct InterpolatedHighlightCache {
    SharedHighlights highlights;
    uint64_t provider_generation = 0, edit_version = 0;
    size_t start = 0, end = 0;
    bool pending = false;
};

struct SupersededHighlights {
    std::optional<HighlightProvider> provider;
    SharedHighlights highlights;
    HighlightInterpolation interpolation;
    uint64_t edit_version = 0;
};

/// Text runs of every line of a window of lines, made with one cursor walk.
struct VisibleWindowTextRuns {
    /// One entry more than the window has lines: runs of window line i are
    /// `runs[line_run_offsets[i] .. line_run_offsets[i + 1]]`.
    std::vector<size_t> line_run_offsets;
    std::vector<toolkit::TextRun> runs;
};

struct CachedVisibleRuns {
    std::shared_ptr<VisibleWindowTextRuns const> runs;
    uint64_t provider_generation = 0, edit_version = 0, style_epoch = 0;
    size_t first_line = 0, end_line = 0;
};

struct HighlightState {
    SharedHighlights static_highlights = std::make_shared<HighlightList const>();
    std::optional<HighlightProvider> provider;
    std::optional<ProviderHighlightCache> provider_cache;
    std::optional<CachedVisibleRuns> visible_runs;
    std::optional<toolkit::Task> poll_task;
    std::optional<InterpolatedHighlightCache> interpolated;
    std::optional<SupersededHighlights> superseded;
    std::optional<uint64_t> provider_key;
    HighlightInterpolation interpolation;
    uint64_t edit_version = 0;
    uint64_t provider_generation = 1;
    bool current_source_ready = false;
};

/// The line text source of the prepaint: the whole text, or a window of lines.
struct LineTextSource {
    std::string_view text;
    std::vector<size_t> const* line_starts = nullptr;

    /// The line's text without its line break; empty when not available.
    std::string_view line_text(size_t line) const;
};

// The input -------------------------------------------------------------------

class TextInput {
public:
    static TextInput from_options(TextInputOptions options, toolkit::App& app);

    // State
    void set_text(std::string_view text, TextInputContext& cx);
    std::string_view text() const;
    void set_theme(AppTheme const& theme, TextInputContext& cx);
    void invalidate_layout_caches_full();
    void clear_shaped_row_caches();

    // Editing
    void replace_text_in_range(std::optional<std::pair<size_t, size_t>> range16, std::string_view text, TextInputContext& cx);
    void replace_and_mark_text_in_range(std::optional<std::pair<size_t, size_t>> range16, std::string_view text,
        std::optional<std::pair<size_t, size_t>> selected16, TextInputContext& cx);
    void unmark_text() { selection.marked_range.reset(); }
    void replace_utf8_range(ByteRange range, std::string_view text, TextInputContext& cx);
    ByteRange replace_utf8_range_internal_with_view(ByteRange range, std::string_view text, bool preserve_selection, TextInputContext& cx);
    static std::optional<std::string> sanitize_insert_text(bool multiline, std::string_view text);
    bool edit_alters_protected_range(size_t start, size_t end, std::string_view text) const;
    ByteRange replace_content_range(size_t start, size_t end, std::string_view text);
    void shift_protected_ranges_for_edit(ByteRange old_range, ByteRange new_range);
    void mark_wrap_dirty_from_edit(ByteRange old_range, ByteRange new_range);
    static void push_history_snapshot(std::vector<UndoSnapshot>& stack, UndoSnapshot snapshot);
    void note_text_edit_for_highlights(ByteRange old_range, ByteRange new_range);
    void undo(TextInputContext& cx);
    void redo(TextInputContext& cx);
    void restore_undo_snapshot(UndoSnapshot snapshot, TextInputContext& cx);
    static std::string_view detect_line_ending(std::string_view text);
    static ByteRange range_from_utf16(TextModel const& model, std::pair<size_t, size_t> range16);
    static std::pair<size_t, size_t> range_to_utf16(TextModel const& model, ByteRange range);
    static size_t offset_to_utf16(TextModel const& model, size_t offset);
    void paste(TextInputContext& cx);
    void copy_with_source(CopySource source, TextInputContext& cx);
    /// Takes the edits made since the last call (the owning view follows them).
    std::vector<EditDelta> take_pending_edits() { return std::exchange(selection.pending_edits, {}); }

    // Caret movement and selection
    size_t next_boundary(size_t offset) const;
    size_t previous_boundary(size_t offset) const;
    size_t next_word_end(size_t offset) const;
    size_t previous_word_start(size_t offset) const;
    std::pair<size_t, size_t> row_boundaries(size_t offset) const;
    std::pair<size_t, size_t> logical_row_boundaries(size_t offset) const;
    std::optional<Point> caret_point_for_hit_testing(size_t offset) const;
    size_t index_for_position(Point point) const;
    std::optional<size_t> try_index_for_mouse_position(Point point) const;
    std::optional<Point> hotspot_position(size_t offset) const;
    std::optional<Bounds> hotspot_bounds(size_t start, size_t end) const;
    std::optional<float> cursor_content_x(size_t offset) const;
    void set_cursor_offset(size_t offset, TextInputContext& cx);
    void set_selected_range(ByteRange range, bool reveal, TextInputContext& cx);
    void select_mouse_to_index(size_t index, TextInputContext& cx);
    /// Moves the caret (or, with `select`, the selection's moving end) to `offset`.
    void move_to(size_t offset, bool select, TextInputContext& cx);
    size_t cursor_offset() const;

    // Commands (the actions of actions.h)
    void run_command(TextInputCommand command, TextInputContext& cx);

    // Layout and shaping
    static size_t content_width_line_units(TextModelSnapshot const& snapshot, size_t line);
    void rebuild_content_width_cache();

    // Soft wrap
    /// The prepaint's share of soft wrap. The text and its line starts are
    /// shared, so handing them to the background job copies nothing.
    void maybe_recompute_wrap_rows(foundation::SharedString display_text, LineStarts line_starts, float bounds_width,
        float font_size, TextInputContext& cx);
    void push_interpolated_wrap_patch(int32_t width_key, size_t line, size_t old_rows, size_t new_rows);
    /// Applies a finished background estimate if it is still wanted.
    void apply_wrap_job_result(PendingWrapJob job, std::vector<size_t> rows, TextInputContext& cx);

    // Highlights
    void set_highlights(HighlightList highlights, TextInputContext& cx);
    void set_highlight_provider_with_key(uint64_t key, HighlightProvider provider, TextInputContext& cx);
    void supersede_current_highlight_source();
    std::pair<SharedHighlights, bool> resolve_provider_highlights(size_t start, size_t end);
    /// The highlights to show for start..end of the current text (the layout pass's choice).
    SharedHighlights highlights_for_range(size_t start, size_t end, TextInputContext& cx);
    void ensure_highlight_provider_poll(TextInputContext& cx);
    /// The byte range the layout pass takes highlights for: the visible
    /// lines with 24 lines of margin above and 25 below.
    static ByteRange highlight_band(std::vector<size_t> const& line_starts, size_t text_len, float top, float bottom, float line_height);
    /// Runs of the lines first..end with the given highlights, cached until a
    /// generation, the edit version, the style or the window changes; absent
    /// for texts of fewer than 65 lines or without highlights.
    std::shared_ptr<VisibleWindowTextRuns const> streamed_highlight_runs_for_visible_window(LineTextSource const& source,
        size_t first, size_t end, toolkit::Font const& font, toolkit::TextColor color, SharedHighlights const& highlights);

    // The view (element.cpp)
    toolkit::AnyElement render(toolkit::Window& window, TextInputContext& cx);

    // Fields (owning views set the plain ones directly)
    toolkit::FocusHandle focus_handle;
    TextModel content;
    foundation::SharedString placeholder;
    HighlightState highlight;
    LayoutState layout;
    WrapState wrap;
    std::optional<ContentWidthCache> content_width_cache;
    SelectionState selection;
    InteractionState interaction;
    std::shared_ptr<std::vector<ByteRange> const> protected_ranges = std::make_shared<std::vector<ByteRange> const>();
    std::string_view line_ending = "\n";
    std::optional<std::string> icon;
    uint32_t min_rows = 0;
    TextInputStyle style;
    std::optional<float> line_height_override;
    std::optional<float> padding_y_override;
    bool multiline = false;
    bool read_only = false;
    bool chromeless = false;
    bool soft_wrap = false;
    bool masked = false;
    std::optional<TruncationMode> truncation;

private:
    /// The edit behind typing and the input method; the inserted range, or nothing when refused.
    std::optional<ByteRange> insert_text(std::optional<std::pair<size_t, size_t>> range16, std::string_view text, TextInputContext& cx);
    std::string text_for(ByteRange range) const { return content.rope().text_for_range(range.start, range.end); }
    void after_edit_layout_reset();
    /// Undo and redo: restores the top of `from`, keeping the current state on `to`.
    void step_history(std::vector<UndoSnapshot>& from, std::vector<UndoSnapshot>& to, TextInputContext& cx);
    toolkit::AnyElement render_context_menu(toolkit::WeakEntity<TextInput> weak);
    void start_caret_blink(TextInputContext& cx);
    void move_vertically(float rows, bool select, TextInputContext& cx);
    /// Deletes the selection, or caret..offset when nothing is selected.
    void delete_to(size_t offset, TextInputContext& cx);
    void reveal(TextInputContext& cx);
    float line_height_or_default() const { return layout.line_height > 0 ? layout.line_height : 16.0f; }
};

namespace shaping {

inline constexpr size_t shaping_text_cap = 4096;

/// The line as shaped: whole up to 4096 bytes, else cut at a character
/// boundary at or below 4093 and ended with "…".
std::string build_shaping_text(std::string_view line);
std::vector<size_t> compute_line_starts(std::string_view text);

}

namespace wrap {

size_t estimate_wrap_rows_for_line(std::string_view line, size_t columns);
void estimate_wrap_rows_with_line_starts(std::string_view text, std::vector<size_t> const& line_starts, size_t columns,
    std::vector<size_t>& out);
size_t wrapped_line_index_for_y(std::vector<float> const& tops, size_t count, float y);
/// The logical lines to shape for a visible band, with a margin of two line heights.
std::pair<size_t, size_t> visible_wrapped_line_range(std::vector<float> const& tops, size_t count, float line_height, float top, float bottom);
/// Tops of each logical line: 0, then each line's rows (at least 1) times the line height.
std::vector<float> line_tops_for_rows(std::vector<size_t> const& rows, float line_height);
/// (width key, columns) for a bounds width and font size.
std::pair<int32_t, size_t> wrap_width_key_and_columns(float bounds_width, float font_size);

}

namespace text_selection {

bool is_word_char(char32_t c);
ByteRange token_range_for_offset(std::string_view text, size_t offset);

}

namespace editing {

std::optional<EditDelta> utf8_edit_delta_between_texts(std::string_view old_text, std::string_view new_text);

}

}
