#include "foundation/process/git_runtime.h"
#include "foundation/platform/platform.h"

#include "test-support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

using namespace foundation::process;
using git_executable_availability::Available;
using git_executable_availability::Unavailable;
using git_executable_preference::Custom;
using git_executable_preference::SystemPath;

namespace {

std::filesystem::path write_script(test_support::TempDir const& dir, std::string const& name, std::string const& body)
{
    auto path = dir / name;
    std::ofstream(path) << "#!/bin/sh\n" << body;
    ::chmod(path.c_str(), 0755);
    return path;
}

std::string detail_of(GitRuntimeState const& state)
{
    if (auto const* unavailable = std::get_if<Unavailable>(&state.availability))
        return unavailable->detail;
    return "available: " + std::get<Available>(state.availability).version_output;
}

}

TEST(GitRuntime, ProbeOfTheSystemGit)
{
    auto state = probe(SystemPath {});
    ASSERT_TRUE(state.is_available()) << detail_of(state);
    EXPECT_TRUE(std::get<Available>(state.availability).version_output.starts_with("git version "));
}

TEST(GitRuntime, ProbeOutcomes)
{
    test_support::TempDir dir;
    struct Case {
        char const* name;
        std::string body;
        std::string expected; // detail, or "available: " and the version text
    };
    Case cases[] = {
        { "version on standard output", "echo '  git version 9.9 '\n", "available: git version 9.9" },
        { "version only on standard error", "echo 'git version 1.0' >&2\n", "available: git version 1.0" },
        { "no version text", "exit 0\n", "Git executable at {} returned no version text." },
        { "failure with text", "echo 'broken install' >&2\nexit 3\n", "Git executable at {} failed: broken install" },
        { "failure without text", "exit 128\n", "Git executable at {} exited with exit status: 128." },
        { "killed by a signal", "kill -9 $$\n", "Git executable at {} exited with signal: 9 (SIGKILL)." },
    };
    int index = 0;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto path = write_script(dir, "git" + std::to_string(index++), c.body);
        auto expected = c.expected;
        if (auto at = expected.find("{}"); at != std::string::npos)
            expected.replace(at, 2, path.string());
        EXPECT_EQ(detail_of(probe(Custom { path })), expected);
    }
}

TEST(GitRuntime, UnusableCustomPaths)
{
    EXPECT_EQ(detail_of(probe(Custom { "" })),
        "Custom Git executable is not configured. Choose an executable or switch back to System PATH.");
    EXPECT_EQ(detail_of(probe(Custom { "/nonexistent/bin/git" })),
        "Configured Git executable at /nonexistent/bin/git is unavailable: No such file or directory (os error 2)");
}

TEST(GitRuntime, SystemPathWithoutGit)
{
    test_support::TempDir empty;
    std::string old_path = ::getenv("PATH") ? ::getenv("PATH") : "";
    ::setenv("PATH", empty.path().c_str(), 1);
    auto state = probe(SystemPath {});
    ::setenv("PATH", old_path.c_str(), 1);
    EXPECT_EQ(detail_of(state), "Git executable was not found in System PATH: No such file or directory (os error 2)");
}

TEST(GitRuntime, CustomExecutableDirectoryLeadsThePath)
{
    std::string inherited = ::getenv("PATH") ? ::getenv("PATH") : "";
    auto command = command_for(Custom { "/opt/git/bin/git" });
    EXPECT_EQ(command.program, "/opt/git/bin/git");
    EXPECT_EQ(command.env_changes.at("PATH"), inherited.empty() ? "/opt/git/bin" : "/opt/git/bin:" + inherited);

    auto with_colon = command_for(Custom { "/opt/a:b/git" });
    EXPECT_FALSE(with_colon.env_changes.contains("PATH"));
    auto bare_name = command_for(Custom { "git-wrapper" });
    EXPECT_FALSE(bare_name.env_changes.contains("PATH"));
    auto system = command_for(SystemPath {});
    EXPECT_EQ(system.program, "git");
    EXPECT_TRUE(system.env_changes.empty());
}

TEST(GitRuntime, RelativeCustomPathIsMadeAbsolute)
{
    EXPECT_EQ(absolute_preference(Custom { "git-wrapper" }, "/home/u"), GitExecutablePreference(Custom { "/home/u/git-wrapper" }));
    EXPECT_EQ(absolute_preference(Custom { "/usr/bin/git" }, "/home/u"), GitExecutablePreference(Custom { "/usr/bin/git" }));
    EXPECT_EQ(absolute_preference(Custom { "" }, "/home/u"), GitExecutablePreference(Custom { "" }));
    EXPECT_EQ(absolute_preference(SystemPath {}, "/home/u"), GitExecutablePreference(SystemPath {}));
}

TEST(GitRuntime, InstallReplacesTheProcessWideChoice)
{
    test_support::TempDir dir;
    auto fake = write_script(dir, "git", "echo 'git version fake'\n");
    auto installed = install_git_executable_path(Custom { fake });
    EXPECT_EQ(installed, current_git_runtime());
    EXPECT_EQ(git_command().program, fake.string());
    install_git_executable_preference(SystemPath {});
    EXPECT_EQ(git_command().program, "git");
    EXPECT_TRUE(current_git_runtime().is_available());
}

TEST(Platform, WslDetection)
{
    EXPECT_TRUE(foundation::platform::detect_is_wsl(true, false, std::nullopt));
    EXPECT_TRUE(foundation::platform::detect_is_wsl(false, false, std::string("5.15.90.1-microsoft-standard-WSL2\n")));
    EXPECT_FALSE(foundation::platform::detect_is_wsl(false, false, std::string("6.1.0-18-amd64\n")));
    auto release = foundation::platform::read_linux_osrelease();
    ASSERT_TRUE(release);
    EXPECT_TRUE(release->ends_with("\n"));
}
