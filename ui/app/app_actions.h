#pragma once

// The application's commands that belong to no one view: the `app_menu`
// actions. Key bindings and menus dispatch them by name; the views of the
// focused window may handle them first, and whatever passes reaches the
// application-level handler that `install_app_actions` installed. Every
// handler only defers its work to run after the current update.

#include "toolkit/app/app.h"
#include "toolkit/input/action.h"

#include <memory>

namespace foundation {
class GitBackend;
}

namespace ui::app_menu {

// Each action is a type of its own without data, registered before main runs.
#define QUILLMERE_APP_MENU_ACTIONS(X)                                                                             \
    X(NewWindow) X(OpenSettings) X(CheckForUpdates) X(ShowLaunchpad) X(OpenTutorial) X(OpenRepository)            \
    X(SwitchRepository) X(SwitchProfile) X(OpenInCodeEditor) X(OpenRepositoryLocation) X(CopyRepositoryLocation) \
    X(ShowReflog) X(PreviousRepository) X(NextRepository) X(NavigateBack) X(NavigateForward) X(Close)             \
    X(CloseWindow) X(MinimizeWindow) X(ZoomWindow) X(ToggleFullScreen) X(IncreaseUiScale) X(DecreaseUiScale)      \
    X(ResetUiScale) X(Hide) X(HideOthers) X(ShowAll) X(Quit) X(ApplyPatch) X(CloneRepository)                     \
    X(InitializeRepository)

#define QUILLMERE_APP_MENU_ACTION_TYPE(name)                                   \
    struct name final : toolkit::ActionOf<name> {                              \
        static constexpr std::string_view action_name = "app_menu::" #name;   \
    };                                                                         \
    inline toolkit::ActionRegistration<name> const register_##name;
QUILLMERE_APP_MENU_ACTIONS(QUILLMERE_APP_MENU_ACTION_TYPE)
#undef QUILLMERE_APP_MENU_ACTION_TYPE

}

namespace ui::app {

/// Installs the application-level handler of every handled `app_menu`
/// action (and of the two view actions that end at the application), once,
/// after the application keys are bound.
void install_app_actions(toolkit::App& app, std::shared_ptr<foundation::GitBackend> backend);

}
