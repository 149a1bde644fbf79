#include "widget-kit/kit/text_truncation/text_truncation.h"

#include "foundation/util/fnv1a.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <list>
#include <unordered_map>

namespace widget_kit {

namespace {

/// A float as a key: -0 folded into +0 and every NaN into one.
struct FloatKey {
    bool present = false;
    uint32_t bits = 0;

    static FloatKey of(std::optional<float> value)
    {
        if (!value)
            return {};
        float f = *value;
        if (std::isnan(f))
            return { true, 0x7fc00000u };
        if (f == 0.0f)
            f = 0.0f;
        return { true, std::bit_cast<uint32_t>(f) };
    }
    friend bool operator==(FloatKey, FloatKey) = default;
};

struct TruncatedLayoutCacheKey {
    uint64_t text_hash = 0;
    FloatKey max_width;
    FloatKey path_anchor;
    FloatKey font_size;
    FloatKey line_height;
    std::string font_family;
    uint64_t font_features_hash = 0;
    uint64_t font_fallbacks_hash = 0;
    FloatKey font_weight;
    uint64_t font_style_hash = 0;
    uint64_t color_hash = 0;
    uint64_t background_hash = 0;
    uint64_t underline_hash = 0;
    uint64_t strikethrough_hash = 0;
    TruncationMode mode = TruncationMode::End;
    uint64_t highlights_hash = 0;
    uint64_t focus_hash = 0;
    friend bool operator==(TruncatedLayoutCacheKey const&, TruncatedLayoutCacheKey const&) = default;
};

class KeyHasher {
public:
    void bytes(std::string_view b) { m_hash = foundation::fnv1a(b, m_hash); }
    template<typename T>
    void value(T const& v)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        bytes(std::string_view(reinterpret_cast<char const*>(&v), sizeof v));
    }
    void key(FloatKey k)
    {
        value(k.present);
        value(k.bits);
    }
    void color(std::optional<toolkit::Rgba> const& c)
    {
        value(c.has_value());
        if (c)
            for (float f : { c->r, c->g, c->b, c->a })
                key(FloatKey::of(f));
    }
    uint64_t get() const { return m_hash; }

private:
    uint64_t m_hash = foundation::fnv1a_offset;
};

struct KeyHash {
    size_t operator()(TruncatedLayoutCacheKey const& k) const noexcept
    {
        KeyHasher h;
        h.value(k.text_hash);
        h.key(k.max_width);
        h.key(k.path_anchor);
        h.key(k.font_size);
        h.key(k.line_height);
        h.bytes(k.font_family);
        for (uint64_t v : { k.font_features_hash, k.font_fallbacks_hash })
            h.value(v);
        h.key(k.font_weight);
        for (uint64_t v : { k.font_style_hash, k.color_hash, k.background_hash, k.underline_hash, k.strikethrough_hash })
            h.value(v);
        h.value(k.mode);
        h.value(k.highlights_hash);
        h.value(k.focus_hash);
        return size_t(h.get());
    }
};

template<typename F>
uint64_t hashed(F&& fill)
{
    KeyHasher h;
    fill(h);
    return h.get();
}

/// The per-thread cache: a recency list and an index into it.
class LayoutCache {
public:
    LayoutCache() { m_index.reserve(text_truncation::layout_cache_capacity); }

    SharedTruncatedLayout find(TruncatedLayoutCacheKey const& key)
    {
        auto it = m_index.find(key);
        if (it == m_index.end())
            return nullptr;
        m_order.splice(m_order.begin(), m_order, it->second);
        return it->second->second;
    }

    void insert(TruncatedLayoutCacheKey key, SharedTruncatedLayout layout)
    {
        if (auto it = m_index.find(key); it != m_index.end()) {
            it->second->second = std::move(layout);
            m_order.splice(m_order.begin(), m_order, it->second);
            return;
        }
        if (m_index.size() >= text_truncation::layout_cache_capacity) {
            m_index.erase(m_order.back().first);
            m_order.pop_back();
        }
        m_order.emplace_front(key, std::move(layout));
        m_index.emplace(std::move(key), m_order.begin());
    }

