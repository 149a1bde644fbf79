#pragma once

// The mergetool mode: merges git's three versions of one conflicted file with
// the program's own merge engine and writes the answer in place, conflict
// markers included where the merge is not clean; the exit code tells git
// whether the file is resolved.

#include "app/cli/input_resolution.h"
#include "app/headless/headless_result.h"

#include <expected>
#include <filesystem>
#include <string>

namespace app {

/// Computes and writes the in-place merge; the report and exit code.
ModeResult<DifftoolRunResult> mergetool_in_place(cli::MergetoolConfig const& config);

/// Runs the mergetool and ends the process.
[[noreturn]] void run_mergetool(cli::MergetoolConfig const& config);

namespace mergetool_mode {

std::expected<std::string, std::string> read(std::filesystem::path const& path, char const* side);
std::expected<void, std::string> write_merged(std::filesystem::path const& path, std::string_view bytes);

/// The repository root for the windowed mergetool, walking up from the result path.
std::optional<std::filesystem::path> repository_root_for(std::filesystem::path const& merged);

}

}
