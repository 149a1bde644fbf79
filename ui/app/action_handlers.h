#pragma once

// The application-level handlers of the `app_menu` actions, in three groups
// that `install_app_actions` installs in this order: the application-wide
// ones, those aimed at one repository window, and the window and
// application commands. Every handler ignores the action value and defers
// its work until the current update is over.

#include "toolkit/app/app.h"
#include "toolkit/input/key_dispatch.h"

#include <functional>
#include <memory>

namespace foundation {
class GitBackend;
}

namespace ui::app {

/// Installs the handler of A as deferred work.
template<typename A>
void on_app_action_deferred(toolkit::App& app, std::function<void(toolkit::App&)> work)
{
    toolkit::on_app_action<A>(app.global<toolkit::KeyboardGlobals>(),
        [work = std::move(work)](A const&, toolkit::Window&, toolkit::App& app) { app.defer(work); });
}

void install_app_wide_action_handlers(toolkit::App& app, std::shared_ptr<foundation::GitBackend> backend);
void install_repo_window_action_handlers(toolkit::App& app);
void install_window_action_handlers(toolkit::App& app);

/// Whether repository management (open, switch) waits because the normal
/// window shows that git is unavailable.
bool existing_normal_quillmere_window_blocks_repository_management_actions(toolkit::App& app);

}
