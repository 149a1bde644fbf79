#pragma once

// The searchable list under every picker's filter field: items made of
// styled text parts, the query's filter (case-folded ASCII substring, first
// occurrence), ordering and sections (some collapsed), and the row geometry
// and visible window at a UI scale. Everything here is a pure function;
// drawing a row is picker_row.h.

#include "widget-kit/kit/text_input/text_input.h"

#include "foundation/util/shared_string.h"

#include "toolkit/app/entity.h"
#include "toolkit/element/scroll_handle.h"
#include "toolkit/geometry/color.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace ui {

struct PickerRange {
    size_t start = 0;
    size_t end = 0;
    friend bool operator==(PickerRange, PickerRange) = default;
};

struct PickerPromptItemPart {
    std::optional<PickerRange> search_range = std::nullopt;
    foundation::SharedString text = {};
    bool fill = false;
    bool searchable = false;
    bool muted = false;
    bool tooltip = false;
    /// Handed to the truncated-text element (0 end, 1 middle, 2 path).
    uint8_t truncation = 0;
};

struct PickerPromptItem {
    std::vector<PickerPromptItemPart> parts;
    std::vector<PickerPromptItemPart> secondary;
    foundation::SharedString label;
    foundation::SharedString search_text;
    std::optional<foundation::SharedString> initials;
    std::optional<foundation::SharedString> section;
    std::optional<char const*> icon;
    std::optional<char const*> trailing_icon;
    bool removable = false;
    bool busy = false;

    static PickerPromptItem from_parts(std::vector<PickerPromptItemPart> parts);
    PickerPromptItem secondary_parts(std::vector<PickerPromptItemPart> parts) &&;
    PickerPromptItem repository_initials(std::string_view repository_name) &&;
};

/// Appends each part's text to `label` (when given) and each searchable part's to `search`, recording its range there.
std::vector<PickerPromptItemPart> accumulate_parts(std::vector<PickerPromptItemPart> parts, std::string* label, std::string& search);

struct PickerPromptSection {
    size_t start_row = 0;
    size_t hidden_rows = 0;
    foundation::SharedString key;
    bool collapsed = false;
    bool first = false;
};

struct PickerPromptLayout {
    std::vector<size_t> rows;
    std::vector<size_t> row_positions;
    std::vector<std::optional<PickerRange>> match_ranges;
    std::vector<PickerPromptSection> sections;
};

PickerPromptLayout picker_prompt_layout_with_collapsed(std::vector<PickerPromptItem> const& items, std::string_view query,
    std::set<foundation::SharedString> const& collapsed);

struct PickerPromptWindow {
    size_t start = 0;
    size_t end = 0;
    float top_spacer = 0;
    float bottom_spacer = 0;
    friend bool operator==(PickerPromptWindow const&, PickerPromptWindow const&) = default;
};

struct PickerPromptGeometry {
    std::vector<float> row_tops;
    std::vector<float> row_heights;
    std::vector<float> headers_before;
    float total_height = 0;
    float tail_height = 0;
    float list_padding = 0;

    static PickerPromptGeometry new_(std::vector<PickerPromptItem> const& items, PickerPromptLayout const& layout, uint32_t percent, float scale);
    /// The rows to build at `scroll_offset` (positive, from the top), four beyond each edge.
    PickerPromptWindow window(float scroll_offset, float viewport_height) const;
};

using SharedPickerItems = std::shared_ptr<std::vector<PickerPromptItem> const>;
using SharedPickerLayout = std::shared_ptr<PickerPromptLayout const>;

/// What a picker panel hands its renderer: the filter field, the list's scroll state, the items and their layout.
struct PickerPrompt {
    foundation::SharedString empty_text = "No matches";
    toolkit::Entity<widget_kit::TextInput> input;
    toolkit::ScrollHandle scroll;
    SharedPickerItems items = std::make_shared<std::vector<PickerPromptItem> const>();
    SharedPickerLayout layout;
    std::map<foundation::SharedString, toolkit::Rgba> section_colors;
    float list_limit = 360;

    static PickerPrompt new_(toolkit::Entity<widget_kit::TextInput> input, toolkit::ScrollHandle scroll);
    PickerPrompt prebuilt_items(SharedPickerItems items, SharedPickerLayout layout) &&;
};

}