    size_t size() const { return m_index.size(); }

private:
    using Entry = std::pair<TruncatedLayoutCacheKey, SharedTruncatedLayout>;
    std::list<Entry> m_order;
    std::unordered_map<TruncatedLayoutCacheKey, std::list<Entry>::iterator, KeyHash> m_index;
};

LayoutCache& thread_cache()
{
    thread_local LayoutCache cache;
    return cache;
}

/// Sorted, non-overlapping, non-empty and inside the text; character
/// boundaries are left to the run builder.
HighlightList const& normalize_highlights_if_needed(size_t text_len, HighlightList const& list, HighlightList& storage)
{
    size_t end = 0;
    bool clean = std::all_of(list.begin(), list.end(), [&](Highlight const& h) {
        bool ok = h.start < h.end && h.end <= text_len && h.start >= end;
        end = h.end;
        return ok;
    });
    if (clean)
        return list;
    storage.clear();
    for (auto const& h : list) {
        size_t clamped = std::min(h.end, text_len);
        if (h.start < clamped)
            storage.push_back({ h.start, clamped, h.style });
    }
    sort_highlights(storage);
    HighlightList kept;
    end = 0;
    for (auto& h : storage) {
        h.start = std::max(h.start, end);
        if (h.start < h.end) {
            end = h.end;
            kept.push_back(std::move(h));
        }
    }
    storage = std::move(kept);
    return storage;
}

std::optional<TruncationRange> normalize_focus(std::string_view text, std::optional<TruncationRange> focus)
{
    if (!focus || focus->start >= focus->end || focus->start >= text.size())
        return std::nullopt;
    auto boundary = [&](size_t at) { return at == 0 || at >= text.size() || (uint8_t(text[at]) & 0xc0) != 0x80; };
    size_t start = focus->start, end = std::min(focus->end, text.size());
    while (start > 0 && !boundary(start))
        --start;
    if (focus->end < text.size())
        while (end < text.size() && !boundary(end))
            ++end;
    if (start >= end)
        return std::nullopt;
    return TruncationRange { start, end };
}

TruncatedLayoutCacheKey make_key(toolkit::TextStyle const& style, float line_height, TruncationRequest const& request,
    HighlightList const& highlights, std::optional<TruncationRange> focus)
{
    TruncatedLayoutCacheKey key;
    key.text_hash = foundation::fnv1a(request.text.view());
    key.max_width = FloatKey::of(request.max_width);
    if (request.mode == TruncationMode::Path)
        key.path_anchor = FloatKey::of(request.path_anchor);
    key.font_size = FloatKey::of(style.font_size);
    key.line_height = FloatKey::of(line_height);
    key.font_family = style.font_family;
    key.font_features_hash = hashed([&](KeyHasher& h) {
        for (auto const& f : style.font_features) {
            h.bytes(f.tag);
            h.value(f.value);
        }
    });
    key.font_fallbacks_hash = hashed([&](KeyHasher& h) {
        for (auto const& f : style.font_fallbacks) {
            h.bytes(f);
            h.value('\0');
        }
    });
    key.font_weight = FloatKey::of(float(style.font_weight));
    key.font_style_hash = hashed([&](KeyHasher& h) { h.value(style.font_style); });
    key.color_hash = hashed([&](KeyHasher& h) { h.color(style.color); });
    key.background_hash = hashed([&](KeyHasher& h) { h.color(style.background); });
    key.underline_hash = hashed([&](KeyHasher& h) {
        h.value(style.underline.has_value());
        if (style.underline) {
            h.key(FloatKey::of(style.underline->thickness));
            h.color(style.underline->color);
            h.value(style.underline->wavy);
        }
    });
    key.strikethrough_hash = hashed([&](KeyHasher& h) { h.value(style.strikethrough); });
    key.mode = request.mode;
    if (!highlights.empty())
        key.highlights_hash = hashed([&](KeyHasher& h) {
            for (auto const& hl : highlights) {
                h.value(hl.start);
                h.value(hl.end);
                h.value(text_runs::hash_highlight_style(hl.style));
            }
        });
    if (focus)
        key.focus_hash = hashed([&](KeyHasher& h) {
            h.value(focus->start);
            h.value(focus->end);
        });
    return key;
}

CandidateLayout choose_candidate(TruncationShaper const& shaper, TruncationRequest const& request, HighlightList const& highlights,
    std::optional<TruncationRange> focus)
{
    using namespace text_truncation;
    std::string_view text = request.text.view();
    if (!request.max_width)
        return full_candidate(text, highlights);
    float max_width = *request.max_width;
    if (!total_order_greater(max_width, 0.0f))
        return ellipsis_only_candidate(text.size());
    auto full = measure_candidate(shaper, full_candidate(text, highlights));
    if (fits(full.width, max_width))
        return std::move(full.layout);
    if (focus) {
        auto measured = measure_candidate(shaper, focus_truncation_candidate(shaper, text, highlights, max_width, *focus));
        if (fits(measured.width, max_width))
            return std::move(measured.layout);
    }
    switch (request.mode) {
    case TruncationMode::End:
        return truncate_at_edge(shaper, text, highlights, max_width, KeepEdge::Start);
    case TruncationMode::Middle:
        return middle_truncation_candidate(shaper, text, highlights, max_width);
    default:
        return path_truncation_candidate(shaper, text, highlights, max_width,
            request.mode == TruncationMode::Path ? request.path_anchor : std::nullopt);
    }
}

}

