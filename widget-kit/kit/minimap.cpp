#include "widget-kit/kit/minimap.h"

#include "toolkit/element/canvas.h"
#include "toolkit/element/div.h"
#include "toolkit/window/window.h"

#include <algorithm>
#include <cmath>

namespace widget_kit {

MinimapColumn MinimapColumn::with_driver(toolkit::UniformListScrollHandle handle) &&
{
    driver = std::make_shared<UniformListDriver>(std::move(handle));
    return std::move(*this);
}

MinimapColumn MinimapColumn::on_jump(std::function<void(float, toolkit::Window&, toolkit::App&)> callback) &&
{
    jump = std::make_shared<std::function<void(float, toolkit::Window&, toolkit::App&)>>(std::move(callback));
    return std::move(*this);
}

float minimap_jump_fraction(toolkit::Bounds bounds, float pointer_y)
{
    if (!(bounds.size.height > 0))
        return 0;
    return std::clamp((pointer_y - bounds.origin.y) / bounds.size.height, 0.0f, 1.0f);
}

MinimapPaint minimap_paint(toolkit::Bounds b, std::vector<MinimapRowKind> const& rows, AppTheme const& theme,
    std::optional<std::pair<float, float>> offsets)
{
    MinimapPaint paint;
    float x = b.origin.x, y = b.origin.y, w = b.size.width, h = b.size.height;
    paint.rects.push_back({ b, theme.surface.panel });
    paint.rects.push_back({ { { x + w - 1, y }, { 1, h } }, theme.stroke.default_ });
    bool light = theme.appearance == ThemeAppearance::Light;
    if (!rows.empty() && w > 0) {
        float row_height = h / float(rows.size());
        float strong = light ? 0.7f : 0.85f, weak = light ? 0.35f : 0.45f;
        for (size_t i = 0; i < rows.size();) {
            size_t j = i;
            while (j < rows.size() && rows[j] == rows[i])
                ++j;
            std::optional<Rgba> color;
            switch (rows[i]) {
            case MinimapRowKind::Plain:
                break;
            case MinimapRowKind::Added:
                color = theme.diff.added.foreground.with_alpha(strong);
                break;
            case MinimapRowKind::Accent:
                color = theme.accent.foreground.with_alpha(strong);
                break;
            case MinimapRowKind::Muted:
                color = theme.foreground.secondary.with_alpha(weak);
                break;
            case MinimapRowKind::Danger:
                color = theme.status.danger.foreground.with_alpha(strong);
                break;
            }
            if (color) {
                float band = float(j - i) * row_height;
                paint.rects.push_back({ { { x, y + float(i) * row_height }, { w, band <= 1 ? 1 : band } }, *color });
            }
            i = j;
        }
    }
    if (!offsets)
        return paint;
    float max = std::max(offsets->first, 0.0f);
    float total = h + max;
    if (!(total > 0))
        return paint;
    float offset = std::clamp(std::abs(offsets->second), 0.0f, max);
    float view_share = std::max(h / total, 0.0f);
    float start_share = std::min(std::max(offset / total, 0.0f), 1.0f);
    if (view_share >= 1)
        return paint;
    float top = y + start_share * h;
    float box = view_share * h;
    box = box <= 2 ? 2 : box;
    float bottom = std::min(top + box, y + h);
    auto ink = theme.foreground.primary;
    auto fill = ink.with_alpha(light ? 0.09f : 0.14f), outline = ink.with_alpha(light ? 0.7f : 0.95f);
    paint.rects.push_back({ { { x, top }, { w, bottom - top } }, fill });
    paint.rects.push_back({ { { x, top }, { w, 1 } }, outline });
    paint.rects.push_back({ { { x, bottom - 1 }, { w, 1 } }, outline });
    paint.rects.push_back({ { { x, top }, { 1, bottom - top } }, outline });
    paint.rects.push_back({ { { x + w - 1, top }, { 1, bottom - top } }, outline });
    return paint;
}

toolkit::AnyElement MinimapColumn::render(AppTheme const& theme) &&
{
    using namespace toolkit;
    auto area = canvas<HitboxId>(
        [](Bounds bounds, Window& window, App&) { return window.insert_hitbox(bounds, HitboxBehavior::BlockMouseExceptScroll); },
        [rows = rows, driver = driver, jump = jump, theme](Bounds bounds, HitboxId hitbox, Window& window, App&) {
            auto id = window.current_global_id();
            window.element_state<MinimapInteractionState>(id);
            std::optional<std::pair<float, float>> offsets;
            if (driver)
                offsets = std::pair { driver->max_offset(ScrollAxis::Vertical), driver->raw_offset(ScrollAxis::Vertical) };
            for (auto const& rect : minimap_paint(bounds, *rows, theme, offsets).rects) {
                Quad quad;
                quad.bounds = rect.bounds;
                quad.background = Background::solid(rect.color);
                window.paint_quad(quad);
            }
            window.set_cursor_style(CursorStyle::Arrow, hitbox);
            if (!jump)
                return;
            window.on_mouse_event<MouseDownEvent>([bounds, jump, id](MouseDownEvent const& e, DispatchPhase phase, Window& w, App& a) {
                auto p = e.position;
                bool inside = p.x >= bounds.origin.x && p.x < bounds.right() && p.y >= bounds.origin.y && p.y < bounds.bottom();
                if (phase != DispatchPhase::Bubble || e.button != MouseButton::Left || !inside)
                    return;
                w.element_state<MinimapInteractionState>(id).dragging = true;
                (*jump)(minimap_jump_fraction(bounds, p.y), w, a);
                w.mark_dirty();
                w.stop_propagation();
            });
            window.on_mouse_event<MouseMoveEvent>([bounds, jump, id](MouseMoveEvent const& e, DispatchPhase phase, Window& w, App& a) {
                auto* state = w.find_element_state<MinimapInteractionState>(id);
                if (phase != DispatchPhase::Bubble || e.pressed_button != MouseButton::Left || !state || !state->dragging)
                    return;
                (*jump)(minimap_jump_fraction(bounds, e.position.y), w, a);
                w.mark_dirty();
                w.stop_propagation();
            });
            window.on_mouse_event<MouseUpEvent>([id](MouseUpEvent const& e, DispatchPhase phase, Window& w, App&) {
                auto* state = w.find_element_state<MinimapInteractionState>(id);
                if (phase == DispatchPhase::Bubble && e.button == MouseButton::Left && state)
                    state->dragging = false;
            });
        });
    area.style().width = relative(1);
    area.style().height = relative(1);
    return into_any(div().id(id).w(px(width.value_or(20))).h_full().flex_shrink_0().child(std::move(area)));
}

}
