#pragma once

// Runs the process-wide git executable for the command-line modes: an
// argument vector, waited for with standard input closed, both output
// streams collected whole.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app::git_process {

/// How a finished git run ended and what it printed.
struct Finished {
    std::optional<int> exit_code; // absent when git was ended by a signal
    std::string out;
    std::string err;

    bool success() const { return exit_code == 0; }
};

struct Options {
    std::optional<std::filesystem::path> cwd; // passed to git as -C
    std::vector<std::string> remove_env; // variables the child must not inherit
};

/// Runs git with `args` (stdin closed); the text of the start failure when git cannot be started.
struct Outcome {
    std::optional<Finished> finished;
    std::string start_error;
};

Outcome run(std::vector<std::string> const& args, Options const& options = {});

}