SharedTruncatedLayout shape_truncated_line_cached_with_path_anchor(toolkit::Window& window, toolkit::TextStyle const& base_style,
    TruncationRequest const& request)
{
    HighlightList storage;
    auto const& highlights = normalize_highlights_if_needed(request.text.size(), request.highlights, storage);
    auto focus = normalize_focus(request.text.view(), request.focus);
    float line_height = std::round(base_style.line_height);
    auto key = make_key(base_style, line_height, request, highlights, focus);
    if (auto hit = thread_cache().find(key))
        return hit;

    // The cache is not held while shaping, so shaping may lay out truncated lines itself.
    TruncationShaper shaper { window, base_style };
    auto chosen = choose_candidate(shaper, request, highlights, focus);
    auto runs = text_runs::text_runs_for_highlights(chosen.text, base_style, chosen.highlights);
    auto layout = std::make_shared<TruncatedLineLayout>();
    layout->line = shape_laid_out_line(window, std::string(chosen.text.view()), std::move(runs), base_style);
    layout->display_text = chosen.text;
    layout->projection = chosen.projection;
    layout->line_height = line_height;
    layout->truncated = chosen.truncated;
    layout->has_background = base_style.background.has_value()
        || std::any_of(chosen.highlights.begin(), chosen.highlights.end(), [](Highlight const& h) { return h.style.background_color.has_value(); });
    SharedTruncatedLayout shared = std::move(layout);
    thread_cache().insert(std::move(key), shared);
    return shared;
}

float truncated_line_x_for_source_offset(TruncationProjection const& projection, LaidOutLine const& line, size_t source_offset)
{
    size_t display = projection.source_to_display(std::min(source_offset, projection.source_len));
    return display >= line.len() ? line.width() : line.x_for_index(display);
}

size_t truncated_line_source_offset_for_x(TruncationProjection const& projection, LaidOutLine const& line, float x)
{
    x = std::max(x, 0.0f);
    size_t display = line.closest_index_for_x(x);
    for (auto const& s : projection.segments) {
        if (s.kind != ProjectionSegment::Kind::Ellipsis || display < s.display.start || display > s.display.end)
            continue;
        float middle = (line.x_for_index(s.display.start) + (s.display.end >= line.len() ? line.width() : line.x_for_index(s.display.end))) / 2;
        return x <= middle ? s.source.start : s.source.end;
    }
    return projection.display_to_source(display);
}

size_t text_truncation::cached_layout_count() { return thread_cache().size(); }

}
