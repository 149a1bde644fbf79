#include "widget-kit/theme/app_theme.h"

#include <cassert>
#include <cstring>
#include <deque>
#include <mutex>

namespace widget_kit {

std::span<Rgba const> GraphLanePalette::as_slice() const
{
    assert(count <= max_graph_lanes && "a lane palette holds at most 64 colours");
    return { colors.data(), count == 0 ? 1u : size_t(count) };
}

GraphLanePalette const& intern_lane_palette(GraphLanePalette const& candidate)
{
    // Interned palettes are never freed, so themes hold plain pointers to
    // them; a deque keeps their addresses stable as the list grows.
    static std::mutex mutex;
    static std::deque<GraphLanePalette> palettes;
    std::lock_guard lock(mutex);
    auto used = candidate.as_slice();
    for (auto const& palette : palettes) {
        auto other = palette.as_slice();
        if (other.size() == used.size() && std::memcmp(other.data(), used.data(), used.size_bytes()) == 0)
            return palette;
    }
    return palettes.emplace_back(candidate);
}

bool AppTheme::eq(AppTheme const& a, AppTheme const& b)
{
    auto same_palette = [](GraphLanePalette const* x, GraphLanePalette const* y) {
        if (x == y)
            return true;
        if (!x || !y)
            return false;
        return x->count == y->count && x->colors == y->colors;
    };
    return a.appearance == b.appearance && a.surface == b.surface && a.foreground == b.foreground && a.stroke == b.stroke
        && a.interaction == b.interaction && a.accent == b.accent && a.status == b.status && a.editor == b.editor
        && a.diff == b.diff && a.tooltip == b.tooltip && a.scrollbar == b.scrollbar && a.shadow == b.shadow
        && a.syntax == b.syntax && same_palette(a.graph_lane_palette, b.graph_lane_palette) && a.radii == b.radii;
}

std::vector<toolkit::BoxShadow> shadow_modal(AppTheme const& theme)
{
    float factor = theme.appearance == ThemeAppearance::Dark ? 1.0f : 0.6f;
    return {
        { theme.shadow.with_alpha(std::min(1.0f, 0.30f * factor)), { 0, 2 }, 8, 0 },
        { theme.shadow.with_alpha(std::min(1.0f, 0.32f * factor)), { 0, 16 }, 40, 0 },
    };
}

std::vector<toolkit::BoxShadow> shadow_popover(AppTheme const& theme)
{
    float alpha = theme.appearance == ThemeAppearance::Dark ? 0.22f : 0.11f;
    return { { theme.shadow.with_alpha(alpha), { 0, 4 }, 12, 0 } };
}

Rgba historical_surface_bg(ThemeAppearance appearance, Rgba base)
{
    bool dark = appearance == ThemeAppearance::Dark;
    Rgba tint = dark ? Rgba::rgb(0xa78bfa) : Rgba::rgb(0x7c3aed);
    float t = dark ? 0.10f : 0.05f;
    auto mix = [t](float from, float to) { return from + (to - from) * t; };
    return { mix(base.r, tint.r), mix(base.g, tint.g), mix(base.b, tint.b), base.a };
}

}
