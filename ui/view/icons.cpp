#include "ui/view/icons.h"

#include "toolkit/element/canvas.h"
#include "toolkit/element/div.h"
#include "toolkit/window/window.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>

namespace ui::icons {

toolkit::Svg svg_icon(std::string path, toolkit::Rgba color, float size)
{
    auto icon = toolkit::svg(std::move(path)).size(toolkit::px(size)).text_color(color);
    icon.style().flex_shrink = 0;
    return icon;
}


namespace {

/// One start instant for every busy icon of the process, so they pulse in step.
toolkit::Instant busy_clock_start(toolkit::Instant now)
{
    static toolkit::Instant start = now;
    return start;
}

float ease_in_out_quad(float w) { return w < 0.5f ? 2 * w * w : 1 - (2 - 2 * w) * (2 - 2 * w) / 2; }

/// Windows with a busy icon drawn: each gets one repaint timer at a time.
struct PacedBusyShellViews {
    std::set<toolkit::WindowId> windows;
};

}

toolkit::AnyElement busy_shell_icon(toolkit::Rgba color, bool still, float size, toolkit::App& app)
{
    using namespace toolkit;
    float t = 0;
    if (!still) {
        auto now = app.clock().now();
        t = float(std::chrono::duration<double>(now - busy_clock_start(now)).count()) / 1.2f;
    }
    float u = size / 24;
    float p = t - std::floor(t);
    float e = ease_in_out_quad(2 * std::min(p, 1 - p));
    auto glyph = svg_icon("icons/terminal_prompt.svg", color.with_alpha(std::clamp(color.a * (1 - 0.45f * e), 0.0f, 1.0f)), size);
    auto bars = canvas([color, still, u, t](Bounds bounds, Window& window, App& a) {
        struct Bar {
            float position, delay;
        };
        for (auto bar : { Bar { 13.0f, 0.15f }, Bar { 16.5f, 0.3f }, Bar { 20.0f, 0.45f } }) {
            float phase = t - bar.delay / 1.2f;
            phase -= std::floor(phase);
            float shape = phase < 0.4f ? phase / 0.4f : (1 - phase) / 0.6f;
            float factor = 0.25f + 0.75f * ease_in_out_quad(shape);
            Quad quad;
            quad.bounds = { { bounds.origin.x + 3 * u, bounds.origin.y + (bar.position - 1) * u }, { 18 * u, 2 * u } };
            quad.background = Background::solid(color.with_alpha(color.a * factor));
            quad.corner_radii = Corners::all(u);
            window.paint_quad(quad);
        }
        if (still)
            return;
        // One repaint timer per window at a time keeps every busy icon in it moving.
        auto& paced = a.global<PacedBusyShellViews>();
        if (!paced.windows.insert(window.id()).second)
            return;
        a.timer(std::chrono::milliseconds(33), [id = window.id()](App& app) {
            app.global<PacedBusyShellViews>().windows.erase(id);
            if (auto* w = app.window(id))
                w->refresh();
        }).detach();
    });
    return into_any(div().position_relative().size(px(size)).flex_shrink_0()
                        .child(div().absolute().top(px(0)).left(px(1.5f * e * u)).child(std::move(glyph)))
                        .child(div().absolute().top(px(0)).left(px(0)).size(px(size)).child(std::move(bars).size_full())));
}

}
