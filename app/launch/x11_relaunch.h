#pragma once

#include <string>
#include <vector>

namespace app {

/// Starts this executable again under X11 with the arguments it received and
/// returns the exit status for this process: 0 once the child runs, 2 when it could not start.
int relaunch_under_x11(std::vector<std::string> const& original_args);

}
