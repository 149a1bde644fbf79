// The built-in merge tools: name matching, program lookup on PATH, argument
// vectors, refusals, and one launch of a stand-in tool in a real repository.

#include "foundation/services/command.h"
#include "git-backend/backend_git.h"
#include "git-backend/repo/backend_repo.h"
#include "git-backend/repo/mergetool_builtin.h"
#include "git-backend/tests/repo_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace git_backend;
using namespace git_backend::repo::mergetool_builtin;
using git_backend::test_util::PrivateGlobalConfig;
using git_backend::test_util::ScopedEnv;
using test_support::TempDir;
using test_support::TestRepo;

namespace {

LaunchPaths const paths { "./src/main_BASE_1.c", "./src/main_LOCAL_1.c", "./src/main_REMOTE_1.c", "/repo/src/main.c" };

std::vector<std::string> arguments(std::string_view tool, bool base_present, std::optional<std::string> program_path = std::nullopt)
{
    auto invocation = MUST(builtin_invocation(tool, builtin_tool_key(tool), paths, base_present, "src/main.c", program_path));
    return invocation.args;
}

void write_program(std::filesystem::path const& path, std::string const& body, mode_t mode = 0755)
{
    std::ofstream(path) << "#!/bin/sh\n" << body;
    ::chmod(path.c_str(), mode);
}

}

TEST(BuiltinMergeTools, NamesMatchKeys)
{
    struct Case {
        char const* name;
        std::optional<std::string_view> key;
    };
    Case const cases[] = {
        { " Meld ", "meld" },
        { "meld2", "meld" },
        { "meld22", std::nullopt },
        { "vimdiff3", "vimdiff" },
        { "VimDiff1", "vimdiff" },
        { "bc4", "bc" },
        { "kdiff3", "kdiff3" },
        { "kdiff", std::nullopt },
        { "", std::nullopt },
        { "mel\xc3\xa9", std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(builtin_tool_key(c.name), c.key);
    }
}

TEST(BuiltinMergeTools, ArgumentVectors)
{
    struct Case {
        char const* tool;
        bool base;
        std::vector<std::string> args;
    };
    Case const cases[] = {
        { "meld", true, { "--output=/repo/src/main.c", "./src/main_LOCAL_1.c", "./src/main_BASE_1.c", "./src/main_REMOTE_1.c" } },
        { "kdiff3", true,
            { "--auto", "--L1", "src/main.c (Base)", "--L2", "src/main.c (Local)", "--L3", "src/main.c (Remote)", "-o", "/repo/src/main.c",
                "./src/main_BASE_1.c", "./src/main_LOCAL_1.c", "./src/main_REMOTE_1.c" } },
        { "kdiff3", false,
            { "--auto", "--L1", "src/main.c (Local)", "--L2", "src/main.c (Remote)", "-o", "/repo/src/main.c", "./src/main_LOCAL_1.c", "./src/main_REMOTE_1.c" } },
        { "emerge", false, { "-f", "emerge-files-command", "./src/main_LOCAL_1.c", "./src/main_REMOTE_1.c", "main.c" } },
        { "vimdiff2", true, { "-f", "-d", "-c", "4wincmd w | wincmd J", "./src/main_LOCAL_1.c", "./src/main_BASE_1.c", "./src/main_REMOTE_1.c", "/repo/src/main.c" } },
        { "nvimdiff", false, { "-f", "-d", "-c", "wincmd l", "./src/main_LOCAL_1.c", "/repo/src/main.c", "./src/main_REMOTE_1.c" } },
        { "bc", false, { "./src/main_LOCAL_1.c", "./src/main_REMOTE_1.c", "-mergeoutput=/repo/src/main.c" } },
        { "tortoisemerge", true, { "-base:./src/main_BASE_1.c", "-mine:./src/main_LOCAL_1.c", "-theirs:./src/main_REMOTE_1.c", "-merged:/repo/src/main.c" } },
        { "p4merge", false, { "./src/main_BASE_1.c", "./src/main_REMOTE_1.c", "./src/main_LOCAL_1.c", "/repo/src/main.c" } },
        { "xxdiff", false,
            { "-X", "--show-merged-pane", "-R", "Accel.SaveAsMerged: \"Ctrl+S\"", "-R", "Accel.Search: \"Ctrl+F\"", "-R", "Accel.SearchForward: \"Ctrl+G\"",
                "--merged-file", "/repo/src/main.c", "./src/main_LOCAL_1.c", "./src/main_REMOTE_1.c" } },
        { "mytool", true, { "./src/main_LOCAL_1.c", "./src/main_BASE_1.c", "./src/main_REMOTE_1.c", "/repo/src/main.c" } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.tool) + (c.base ? " with base" : " without base"));
        EXPECT_EQ(arguments(c.tool, c.base), c.args);
    }
}

