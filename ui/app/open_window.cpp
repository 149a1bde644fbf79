#include "ui/app/open_window.h"

#include "state/session/ui_session.h"
#include "toolkit/window/window.h"
#include "ui/app/closing.h"
#include "ui/app/window_registry.h"
#include "ui/app/window_store.h"
#include "ui/view/quillmere_view.h"
#include "widget-kit/desktop/ui_scale.h"

#include <algorithm>
#include <limits>

namespace ui::app {

using namespace toolkit;

WindowGeometry window_geometry(std::optional<uint32_t> session_width, std::optional<uint32_t> session_height,
    uint32_t scale_percent)
{
    float s = float(std::clamp(scale_percent, 80u, 200u)) / 100.f;
    WindowGeometry geometry;
    geometry.scale = s;
    geometry.minimum = { 820 * s, 560 * s };
    // A stored size is used as stored: it was measured at the scale of its day.
    float width = session_width ? float(*session_width) : 1100 * s;
    float height = session_height ? float(*session_height) : 720 * s;
    geometry.size = { std::max(width, geometry.minimum.width), std::max(height, geometry.minimum.height) };
    return geometry;
}

UiResult<WindowHandle<QuillmereView>> open_quillmere_window(App& app, std::shared_ptr<foundation::GitBackend> backend,
    WindowLaunchConfig const& config)
{
    auto session = state::session::load();
    // Only the first window of a process reads the saved scale; later ones follow the scale actions.
    auto scale = widget_kit::ui_scale::current(app);
    if (!scale.initialized) {
        widget_kit::ui_scale::set(app, std::clamp(session.ui_scale_percent.value_or(100), 80u, 200u));
        scale = widget_kit::ui_scale::current(app);
    }
    auto geometry = window_geometry(session.window_width, session.window_height, scale.percent);
    // The window's rem is 16 × s.
    app.set_ui_scale(geometry.scale);

    WindowOptions options;
    options.placement = config.position ? WindowPlacement::placed({ *config.position, geometry.size })
                                        : WindowPlacement::centered(geometry.size);
    options.title = config.title;
    options.app_id = config.app_id;
    options.transparent_titlebar = true;
    options.decorations = WindowDecorations::Client;
    options.transparent_background = true;
    options.kind = WindowKind::Normal;
    options.minimum_size = geometry.minimum;

    auto text = app.global<UiText>().backend;
    auto handle = app.open_window<QuillmereView>(options, [&](Window& window, App& app) {
        if (text)
            window.set_text_backend(text);
        if (!config.view.focused_mergetool) {
            window.on_should_close(should_close_window);
        }
        auto store = new_window_store(backend);
        return app.new_entity<QuillmereView>([&](Context<QuillmereView>& cx) {
            return QuillmereView::new_with_config(std::move(store), config.view, window, cx);
        });
    });
    if (!handle)
        return std::unexpected(UiError { "failed to open main Quillmere window: " + handle.error().message });
    if (auto* window = app.window(handle->id))
        window->draw();
    (void)activate_quillmere_window(app, handle->id);
    return *handle;
}

UiResult<void> activate_quillmere_window(App& app, WindowId id)
{
    bool was_hidden = app.global<HiddenWindows>().windows.erase(id) > 0;
    Window* window = app.window(id);
    if (!window)
        return std::unexpected(UiError { "window not found" });
    if (was_hidden) {
        if (auto x11 = window->native_x11_window(); x11 && *x11 <= std::numeric_limits<uint32_t>::max())
            (void)x11_set_mapped(uint32_t(*x11), true);
    }
    window->activate();
    return {};
}

void open_or_focus_main_window(App& app, std::shared_ptr<foundation::GitBackend> backend)
{
    if (auto main = main_quillmere_window_or_promoted(app)) {
        (void)activate_quillmere_window(app, main->window.id);
        return;
    }
    if (auto opened = open_quillmere_window(app, std::move(backend), normal_launch_config(std::nullopt)); !opened)
        std::fprintf(stderr, "%s\n", opened.error().message.c_str());
}

}
