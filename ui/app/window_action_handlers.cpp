// The window and application commands: quit, close, minimise, zoom, full
// screen, the UI scale steps and the platform's visibility commands.

#include "state/model/app.h"
#include "state/msg/message.h"
#include "toolkit/window/window.h"
#include "ui/app/action_handlers.h"
#include "ui/app/app_actions.h"
#include "ui/app/closing.h"
#include "ui/app/ui_scale.h"
#include "ui/app/window_registry.h"
#include "ui/view/quillmere_view.h"
#include "widget-kit/desktop/ui_scale.h"

namespace ui::app {

using namespace toolkit;

namespace {

// Acts on whichever window is active, of any kind; a window gone meanwhile is skipped.
template<typename A>
void on_action_on_active_window(App& app, void (Window::*operation)())
{
    on_app_action_deferred<A>(app, [operation](App& app) {
        if (auto id = app.active_window())
            if (Window* window = app.window(*id))
                (window->*operation)();
    });
}

uint32_t current_percent(App& app)
{
    auto const scale = widget_kit::ui_scale::current(app);
    return scale.initialized ? scale.percent : 100;
}

// Closes the active repository tab, or the active window when it has none.
void close_tab_or_window(App& app)
{
    auto entry = active_quillmere_window_entry(app);
    if (!entry || entry->focused_mergetool || !entry->view.upgrade()) {
        close_active_window_or_warn(app);
        return;
    }
    bool closed_tab = false;
    (void)entry->view.update(app, [&](QuillmereView& view, Context<QuillmereView>& cx) {
        if (auto repo = view.state()->active_repo) {
            // FIXME: a terminal of that repository running a command asks first, once terminals exist.
            view.dispatch(state::Msg(state::message::CloseRepo { *repo }));
            cx.notify();
            closed_tab = true;
        }
    });
    if (!closed_tab)
        close_active_window_or_warn(app);
}

}

void install_window_action_handlers(App& app)
{
    using namespace app_menu;
    on_app_action_deferred<Close>(app, close_tab_or_window);
    on_app_action_deferred<CloseWindow>(app, close_active_window_or_warn);
    on_action_on_active_window<MinimizeWindow>(app, &Window::minimize);
    on_action_on_active_window<ZoomWindow>(app, &Window::zoom);
    on_action_on_active_window<ToggleFullScreen>(app, &Window::toggle_fullscreen);
    on_app_action_deferred<IncreaseUiScale>(app, [](App& app) { set_app_ui_scale_percent(app, next_ui_scale_preset_up(current_percent(app))); });
    on_app_action_deferred<DecreaseUiScale>(app, [](App& app) { set_app_ui_scale_percent(app, next_ui_scale_preset_down(current_percent(app))); });
    on_app_action_deferred<ResetUiScale>(app, [](App& app) { set_app_ui_scale_percent(app, 100); });
    // Hiding this or the other applications, and showing them again, are
    // desktop commands that Linux desktops do not offer to applications.
    on_app_action_deferred<Hide>(app, [](App&) { });
    on_app_action_deferred<HideOthers>(app, [](App&) { });
    on_app_action_deferred<ShowAll>(app, [](App&) { });
    on_app_action_deferred<Quit>(app, quit_app_or_warn);
}

}
