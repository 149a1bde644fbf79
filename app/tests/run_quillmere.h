#pragma once

// Runs the built quillmere executable as git or a user would.

#include "test-support/process.h"
#include "test-support/temp_dir.h"

#include <gtest/gtest.h>

#include <map>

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

/// A private home whose global git configuration `quillmere setup` has written,
/// with the environment git needs to run this build as its diff and merge tool.
struct SetUpHome {
    test_support::TempDir dir;
    std::map<std::string, std::string> env { { "HOME", dir.path().string() },
        { "XDG_CONFIG_HOME", (dir / ".config").string() }, { "GIT_CONFIG_GLOBAL", (dir / ".gitconfig").string() },
        { "GIT_CONFIG_NOSYSTEM", "1" }, { "DISPLAY", "" }, { "WAYLAND_DISPLAY", "" }, { "SENTRY_DSN", "" } };

    SetUpHome()
    {
        auto setup = run_quillmere({ "setup" }, { dir.path(), env, {} });
        EXPECT_EQ(setup.exit_code, 0) << setup.err;
    }
};

}
