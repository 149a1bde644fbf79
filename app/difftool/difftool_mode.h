#pragma once

// The difftool mode: git's own no-index diff of two files or two
// directories, with the file headers relabelled to what the user knows the
// sides as instead of git's temporary names.

#include "app/cli/command_line.h"
#include "app/headless/headless_result.h"

#include <string>
#include <string_view>

namespace app {

/// Computes the difftool's outcome without printing it.
ModeResult<DifftoolRunResult> difftool_result(cli::DifftoolArgs const& args);

/// Runs the difftool and ends the process.
[[noreturn]] void run_difftool(cli::DifftoolArgs const& args);

namespace difftool_mode {

/// Appends `prefix`, a blank and `label` in place of git's header line, keeping its line end.
void push_header(std::string& out, std::string_view prefix, std::string_view label, std::string_view git_line);

/// git's output with every "--- "/"+++ " header pair relabelled.
std::string relabel_headers(std::string_view output, std::string_view left_label, std::string_view right_label);

}

}
