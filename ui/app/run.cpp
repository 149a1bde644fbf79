#include "ui/app/run.h"

#include "foundation/error/error.h"
#include "state/session/dirs.h"
#include "toolkit/input/key_dispatch.h"
#include "toolkit/platform/sdl_platform.h"
#include "toolkit/text/native_text_backend.h"
#include "toolkit/text/text_engine.h"
#include "toolkit/window/window.h"
#include "ui/app/app_actions.h"
#include "ui/app/link_server.h"
#include "ui/app/ui_http_client.h"
#include "ui/assets/quillmere_assets.h"
#include "ui/app/open_window.h"
#include "ui/view/quillmere_view.h"
#include "widget-kit/fonts/bundled_fonts.h"
#include "widget-kit/kit/text_input/key_bindings.h"
#include "widget-kit/theme/theme_catalog.h"

#include <cstdio>
#include <vector>

namespace ui::app {

using namespace toolkit;

namespace {

enum class LaunchMode { Main, FocusedMergetool };

// What lives as long as the event loop: the hooks the launch registers.
struct LaunchHooks {
    std::vector<Subscription> subscriptions;
};

void register_fonts(App& app)
{
    auto engine = std::make_shared<TextEngine>();
    if (auto added = widget_kit::bundled_fonts::register_fonts(*engine); !added)
        std::fprintf(stderr, "Failed to register bundled fonts: %s\n", added.error().display_text().c_str());
    app.global<UiText>().backend = std::make_shared<NativeTextBackend>(std::move(engine));
}

// The launch sequence, run once the platform is up and before the loop.
std::expected<void, UiLaunchError> launch(App& app, LaunchHooks& hooks, std::shared_ptr<foundation::GitBackend> backend,
    WindowLaunchConfig const& config)
{
    LaunchMode mode = config.view.focused_mergetool ? LaunchMode::FocusedMergetool : LaunchMode::Main;
    // FIXME: register the staged-update quit hook once the updater exists.
    register_fonts(app);
    app.set_quit_on_last_window_closed(false);
    hooks.subscriptions.push_back(app.on_window_closed([mode](WindowId, App& app) {
        // FIXME: in the main mode a shown tray icon keeps the process running; there is no tray yet.
        (void)mode;
        if (app.window_ids().empty())
            app.quit();
    }));
    if (mode == LaunchMode::Main) {
        // FIXME: the update controller, author pictures and application keys
        // join here as they are built, and after the actions the tray,
        // desktop-wide shortcuts and the launch-at-login refresh.
        app.global<AppBackend>().backend = backend;
        install_app_actions(app, backend);
        start_link_server(app);
    }
    // FIXME: the terminal's keys are bound here too once it exists.
    if (auto bound = widget_kit::bind_text_input_keys(app.global<KeyboardGlobals>().keymap); !bound)
        std::fprintf(stderr, "Failed to bind the text input keys: %s\n", bound.error().message.c_str());
    // With no tray to stay behind, a background start opens its window minimised.
    auto opened = open_quillmere_window(app, std::move(backend), config);
    if (!opened)
        return std::unexpected(UiLaunchError { opened.error().message, {}, true });
    if (config.background && mode == LaunchMode::Main) {
        if (auto* window = app.window(opened->id))
            window->minimize();
    } else if (auto* window = app.window(opened->id)) {
        window->activate();
    }
    return {};
}

}

std::expected<void, UiLaunchError> run_windowed_app(std::shared_ptr<foundation::GitBackend> backend,
    WindowLaunchConfig config)
{
    if (!state::dirs::running_under_test_harness())
        if (auto data = state::dirs::app_data_dir())
            widget_kit::set_user_themes_dir(*data / "themes");

    SdlPlatform platform(config.app_id);
    if (!platform.is_ready())
        return std::unexpected(UiLaunchError { "failed to open main Quillmere window: " + platform.error(), {}, false });
    App app(platform);
    assets::install_quillmere_assets(app);
    install_ui_http_client(app);
    LaunchHooks hooks;
    TRY(launch(app, hooks, std::move(backend), config));
    platform.run(app);
    return {};
}

}