TEST(BuiltinMergeTools, ProgramsAndRefusals)
{
    TempDir bin;
    ScopedEnv path("PATH", bin.path().string());
    struct Case {
        char const* tool;
        std::optional<std::string> program_path;
        std::string program;
    };
    Case const cases[] = {
        { "KDiff3", std::nullopt, "KDiff3" }, // the name as configured, not the key
        { "meld22", std::nullopt, "meld22" },
        { "mytool", "/opt/tool/bin/run", "/opt/tool/bin/run" },
        { "vscode", std::nullopt, "code" },
        { "bc", std::nullopt, "bcompare" }, // neither candidate found: the last one
        { "bc", "/usr/local/bin/bc-wrapper", "/usr/local/bin/bc-wrapper" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.tool);
        auto invocation = MUST(builtin_invocation(c.tool, builtin_tool_key(c.tool), paths, true, "src/main.c", c.program_path));
        EXPECT_EQ(invocation.program, c.program);
    }

    struct Refusal {
        char const* tool;
        bool base;
        std::string text;
    };
    Refusal const refusals[] = {
        { "Kompare", true, "Merge tool 'Kompare' is a diff viewer and cannot merge. Configure a different merge.tool." },
        { "tortoisemerge", false,
            "Merge tool 'tortoisemerge' cannot be used without a merge base. Resolve this conflict in Quillmere or configure a different merge.tool." },
        { "tortoisegitmerge", false,
            "Merge tool 'tortoisegitmerge' cannot be used without a merge base. Resolve this conflict in Quillmere or configure a different merge.tool." },
    };
    for (auto const& r : refusals) {
        SCOPED_TRACE(r.tool);
        // A configured program path does not lift a refusal.
        auto refused = builtin_invocation(r.tool, builtin_tool_key(r.tool), paths, r.base, "src/main.c", std::string("/bin/true"));
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().display_text(), r.text);
    }
}

TEST(BuiltinMergeTools, ProgramLookupOnPath)
{
    TempDir first, second;
    ScopedEnv path("PATH", ":" + first.path().string() + "::" + second.path().string());
    std::string_view const candidates[] = { "bcomp", "bcompare" };
    EXPECT_EQ(resolve_tool_program(candidates), "bcompare");

    write_program(second / "bcompare", "");
    write_program(first / "bcomp", "", 0644); // no execute bit: passed over
    EXPECT_EQ(resolve_tool_program(candidates), "bcompare");

    write_program(second / "bcomp", "", 0700);
    EXPECT_EQ(resolve_tool_program(candidates), "bcomp");

    std::filesystem::create_directory(first / "bcomp2");
    std::string_view const directory[] = { "bcomp2", "fallback" };
    EXPECT_EQ(resolve_tool_program(directory), "fallback");

    ScopedEnv unset("PATH", std::nullopt);
    EXPECT_EQ(resolve_tool_program(candidates), "bcompare");
}

TEST(BuiltinMergeTools, LaunchRunsTheToolFromPathAndStagesItsResult)
{
    PrivateGlobalConfig global;
    ScopedEnv no_display("DISPLAY", std::nullopt);
    ScopedEnv no_wayland("WAYLAND_DISPLAY", std::nullopt);
    auto repo = TestRepo::init();
    repo.make_conflict("src/conflict.txt");
    TempDir bin;
    std::filesystem::path seen = bin / "arguments";
    // Stands in for meld: records its arguments and writes the local side as the result.
    write_program(bin / "meld", "printf '%s\\n' \"$PWD\" \"$@\" > '" + seen.string() + "'\n"
                                "out=\"${1#--output=}\"\ncat \"$2\" > \"$out\"\n");
    ScopedEnv path("PATH", bin.path().string() + ":" + std::getenv("PATH"));
    repo.git({ "config", "--global", "merge.tool", "meld" });

    auto result = MUST(BackendGit().open(repo.path()))->launch_mergetool("src/conflict.txt");
    ASSERT_TRUE(result) << result.error().display_text();
    EXPECT_TRUE(result->resolved);
    EXPECT_EQ(result->merged, "line 1\nmain's change\nline 3\n");
    EXPECT_EQ(repo.git({ "ls-files", "-u" }), "");
    EXPECT_EQ(repo.git({ "show", ":src/conflict.txt" }), "line 1\nmain's change\nline 3\n");

    std::ifstream in(seen);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::string pid = std::to_string(::getpid());
    std::vector<std::string> expected { std::filesystem::canonical(repo.path()).string(),
        "--output=" + (std::filesystem::canonical(repo.path()) / "src/conflict.txt").string(), "./src/conflict_LOCAL_" + pid + ".txt",
        "./src/conflict_BASE_" + pid + ".txt", "./src/conflict_REMOTE_" + pid + ".txt" };
    EXPECT_EQ(lines, expected);
}

TEST(BuiltinMergeTools, AProgramThatCannotStartIsAnErrorAndLeavesNothingBehind)
{
    PrivateGlobalConfig global;
    auto repo = TestRepo::init();
    repo.make_conflict("conflict.txt");
    repo.git({ "config", "--global", "merge.tool", "meld" });
    auto opened = MUST(BackendGit().open(repo.path()));
    TempDir empty;
    auto result = [&] {
        ScopedEnv path("PATH", empty.path().string());
        return opened->launch_mergetool("conflict.txt");
    }();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().display_text(), "Failed to launch mergetool 'meld' (meld): No such file or directory (os error 2)");
    EXPECT_EQ(repo.git({ "ls-files", "--others", "--exclude-standard" }), "");
    EXPECT_NE(repo.git({ "ls-files", "-u" }), "");
}
