#include "ui/app/app_actions.h"

#include "ui/app/action_handlers.h"

namespace ui::app {

void install_app_actions(toolkit::App& app, std::shared_ptr<foundation::GitBackend> backend)
{
    // FIXME: the keystroke observer that hands diff shortcuts to the main pane
    // is installed first here once the main pane exists.
    install_app_wide_action_handlers(app, std::move(backend));
    install_repo_window_action_handlers(app);
    install_window_action_handlers(app);
}

}
