#pragma once

// Runs the built quillmere executable as git or a user would.

#include "test-support/process.h"

#include <string>
#include <vector>

namespace app_tests {

inline test_support::ProcessResult run_quillmere(std::vector<std::string> args,
    test_support::ProcessOptions options = {})
{
    args.insert(args.begin(), QUILLMERE_EXE);
    // No graphical session and no crash reports unless a test asks for them.
    options.env.try_emplace("DISPLAY", "");
    options.env.try_emplace("WAYLAND_DISPLAY", "");
    options.env.try_emplace("SENTRY_DSN", "");
    // Never the session or profiles of the user running the tests.
    options.env.try_emplace("QUILLMERE_DISABLE_SESSION_PERSIST", "1");
    options.env.try_emplace("QUILLMERE_DISABLE_PROFILES_PERSIST", "1");
    return test_support::run_process(args, options);
}

}
