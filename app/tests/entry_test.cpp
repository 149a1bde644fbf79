// The entry function as a user meets it: exit statuses and exact output.

#include "run_quillmere.h"
#include "test-support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using app_tests::run_quillmere;
namespace fs = std::filesystem;

namespace {

std::string read_file(fs::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

}

TEST(Entry, HelpAndVersionExitZeroOnStandardOutput)
{
    auto version = run_quillmere({ "--version" });
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_EQ(version.out, "quillmere 1.1.1\n");
    auto help = run_quillmere({ "uninstall", "--help" });
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_NE(help.out.find("--dry-run"), std::string::npos);
    EXPECT_EQ(help.err, "");
}

TEST(Entry, UnknownOptionPrintsTheParserErrorAndWritesTheArgumentLog)
{
    std::string name = "entry-test-" + std::to_string(::getpid()) + ".log";
    auto log = fs::temp_directory_path() / "quillmere-compat-argv" / name;
    auto result = run_quillmere({ "--bogus", "\xff", "" }, { {}, { { "QUILLMERE_COMPAT_ARGV_LOG", name } }, {} });
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("--bogus"), std::string::npos) << result.err;
    EXPECT_TRUE(result.err.ends_with("Run with --help for more information.\n")) << result.err;
    EXPECT_EQ(read_file(log), "--bogus\nquillmere-argv-bytes:ff\n\n");
    fs::remove(log);

    for (auto value : { "/tmp/abs.log", "dir/x.log", ".", "" }) {
        SCOPED_TRACE(value);
        auto again = run_quillmere({ "--bogus" }, { {}, { { "QUILLMERE_COMPAT_ARGV_LOG", value } }, {} });
        EXPECT_EQ(again.exit_code, 2);
        EXPECT_FALSE(fs::exists("/tmp/abs.log"));
    }
}

TEST(Entry, TheArgumentLogIsPrivateAndFollowsNoLink)
{
    struct Case {
        char const* name;
        std::function<void(fs::path const& folder)> prepare;
        bool written;
    } const cases[] = {
        { "fresh folder", [](fs::path const&) {}, true },
        { "loose folder of our own", [](fs::path const& folder) {
             fs::create_directories(folder);
             fs::permissions(folder, fs::perms(0777));
         }, true },
        { "link planted in place of the log", [](fs::path const& folder) {
             fs::create_directories(folder);
             fs::create_symlink(folder.parent_path() / "victim", folder / "argv.log");
         }, false },
        { "folder of another user", [](fs::path const& folder) {
             fs::create_directories(folder);
             fs::permissions(folder, fs::perms(0777));
             if (::geteuid() == 0) {
                 EXPECT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
             }
         }, ::geteuid() != 0 },
        { "link in place of the folder", [](fs::path const& folder) {
             fs::create_directories(folder.parent_path() / "elsewhere");
             fs::create_directory_symlink(folder.parent_path() / "elsewhere", folder);
         }, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::TempDir tmp;
        auto folder = tmp / "quillmere-compat-argv";
        std::ofstream(tmp / "victim") << "keep\n";
        c.prepare(folder);
        auto result = run_quillmere({ "--bogus" },
            { {}, { { "QUILLMERE_COMPAT_ARGV_LOG", "argv.log" }, { "TMPDIR", tmp.path().string() } }, {} });
        EXPECT_EQ(result.exit_code, 2);
        EXPECT_EQ(read_file(tmp / "victim"), "keep\n");
        EXPECT_FALSE(fs::exists(tmp / "elsewhere/argv.log"));
        struct stat info { };
        bool exists = ::lstat((folder / "argv.log").c_str(), &info) == 0 && S_ISREG(info.st_mode);
        EXPECT_EQ(exists, c.written);
        if (exists) {
            EXPECT_EQ(info.st_mode & 0777, 0600u);
            EXPECT_EQ(read_file(folder / "argv.log"), "--bogus\n");
            ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, 0700u);
        }
    }
}

TEST(Entry, ExternalInvocationErrorsAndValidation)
{
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    Case const cases[] = {
        { { "-o" }, "Missing value for compatibility flag -o in external tool mode\n" },
        { { "extract-merge-fixtures", "--out", "", "--max-merges", "0" },
            "Invalid output directory path: value is empty. Use a non-empty path.\n" },
        { { "extract-merge-fixtures", "--out", "x", "--max-files-per-merge", "0" },
            "Invalid --max-files-per-merge value '0': expected a positive integer.\n" },
        { { "mergetool", "--marker-size", "0" }, "Invalid marker size '0': expected a positive integer.\n" },
        { { "mergetool", "--marker-size", "4294967296" },
            "Invalid marker size '4294967296': expected at most 2147483647, as git allows.\n" },
        { { "mergetool", "--marker-size", "18446744073709551615" },
            "Invalid marker size '18446744073709551615': expected at most 2147483647, as git allows.\n" },
        { { "difftool" }, "Invalid local path: value is empty. Use a non-empty path.\n" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.args[0]);
        auto result = run_quillmere(c.args, { {}, { { "LOCAL", "" } }, {} });
        EXPECT_EQ(result.exit_code, 2);
        EXPECT_EQ(result.err, c.err);
    }
}

