#include "widget-kit/kit/text_input/text_input.h"

#include "widget-kit/kit/counters.h"

#include <algorithm>
#include <limits>

namespace widget_kit {

namespace {

constexpr size_t provider_cache_entries = 4;
constexpr auto poll_interval = std::chrono::milliseconds(16);


SharedHighlights share(HighlightList list) { return std::make_shared<HighlightList const>(std::move(list)); }

/// A range of the current text mapped back into the text before the edit.
std::pair<size_t, size_t> map_back(HighlightInterpolation const& interpolation, size_t start, size_t end)
{
    if (!interpolation.edit)
        return { start, end };
    auto [s, o, n] = *interpolation.edit;
    auto back = [&](size_t x) {
        if (x <= s)
            return x;
        if (x < s + n)
            return s + o;
        return x - n + o;
    };
    return { back(start), back(end) };
}

}

HighlightList HighlightInterpolation::map_highlights(HighlightList const& list, size_t t) const
{
    HighlightList out;
    if (!edit) {
        for (auto const& h : list)
            if (h.start < t && h.start < h.end)
                out.push_back({ h.start, std::min(h.end, t), h.style });
        return out;
    }
    auto [s, o, n] = *edit;
    size_t old_end = o > std::numeric_limits<size_t>::max() - s ? std::numeric_limits<size_t>::max() : s + o;
    auto delta = ptrdiff_t(n) - ptrdiff_t(o);
    for (auto const& h : list) {
        if (h.start < s) {
            size_t e = std::min({ h.end, s, t });
            if (h.start < e)
                out.push_back({ h.start, e, h.style });
        }
        if (h.end > old_end) {
            auto a = ptrdiff_t(std::max(h.start, old_end)) + delta;
            auto b = std::min(ptrdiff_t(h.end) + delta, ptrdiff_t(t));
            if (a < b)
                out.push_back({ std::min(size_t(a), t), size_t(b), h.style });
        }
    }
    sort_highlights(out);
    return out;
}

void TextInput::set_highlights(HighlightList list, TextInputContext& cx)
{
    sort_highlights(list);
    auto& h = highlight;
    auto drop_caches_and_refresh = [&] {
        h.interpolated.reset();
        h.provider_cache.reset();
        h.provider_generation = next_counter(h.provider_generation);
        layout.style_epoch = next_counter(layout.style_epoch);
        invalidate_layout_caches_full();
        cx.notify();
    };
    if (!h.provider && list == *h.static_highlights) {
        if (h.interpolation.edit) {
            h.interpolation.edit.reset();
            ++h.edit_version;
            drop_caches_and_refresh();
        }
        return;
    }
    supersede_current_highlight_source();
    h.static_highlights = share(std::move(list));
    h.provider.reset();
    h.provider_key.reset();
    h.poll_task.reset();
    h.current_source_ready = true;
    h.superseded.reset();
    if (h.interpolation.edit) {
        h.interpolation.edit.reset();
        ++h.edit_version;
    }
    drop_caches_and_refresh();
}

void TextInput::set_highlight_provider_with_key(uint64_t key, HighlightProvider provider, TextInputContext& cx)
{
    auto& h = highlight;
    if (h.provider && h.provider_key == key)
        return;
    supersede_current_highlight_source();
    h.provider = std::move(provider);
    h.provider_key = key;
    h.poll_task.reset();
    h.static_highlights = share({});
    h.current_source_ready = false;
    if (h.interpolation.edit) {
        h.interpolation.edit.reset();
        ++h.edit_version;
    }
    h.interpolated.reset();
    h.provider_cache.reset();
    h.provider_generation = next_counter(h.provider_generation);
    layout.style_epoch = next_counter(layout.style_epoch);
    invalidate_layout_caches_full();
    cx.notify();
}

void TextInput::supersede_current_highlight_source()
{
    auto& h = highlight;
    if (!h.current_source_ready)
        return;
    if (!h.provider && h.static_highlights->empty()) {
        h.superseded.reset();
        return;
    }
    h.superseded = SupersededHighlights { h.provider, h.static_highlights, h.interpolation, h.edit_version };
    h.interpolation.edit.reset();
    h.edit_version = 0;
}

std::pair<SharedHighlights, bool> TextInput::resolve_provider_highlights(size_t start, size_t end)
{
    auto& h = highlight;
    if (h.provider_cache && h.provider_cache->generation == h.provider_generation) {
        auto& entries = h.provider_cache->entries;
        std::optional<size_t> best;
        for (size_t i = 0; i < entries.size(); ++i) {
            auto const& e = entries[i];
            if (e.start <= start && e.end >= end && (!best || e.end - e.start < entries[*best].end - entries[*best].start))
                best = i;
        }
        if (best) {
            auto entry = entries[*best];
            entries.erase(entries.begin() + ptrdiff_t(*best));
            entries.push_back(entry);
            return { entry.highlights, entry.pending };
        }
    } else if (h.provider_cache) {
        h.provider_cache->entries.clear();
        h.provider_cache->generation = h.provider_generation;
    }
    if (!h.provider)
        return { share({}), false };
    auto [list, pending] = h.provider->compute(start, end);
    sort_highlights(list);
    auto shared = share(std::move(list));
    if (!h.provider_cache)
        h.provider_cache = ProviderHighlightCache { {}, h.provider_generation };
    auto& entries = h.provider_cache->entries;
    std::erase_if(entries, [&](ProviderCacheEntry const& e) { return e.start == start && e.end == end; });
    entries.push_back({ shared, start, end, pending });
    while (entries.size() > provider_cache_entries)
        entries.erase(entries.begin());
    return { shared, pending };
}

SharedHighlights TextInput::highlights_for_range(size_t start, size_t end, TextInputContext& cx)
{
    auto& h = highlight;
    if (!h.provider && h.static_highlights->empty() && !h.superseded)
        return nullptr;
    size_t text_len = content.len();
    SharedHighlights chosen;
    bool pending = false;
    if (h.interpolation.edit) {
        auto const& cached = h.interpolated;
        if (cached && cached->provider_generation == h.provider_generation && cached->edit_version == h.edit_version && cached->start <= start
            && cached->end >= end) {
            chosen = cached->highlights;
            pending = cached->pending;
        } else {
            auto [old_start, old_end] = map_back(h.interpolation, start, end);
            SharedHighlights source = h.static_highlights;
            if (h.provider)
                std::tie(source, pending) = resolve_provider_highlights(old_start, old_end);
            chosen = share(h.interpolation.map_highlights(*source, text_len));
            h.interpolated = InterpolatedHighlightCache { chosen, h.provider_generation, h.edit_version, start, end, pending };
        }
    } else if (h.provider) {
        std::tie(chosen, pending) = resolve_provider_highlights(start, end);
    } else {
        chosen = h.static_highlights;
    }
    if (!pending) {
        h.current_source_ready = true;
        h.superseded.reset();
        return chosen;
    }
    if (h.superseded) {
        auto const& old = *h.superseded;
        auto [old_start, old_end] = map_back(old.interpolation, start, end);
        HighlightList previous;
        if (old.provider) {
            previous = old.provider->compute(old_start, old_end).first;
            sort_highlights(previous);
        } else {
            previous = *old.highlights;
        }
        chosen = share(old.interpolation.map_highlights(previous, text_len));
    }
    if (!h.poll_task)
        ensure_highlight_provider_poll(cx);
    return chosen;
}

ByteRange TextInput::highlight_band(std::vector<size_t> const& starts, size_t text_len, float top, float bottom, float line_height)
{
    size_t count = starts.size();
    if (count == 0 || line_height <= 0)
        return { 0, text_len };
    auto first = size_t(std::max(0.0, std::floor(double(top) / line_height) - 24));
    first = std::min(first, count - 1);
    auto end = size_t(std::max(0.0, std::ceil(double(bottom) / line_height) + 25));
    end = std::max(std::min(end, count), first + 1);
    return { starts[first], end >= count ? text_len : starts[end] };
}

std::shared_ptr<VisibleWindowTextRuns const> TextInput::streamed_highlight_runs_for_visible_window(LineTextSource const& source,
    size_t first, size_t end, toolkit::Font const& font, toolkit::TextColor color, SharedHighlights const& highlights)
{
    auto& h = highlight;
    auto const& starts = *source.line_starts;
    if (!highlights || first >= end || starts.size() < 65 || highlights->empty()) {
        h.visible_runs.reset();
        return nullptr;
    }
    if (auto const& cached = h.visible_runs; cached && cached->provider_generation == h.provider_generation
        && cached->edit_version == h.edit_version && cached->style_epoch == layout.style_epoch && cached->first_line == first
        && cached->end_line == end)
        return cached->runs;
    auto built = std::make_shared<VisibleWindowTextRuns>();
    built->line_run_offsets.reserve(end - first + 1);
    built->line_run_offsets.push_back(0);
    built->runs.reserve(2 * (end - first));
    auto cursor = HighlightCursor::new_at_offset(*highlights, starts[first]);
    for (size_t line = first; line < end; ++line) {
        size_t len = shaping::build_shaping_text(source.line_text(line)).size();
        if (len > 0) {
            cursor.advance_to_line_start(starts[line]);
            cursor.append_line_runs(starts[line], len, font, color, built->runs);
        }
        built->line_run_offsets.push_back(built->runs.size());
    }
    h.visible_runs = CachedVisibleRuns { built, h.provider_generation, h.edit_version, layout.style_epoch, first, end };
    return built;
}

void TextInput::ensure_highlight_provider_poll(TextInputContext& cx)
{
    auto weak = cx.weak_entity();
    // Each tick schedules the next while the provider is still working.
    auto tick = std::make_shared<std::function<void(toolkit::App&)>>();
    *tick = [weak, tick_ref = std::weak_ptr(tick)](toolkit::App& app) {
        // A released input ends the polling: the update fails and nothing is scheduled.
        (void)weak.update(app, [&](TextInput& input, TextInputContext& cx) {
            auto& h = input.highlight;
            if (!h.provider) {
                h.poll_task.reset();
                return;
            }
            if (h.provider->poll_changes() != 0) {
                h.interpolated.reset();
                h.provider_cache.reset();
                h.provider_generation = next_counter(h.provider_generation);
                input.layout.style_epoch = next_counter(input.layout.style_epoch);
                input.wrap.measured_rows.reset();
                input.layout.current.reset();
                input.layout.line_starts.reset();
                input.clear_shaped_row_caches();
                cx.notify();
            }
            if (!h.provider->is_pending()) {
                h.poll_task.reset();
                return;
            }
            if (auto next = tick_ref.lock())
                h.poll_task = app.timer(poll_interval, [next](toolkit::App& a) { (*next)(a); });
        });
    };
    highlight.poll_task = cx.app().timer(poll_interval, [tick](toolkit::App& app) { (*tick)(app); });
}

}
