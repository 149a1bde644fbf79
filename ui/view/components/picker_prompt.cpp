#include "ui/view/components/picker_prompt.h"

#include "ui/view/components/repository_badge.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ui {

namespace {

/// Position of the first occurrence of `query` in `text`, folding ASCII case only.
std::optional<size_t> find_ascii_folded(std::string_view text, std::string_view query)
{
    auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : char(c); };
    for (size_t t = 0; t + query.size() <= text.size(); ++t) {
        size_t i = 0;
        while (i < query.size() && fold(text[t + i]) == fold(query[i]))
            ++i;
        if (i == query.size())
            return t;
    }
    return std::nullopt;
}

struct Match {
    std::optional<PickerRange> range;
    size_t section = 0;
    size_t position = 0;
    std::string_view label;
    size_t item = 0;
};

}

std::vector<PickerPromptItemPart> accumulate_parts(std::vector<PickerPromptItemPart> parts, std::string* label, std::string& search)
{
    for (auto& part : parts) {
        if (label)
            label->append(part.text.view());
        if (part.searchable) {
            part.search_range = PickerRange { search.size(), search.size() + part.text.size() };
            search.append(part.text.view());
        }
    }
    return parts;
}

PickerPromptItem PickerPromptItem::from_parts(std::vector<PickerPromptItemPart> parts)
{
    std::string label, search;
    PickerPromptItem item;
    item.parts = accumulate_parts(std::move(parts), &label, search);
    item.label = std::move(label);
    item.search_text = std::move(search);
    return item;
}

PickerPromptItem PickerPromptItem::secondary_parts(std::vector<PickerPromptItemPart> parts) &&
{
    std::string search(search_text.view());
    secondary = accumulate_parts(std::move(parts), nullptr, search);
    search_text = std::move(search);
    return std::move(*this);
}

PickerPromptItem PickerPromptItem::repository_initials(std::string_view repository_name) &&
{
    initials = foundation::SharedString(repository_badge::repository_initials(repository_name));
    return std::move(*this);
}

PickerPromptLayout picker_prompt_layout_with_collapsed(std::vector<PickerPromptItem> const& items, std::string_view query,
    std::set<foundation::SharedString> const& collapsed)
{
    std::vector<size_t> ordinals(items.size());
    for (size_t i = 1; i < items.size(); ++i)
        ordinals[i] = ordinals[i - 1] + (items[i].section != items[i - 1].section ? 1 : 0);

    std::vector<Match> matches;
    for (size_t i = 0; i < items.size(); ++i) {
        auto const& item = items[i];
        if (query.empty()) {
            matches.push_back({ std::nullopt, ordinals[i], 0, item.label.view(), i });
            continue;
        }
        std::string_view search = item.search_text.view();
        if (search.empty() || search.size() < query.size())
            continue;
        if (auto t = find_ascii_folded(search, query))
            matches.push_back({ PickerRange { *t, *t + query.size() }, ordinals[i], *t, item.label.view(), i });
    }
    if (!query.empty())
        std::stable_sort(matches.begin(), matches.end(), [](Match const& a, Match const& b) {
            if (a.section != b.section)
                return a.section < b.section;
            if (a.position != b.position)
                return a.position < b.position;
            if (a.label.size() != b.label.size())
                return a.label.size() < b.label.size();
            return a.label < b.label;
        });

    PickerPromptLayout layout;
    std::optional<foundation::SharedString> previous;
    size_t entries = 0;
    auto emit = [&](Match const& m) {
        layout.rows.push_back(m.item);
        layout.row_positions.push_back(entries);
        layout.match_ranges.push_back(m.range);
        ++entries;
    };
    for (auto const& m : matches) {
        auto const& key = items[m.item].section;
        if (!key) {
            emit(m);
        } else if (key == previous) {
            if (collapsed.contains(*key))
                ++layout.sections.back().hidden_rows;
            else
                emit(m);
        } else {
            bool is_collapsed = collapsed.contains(*key);
            layout.sections.push_back({ layout.rows.size(), 0, *key, is_collapsed, entries == 0 });
            ++entries;
            if (is_collapsed)
                ++layout.sections.back().hidden_rows;
            else
                emit(m);
        }
        previous = key;
    }
    return layout;
}

PickerPromptGeometry PickerPromptGeometry::new_(std::vector<PickerPromptItem> const& items, PickerPromptLayout const& layout,
    uint32_t percent, float scale)
{
    float p = float(std::clamp<uint32_t>(percent, 80, 200));
    float font = 16.0f * p / 100.0f;
    constexpr float phi = 1.618034f;
    float one_line = std::max(std::round(0.875f * font * phi) + 8 * scale, 30 * scale);
    float two_line = std::max(std::round(0.875f * font * phi) + 8 * scale + std::round(0.75f * font * phi), 30 * scale);
    auto header_height = [&](PickerPromptSection const& s) { return s.first ? 30 * scale : 1 + 4 * scale + 30 * scale; };

    PickerPromptGeometry g;
    float offset = 0;
    size_t next_section = 0;
    for (size_t k = 0; k < layout.rows.size(); ++k) {
        float headers = 0;
        while (next_section < layout.sections.size() && layout.sections[next_section].start_row <= k)
            headers += header_height(layout.sections[next_section++]);
        float height = items[layout.rows[k]].secondary.empty() ? one_line : two_line;
        g.headers_before.push_back(headers);
        g.row_tops.push_back(offset + headers);
        g.row_heights.push_back(height);
        offset += headers + height;
    }
    for (; next_section < layout.sections.size(); ++next_section)
        g.tail_height += header_height(layout.sections[next_section]);
    g.total_height = offset + g.tail_height;
    g.list_padding = 4 * scale;
    return g;
}

PickerPromptWindow PickerPromptGeometry::window(float scroll_offset, float viewport_height) const
{
    size_t n = row_tops.size();
    if (n == 0)
        return {};
    if (viewport_height <= 0 || total_height + 2 * list_padding <= 2 * viewport_height)
        return { 0, n, 0, 0 };
    float a = std::max(scroll_offset - list_padding, 0.0f);
    float b = a + viewport_height;
    size_t first = 0;
    for (size_t k = 0; k < n; ++k) {
        if (row_tops[k] + row_heights[k] > a) {
            first = k;
            break;
        }
    }
    size_t last = first;
    while (last + 1 < n && row_tops[last + 1] < b)
        ++last;
    size_t start = first >= 4 ? first - 4 : 0;
    last = std::min(last + 4, n - 1);
    size_t end = last + 1;
    float top_spacer = row_tops[start] - headers_before[start];
    float bottom = total_height - (row_tops[last] + row_heights[last]);
    if (end == n)
        bottom -= tail_height;
    return { start, end, top_spacer, std::max(bottom, 0.0f) };
}

PickerPrompt PickerPrompt::new_(toolkit::Entity<widget_kit::TextInput> input, toolkit::ScrollHandle scroll)
{
    PickerPrompt prompt;
    prompt.input = std::move(input);
    prompt.scroll = std::move(scroll);
    return prompt;
}

PickerPrompt PickerPrompt::prebuilt_items(SharedPickerItems items_, SharedPickerLayout layout_) &&
{
    items = std::move(items_);
    layout = std::move(layout_);
    return std::move(*this);
}

}
