#include "ui/app/ui_scale.h"

#include "toolkit/window/window.h"
#include "ui/view/quillmere_view.h"
#include "widget-kit/desktop/ui_scale.h"

#include <algorithm>
#include <array>

namespace ui::app {

namespace {

constexpr std::array<uint32_t, 8> presets { 80, 90, 100, 110, 125, 150, 175, 200 };

}

uint32_t next_ui_scale_preset_up(uint32_t current)
{
    auto const it = std::upper_bound(presets.begin(), presets.end(), current);
    return it == presets.end() ? presets.back() : *it;
}

uint32_t next_ui_scale_preset_down(uint32_t current)
{
    auto const it = std::lower_bound(presets.begin(), presets.end(), current);
    return it == presets.begin() ? presets.front() : *std::prev(it);
}

void set_app_ui_scale_percent(toolkit::App& app, uint32_t percent)
{
    auto const before = widget_kit::ui_scale::current(app);
    uint32_t const clamped = std::clamp(percent, 80u, 200u);
    widget_kit::ui_scale::set(app, clamped);
    if (before.initialized && before.percent == clamped)
        return;
    // Every window's rem follows the application's scale; repository windows
    // also bring their panes in line and save the percentage.
    app.set_ui_scale(float(clamped) / 100.0f);
    for (toolkit::WindowId id : app.window_ids())
        (void)app.update_window(toolkit::WindowHandle<QuillmereView> { id },
            [&](QuillmereView& view, toolkit::Window& window, toolkit::Context<QuillmereView>& cx) {
                view.apply_ui_scale_percent(clamped, window, cx);
            });
}

}
