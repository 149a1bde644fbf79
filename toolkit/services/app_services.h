#pragma once

// The views' entry to the desktop services: each call returns at once and
// its answer arrives on the UI thread, inside an update, through `done`.
// Dropping the returned task drops the answer; views usually detach it.

#include "toolkit/app/app.h"
#include "toolkit/app/task.h"
#include "toolkit/services/path_prompt.h"

#include <functional>
#include <string>

namespace toolkit {

/// Asks the user for existing files or folders.
Task prompt_for_paths(App& app, PathPromptOptions const& options, std::function<void(PathPromptAnswer, App&)> done);

/// Asks the user for a path to save to.
Task prompt_for_new_path(App& app, NewPathRequest const& request, std::function<void(NewPathAnswer, App&)> done);

/// Opens a link with the desktop's handler on the background executor.
Task open_url(App& app, std::string url, std::function<void(UiResult<void>, App&)> done);

}
