#pragma once

// A minimal child-process runner for fixtures. It is deliberately separate
// from the product's git runner so that tests check the runner against an
// independent path to git.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

struct ProcessResult {
    int exit_code = -1; // -1 when ended by a signal
    std::string out;
    std::string err;

    bool ok() const { return exit_code == 0; }
};

struct ProcessOptions {
    std::filesystem::path cwd;
    std::map<std::string, std::string> env; // added to (or replacing in) the inherited environment
    std::optional<std::string> input;
};

/// Runs argv[0] (looked up in PATH) with the arguments, waits, and returns its output.
ProcessResult run_process(std::vector<std::string> const& argv, ProcessOptions const& options = {});

/// Points git at no system or user configuration for this process and its children,
/// so tests see the same git everywhere. Idempotent.
void isolate_git_environment();

}
