// The actions of the application as a whole: new window, preferences,
// updates, launchpad, tutorial, opening and switching repositories, the
// command palette and the profile switcher. Each finds or opens a window and
// hands the work to its root view.

#include "foundation/process/git_runtime.h"
#include "state/model/app.h"
#include "toolkit/window/window.h"
#include "ui/app/action_handlers.h"
#include "ui/app/app_actions.h"
#include "ui/app/open_repository_prompt.h"
#include "ui/app/open_window.h"
#include "ui/app/window_registry.h"
#include "ui/view/quillmere_view.h"
#include "ui/view/view_actions.h"

#include <cstdio>

namespace ui::app {

using namespace toolkit;

namespace {

using Backend = std::shared_ptr<foundation::GitBackend>;
using Work = std::function<void(QuillmereView&, Window&, Context<QuillmereView>&)>;

std::optional<WindowHandle<QuillmereView>> open_new_window(App& app, Backend backend, bool secondary)
{
    auto config = normal_launch_config(std::nullopt);
    config.view.secondary_window = secondary;
    auto opened = open_quillmere_window(app, std::move(backend), config);
    if (!opened) {
        std::fprintf(stderr, "%s\n", opened.error().message.c_str());
        return std::nullopt;
    }
    return *opened;
}

// Runs `work` in `target`, or in a new window when there is none, and brings that window forward.
void work_in(App& app, Backend const& backend, std::optional<QuillmereWindowEntry> target, Work const& work)
{
    if (target) {
        (void)app.update_window(target->window, work);
        if (app.active_window() != target->window.id)
            (void)activate_quillmere_window(app, target->window.id);
        return;
    }
    auto opened = open_new_window(app, backend, false);
    if (!opened)
        return;
    (void)app.update_window(*opened, work);
    (void)activate_quillmere_window(app, opened->id);
}

// The window the command palette opens in: the active normal window, else any normal one.
std::optional<QuillmereWindowEntry> palette_target(App& app)
{
    if (auto active = active_quillmere_window_entry(app); active && !active->focused_mergetool)
        return active;
    return find_normal_quillmere_window(app);
}

// Repository windows in the order the application lists its windows.
std::optional<WindowHandle<QuillmereView>> first_repository_window(App& app)
{
    for (WindowId id : app.window_ids())
        if (Window* w = app.window(id); w && !w->is_closing() && w->root_view_type() == typeid(QuillmereView))
            return WindowHandle<QuillmereView> { id };
    return std::nullopt;
}

void show_launchpad(App& app, Backend const& backend)
{
    std::optional<WindowHandle<QuillmereView>> target;
    if (auto active = app.active_window(); active && app.window(*active) && app.window(*active)->root_view_type() == typeid(QuillmereView))
        target = WindowHandle<QuillmereView> { *active };
    else
        target = first_repository_window(app);
    // FIXME: with no repository window, a launchpad window of its own opens once the launchpad exists.
    if (!target)
        target = open_new_window(app, backend, false);
    if (target)
        (void)app.update_window(*target, [](QuillmereView& view, Window&, Context<QuillmereView>& cx) { view.toggle_launchpad(cx); });
}

// Preferences show inside a window: the main one comes forward (or opens),
// then the active normal window (else the first) shows them.
void open_main_window_preferences(App& app, Backend const& backend)
{
    open_or_focus_main_window(app, backend);
    if (auto entry = find_normal_quillmere_window(app))
        (void)entry->view.update(app, [](QuillmereView& view, Context<QuillmereView>& cx) { view.open_preferences(cx); });
}

void new_window(App& app, Backend const& backend)
{
    // Any window open already (the tray's quick-open panel aside, which does not exist yet) makes this one secondary.
    bool const secondary = !app.window_ids().empty();
    if (auto opened = open_new_window(app, backend, secondary))
        (void)activate_quillmere_window(app, opened->id);
}

}

bool existing_normal_quillmere_window_blocks_repository_management_actions(App& app)
{
    auto entry = find_normal_quillmere_window(app);
    if (!entry)
        return false;
    auto view = entry->view.upgrade();
    if (!view)
        return false;
    auto const& root = app.read(*view);
    return !root.focused_mergetool() && !root.state()->git_runtime.is_available();
}

void install_app_wide_action_handlers(App& app, Backend backend)
{
    using namespace app_menu;
    on_app_action_deferred<NewWindow>(app, [backend](App& app) { new_window(app, backend); });
    on_app_action_deferred<OpenSettings>(app, [backend](App& app) { open_main_window_preferences(app, backend); });
    // FIXME: with the updater, the preferences open at the Updates page and a check starts.
    on_app_action_deferred<CheckForUpdates>(app, [backend](App& app) { open_main_window_preferences(app, backend); });
    on_app_action_deferred<ShowLaunchpad>(app, [backend](App& app) { show_launchpad(app, backend); });
    on_app_action_deferred<OpenTutorial>(app, [backend](App& app) {
        open_or_focus_main_window(app, backend);
        if (auto entry = find_normal_quillmere_window(app))
            (void)entry->view.update(app, [](QuillmereView& view, Context<QuillmereView>& cx) { view.open_tutorial(cx); });
    });
    on_app_action_deferred<OpenRepository>(app, [backend](App& app) {
        if (!existing_normal_quillmere_window_blocks_repository_management_actions(app))
            prompt_open_repository(app, backend);
    });
    on_app_action_deferred<SwitchRepository>(app, [backend](App& app) {
        if (existing_normal_quillmere_window_blocks_repository_management_actions(app))
            return;
        work_in(app, backend, find_normal_quillmere_window(app),
            [](QuillmereView& view, Window&, Context<QuillmereView>& cx) { view.toggle_repo_picker(cx); });
    });
    on_app_action_deferred<view_actions::ToggleCommandPalette>(app, [backend](App& app) {
        work_in(app, backend, palette_target(app),
            [](QuillmereView& view, Window& window, Context<QuillmereView>& cx) { view.toggle_command_palette(window, cx); });
    });
    // FIXME: the tray's quick-open panel shows the profile switcher once both exist.
    on_app_action_deferred<SwitchProfile>(app, [backend](App& app) {
        work_in(app, backend, find_normal_quillmere_window(app),
            [](QuillmereView& view, Window&, Context<QuillmereView>& cx) { view.open_profile_switcher(cx); });
    });
}

}
