#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace app {

/// Starts this executable again under X11 with the arguments it received,
/// waits for it and returns the exit status for this process: the child's,
/// or 2 when it could not start.
int relaunch_under_x11(std::vector<std::string> const& original_args);

/// Runs `executable` with the arguments after `argv`'s first (the program name,
/// which the child gets as the executable's path), this process's standard
/// streams and its environment changed for X11, waits for it and returns its
/// exit code (128 plus the signal's number when a signal ended it), or 2 when
/// it could not start.
int run_under_x11_and_wait(std::filesystem::path const& executable, std::vector<std::string> argv);

}
