#include "widget-kit/kit/text_model.h"

#include "widget-kit/kit/counters.h"

#include <limits>

namespace widget_kit {

namespace {

std::atomic<uint64_t> next_model_id { 1 };


}

LineStarts TextModelCore::line_starts() const
{
    return line_starts_cell.get_or_init([this] {
        std::vector<size_t> starts;
        starts.reserve(size_t(rope.lines()) + 1);
        starts.push_back(0);
        size_t chunk_start = 0;
        rope.for_each_chunk([&](std::string_view chunk) {
            for (auto at = chunk.find('\n'); at != std::string_view::npos; at = chunk.find('\n', at + 1))
                starts.push_back(chunk_start + at + 1);
            chunk_start += chunk.size();
        });
        return starts;
    });
}

foundation::SharedString TextModelCore::materialized() const
{
    return *materialized_cell.get_or_init([this] {
        std::string text;
        text.reserve(rope.len());
        rope.for_each_chunk([&](std::string_view chunk) { text += chunk; });
        return foundation::SharedString(std::move(text));
    });
}

TextModel TextModel::from_large_text(std::string_view text)
{
    TextModel model;
    model.m_core = std::make_shared<TextModelCore>();
    uint64_t id = next_model_id.fetch_add(1);
    model.m_core->model_id = id == 0 ? 1 : id;
    model.m_core->rope = Rope::from_text(text);
    return model;
}

ByteRange TextModel::replace_range(ByteRange range, std::string_view text)
{
    Rope const& current = m_core->rope;
    size_t start = current.floor_char_boundary(range.start);
    size_t end = current.floor_char_boundary(range.end);
    size_t lo = std::min(start, end), hi = std::max(start, end);
    if (text.empty() && lo == hi)
        return { lo, lo };

    // Someone else still sees this core: edit a copy that shares the rope.
    if (m_core.use_count() > 1)
        m_core = std::make_shared<TextModelCore>(*m_core);

    TextModelCore& core = *m_core;
    core.rope.replace(lo, hi, text);
    core.revision = next_counter(core.revision);
    core.line_starts_cell.reset();
    core.materialized_cell.reset();
    size_t inserted_end = text.size() > std::numeric_limits<size_t>::max() - lo ? std::numeric_limits<size_t>::max() : lo + text.size();
    return { lo, inserted_end };
}

TextModelSnapshot TextModel::snapshot() const { return TextModelSnapshot(m_core); }

std::variant<std::string_view, std::string> TextModelSnapshot::slice(size_t start, size_t end) const
{
    auto const& rope = m_core->rope;
    size_t a = rope.floor_char_boundary(start), b = rope.floor_char_boundary(end);
    size_t lo = std::min(a, b), hi = std::max(a, b);
    if (lo == hi)
        return std::string_view();
    if (auto view = rope.slice_within_chunk(lo, hi))
        return *view;
    return rope.text_for_range(lo, hi);
}

ByteRange TextModelSnapshot::line_range(size_t row) const
{
    auto const& rope = m_core->rope;
    size_t len = rope.len();
    if (row > std::numeric_limits<uint32_t>::max())
        return { len, len };
    size_t start = rope.point_to_offset({ uint32_t(row), 0 });
    if (row > rope.lines())
        return { start, start };
    if (row == rope.lines())
        return { start, start + rope.last_line_len() };
    size_t next = rope.point_to_offset({ uint32_t(row + 1), 0 });
    return { start, next - 1 };
}

std::string_view TextModelSnapshot::as_ref() const
{
    // The view points into the core's cached string, which lives as long as
    // the core does: a core a snapshot holds is never edited.
    return m_core->materialized().view();
}

}