TEST(Entry, WindowedModeWithoutAGraphicalSession)
{
    struct Case {
        std::map<std::string, std::string> env;
        std::string message;
    };
    Case const cases[] = {
        { { { "DISPLAY", "" }, { "WAYLAND_DISPLAY", "" } },
            "No display to open a window on: DISPLAY is empty and WAYLAND_DISPLAY is empty, so there is no X11 or "
            "Wayland session here. Launch Quillmere from a desktop session, or set DISPLAY to a running X server." },
        { { { "DISPLAY", "" }, { "WAYLAND_DISPLAY", "wayland-9" }, { "XDG_RUNTIME_DIR", "" },
              { "QUILLMERE_SKIP_LINUX_X11_RELAUNCH", "" } },
            "WAYLAND_DISPLAY is set, but XDG_RUNTIME_DIR is missing. Launch Quillmere from an active desktop "
            "session." },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.message);
        auto result = run_quillmere({ "some/repo" }, { {}, c.env, {} });
        EXPECT_EQ(result.exit_code, 2);
        EXPECT_EQ(result.err, "Failed to launch ui browser UI: main ui window launch failed: " + c.message + "\n");
    }
}

TEST(Entry, UnusableCompositorWithoutDisplayExitsTwoWithOneLine)
{
    test_support::TempDir runtime;
    auto result = run_quillmere({}, { {}, { { "WAYLAND_DISPLAY", "no-such-compositor" },
                                             { "XDG_RUNTIME_DIR", runtime.path().string() }, { "DISPLAY", "" } },
                                        {} });
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_TRUE(result.err.starts_with("Wayland session detected, but it is not usable for Quillmere: failed to "
                                       "connect to the advertised Wayland compositor: "))
        << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
}

TEST(Entry, GitCredentialAlwaysExitsZero)
{
    for (auto operation : { "get", "store", "erase", "bogus" }) {
        SCOPED_TRACE(operation);
        auto result = run_quillmere({ "git-credential", "--profile", "7", operation },
            { {}, {}, std::string("protocol=https\nhost=github.com\n") });
        EXPECT_EQ(result.exit_code, 0);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "");
    }
}

TEST(Entry, WindowModesOfTheToolsWithoutAGraphicalSession)
{
    test_support::TempDir dir;
    std::ofstream(dir / "a") << "1\n";
    std::ofstream(dir / "b") << "2\n";
    auto diff = run_quillmere({ "difftool", "--gui", "--local", (dir / "a").string(), "--remote", (dir / "b").string() });
    EXPECT_EQ(diff.exit_code, 2);
    EXPECT_EQ(diff.out, "");
    EXPECT_EQ(diff.err, "Failed to launch ui focused diff window: focused diff ui window launch failed: No display "
                        "to open a window on: DISPLAY is empty and WAYLAND_DISPLAY is empty, so there is no X11 or "
                        "Wayland session here. Launch Quillmere from a desktop session, or set DISPLAY to a running "
                        "X server.\n");

    auto outside = run_quillmere({ "mergetool", "--gui", "--local", (dir / "a").string(), "--remote",
        (dir / "b").string(), "-o", (dir / "m").string() });
    EXPECT_EQ(outside.exit_code, 2);
    EXPECT_EQ(outside.err, "Failed to locate repository root for merged path " + (dir / "m").string() + "\n");

    fs::create_directories(dir / "wt");
    std::ofstream(dir / "wt/.git") << "gitdir: /elsewhere/.git/worktrees/wt\n";
    auto in_worktree = run_quillmere({ "mergetool", "--gui", "--local", (dir / "a").string(), "--remote",
        (dir / "b").string(), "-o", (dir / "wt/m").string() });
    EXPECT_EQ(in_worktree.exit_code, 2);
    EXPECT_EQ(in_worktree.err, "Failed to launch focused mergetool window: focused mergetool ui launch failed: No GUI "
                               "session detected. Quillmere requires an X11 or Wayland session to open windows. Launch "
                               "it from an active desktop session.\n");
}

TEST(Entry, ArgumentListsOfOtherDiffAndMergeToolsRunTheModes)
{
    test_support::TempDir dir;
    std::ofstream(dir / "base") << "a\nb\nc\n";
    std::ofstream(dir / "local") << "A\nb\nc\n";
    std::ofstream(dir / "remote") << "a\nb\nC\n";

    // Two plain paths: a diff, as `diff`-style tools are called.
    auto diff = run_quillmere({ (dir / "local").string(), (dir / "remote").string() });
    EXPECT_EQ(diff.exit_code, 0) << diff.err;
    EXPECT_NE(diff.out.find("-A\n+a\n"), std::string::npos) << diff.out;

    // kdiff3's numbered labels with base, local, remote and -o.
    auto merge = run_quillmere({ "--L1", "base", "--L2", "mine", "--L3", "theirs", "-o", (dir / "out.txt").string(),
        (dir / "base").string(), (dir / "local").string(), (dir / "remote").string() });
    EXPECT_EQ(merge.exit_code, 0) << merge.err;
    EXPECT_EQ(merge.err, "Auto-merged out.txt\n");
    std::ifstream out(dir / "out.txt");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(out)), {}), "A\nb\nC\n");

    // A side whose name is not UTF-8 is refused with a readable message, not a crash.
    auto odd = run_quillmere({ "difftool", "--local", (dir / "lo\xff").string(), "--remote", (dir / "remote").string() });
    EXPECT_EQ(odd.exit_code, 2);
    EXPECT_EQ(odd.err, "Local path does not exist: " + dir.path().string() + "/lo\xEF\xBF\xBD\n");
}
