#pragma once

// The one decision the entry function takes before any mode runs: which mode
// this process is, or the error text that ends it with status 2.

#include "app/cli/command_line.h"
#include "app/cli/input_resolution.h"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace app {

struct BrowserMode {
    std::optional<std::filesystem::path> repository_path;
    bool background = false;
};
struct DifftoolMode {
    cli::DifftoolArgs args; // completed
};
struct MergetoolMode {
    cli::MergetoolConfig config;
};
struct SetupMode {
    bool dry_run = false;
    bool local = false;
};
struct UninstallMode {
    bool dry_run = false;
    bool local = false;
};
struct ExtractMergeFixturesMode {
    cli::ExtractMergeFixturesArgs args;
};
struct GitCredentialMode {
    uint64_t profile = 0;
    std::string operation;
};

/// The mode chosen once by the entry function; the order is the order of dispatch.
using AppMode = std::variant<BrowserMode, DifftoolMode, MergetoolMode, SetupMode, UninstallMode,
    ExtractMergeFixturesMode, GitCredentialMode>;

/// Help or version output, printed on standard output with exit status 0.
struct ShowHelp {
    std::string text;
};

using ModeDecision = std::variant<AppMode, ShowHelp, std::string /* error text */>;

/// Normalises and parses the arguments (program name first) and completes the chosen mode.
ModeDecision parse_app_mode_from_args_and_env(std::vector<std::string> const& args, cli::EnvLookup const& env);

/// Whether the mode opens a window (and so may need the Wayland probe).
bool opens_a_window(AppMode const& mode);

/// Writes the compatibility argument log named by `QUILLMERE_COMPAT_ARGV_LOG`, if any; silent on failure.
void write_compat_argv_log(std::vector<std::string> const& normalised_args, cli::EnvLookup const& env);

}
