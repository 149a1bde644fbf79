// The windowed application started as a user starts it, on a real X server
// (Xvfb with Mesa's software GL), timed by its start-up probe and ended by
// the probe's auto-exit.

#include "run_quillmere.h"

#include "test-support/test_repo.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>

namespace {

struct ProbeRun {
    test_support::ProcessResult result;
    std::vector<nlohmann::json> events;

    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (auto const& e : events)
            out.push_back(e["name"]);
        return out;
    }
};

bool have_xvfb() { return std::filesystem::exists("/usr/bin/xvfb-run") && std::filesystem::exists("/usr/bin/Xvfb"); }

ProbeRun run_under_xvfb(std::vector<std::string> args, std::map<std::string, std::string> probe_env)
{
    test_support::TempDir app_dir;
    std::vector<std::string> argv { "timeout", "120", "xvfb-run", "-a", "-s", "-screen 0 1280x800x24", QUILLMERE_EXE };
    argv.insert(argv.end(), args.begin(), args.end());
    test_support::ProcessOptions options;
    options.env = std::move(probe_env);
    options.env["LIBGL_ALWAYS_SOFTWARE"] = "1";
    options.env["WAYLAND_DISPLAY"] = "";
    options.env["SENTRY_DSN"] = "";
    options.env["QUILLMERE_APP_DIR"] = app_dir.path().string();
    options.env["QUILLMERE_DISABLE_SESSION_PERSIST"] = "1";
    options.env["QUILLMERE_DISABLE_PROFILES_PERSIST"] = "1";
    ProbeRun run { test_support::run_process(argv, options), {} };
    std::istringstream lines(run.result.err);
    std::string prefix = "QUILLMERE_PERF_STARTUP_EVENT ";
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with(prefix))
            run.events.push_back(nlohmann::json::parse(line.substr(prefix.size())));
    return run;
}

}

TEST(WindowedStart, FirstPaintThenFirstInteractiveThenAutoExit)
{
    if (!have_xvfb())
        GTEST_SKIP() << "Xvfb is not installed (package xvfb); the windowed start needs a display";
    auto repo = test_support::TestRepo::init();
    repo.commit_file("a.txt", "a\n", "first");
    auto run = run_under_xvfb({ repo.path().string() },
        { { "QUILLMERE_PERF_STARTUP_PROBE", " Yes " }, { "QUILLMERE_PERF_STARTUP_AUTO_EXIT", "1" } });
    EXPECT_EQ(run.result.exit_code, 0) << run.result.err;
    auto names = run.names();
    // One of each start event, in order; the repository count lines come as snapshots do.
    ASSERT_GE(names.size(), 2u) << run.result.err;
    EXPECT_EQ(names[0], "first_paint");
    EXPECT_EQ(std::count(names.begin(), names.end(), "first_paint"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "first_interactive"), 1);
    for (auto const& e : run.events) {
        EXPECT_EQ(e.begin().key(), "alloc_bytes");
        EXPECT_TRUE(e["rss_kib"].is_number_unsigned()) << e.dump();
    }
}

TEST(WindowedStart, RunsUntilTheRepositoryIsReady)
{
    if (!have_xvfb())
        GTEST_SKIP() << "Xvfb is not installed (package xvfb); the windowed start needs a display";
    auto repo = test_support::TestRepo::init();
    repo.commit_file("a.txt", "a\n", "first");
    auto run = run_under_xvfb({ repo.path().string() },
        { { "QUILLMERE_PERF_STARTUP_PROBE", "1" }, { "QUILLMERE_PERF_STARTUP_AUTO_EXIT", "1" },
            { "QUILLMERE_PERF_STARTUP_EXPECT_READY_REPOS", "1" } });
    EXPECT_EQ(run.result.exit_code, 0) << run.result.err;
    auto names = run.names();
    ASSERT_FALSE(run.events.empty()) << run.result.err;
    EXPECT_EQ(names.front(), "first_paint");
    EXPECT_NE(std::find(names.begin(), names.end(), "first_interactive"), names.end());
    // The repository may open before or after "first_interactive"; either way the run ends once it has.
    auto last = std::find_if(run.events.rbegin(), run.events.rend(), [](auto const& e) { return e["name"] == "repos_loaded"; });
    ASSERT_NE(last, run.events.rend());
    EXPECT_EQ((*last)["repos_loaded"], 1);
    EXPECT_EQ((*last)["repos_total"], 1);
}

TEST(WindowedStart, ASecondStartHandsItsRepositoryToTheRunningCopy)
{
    if (!have_xvfb())
        GTEST_SKIP() << "Xvfb is not installed (package xvfb); the windowed start needs a display";
    auto repo = test_support::TestRepo::init();
    repo.commit_file("a.txt", "a\n", "first");
    test_support::TempDir app_dir;
    auto socket = app_dir / "ipc.sock";
    // The first copy runs until it is told to stop; the second asks it to open the
    // repository, then a folder that is not there; both end before the first does.
    std::string script = "\"$Q\" & first=$!\n"
                         "for i in $(seq 100); do [ -S \"$S\" ] && break; sleep 0.1; done\n"
                         "\"$Q\" \"$R\" 2>second.err; echo \"second=$?\"\n"
                         "\"$Q\" \"$R/missing\" 2>third.err; echo \"third=$?\"\n"
                         "[ -S \"$S\" ] && echo still-listening\n"
                         "kill -TERM $first; wait $first; echo \"first=$?\"\n"
                         "[ -e \"$S\" ] || echo socket-removed\n"
                         "cat second.err third.err\n";
    test_support::ProcessOptions options;
    options.cwd = app_dir.path();
    options.env = { { "Q", QUILLMERE_EXE }, { "R", repo.path().string() }, { "S", socket.string() },
        { "LIBGL_ALWAYS_SOFTWARE", "1" }, { "WAYLAND_DISPLAY", "" }, { "SENTRY_DSN", "" },
        { "QUILLMERE_APP_DIR", app_dir.path().string() }, { "QUILLMERE_DISABLE_SESSION_PERSIST", "1" },
        { "QUILLMERE_DISABLE_PROFILES_PERSIST", "1" } };
    auto result = test_support::run_process(
        { "timeout", "120", "xvfb-run", "-a", "-s", "-screen 0 1280x800x24", "sh", "-c", script }, options);
    EXPECT_EQ(result.out,
        "second=0\nthird=1\nstill-listening\nfirst=0\nsocket-removed\n"
        "Quillmere: the running copy refused: that folder is not there\n")
        << result.err;
}

TEST(WindowedStart, TheFocusedMergetoolWindowClosedWithoutAMergeGivesGitOne)
{
    if (!have_xvfb() || !std::filesystem::exists("/usr/bin/xdotool") || !std::filesystem::exists("/usr/bin/xprop"))
        GTEST_SKIP() << "Xvfb, xdotool or xprop is not installed (packages xvfb, xdotool, x11-utils)";
    auto repo = test_support::TestRepo::init();
    repo.commit_file("a.txt", "a\n", "first");
    // The title bar's close button sits at the right end of the centred 1100 x 720 window.
    std::string script = "\"$Q\" mergetool --gui --local \"$R/a.txt\" --remote \"$R/a.txt\" -o \"$R/a.txt\" & tool=$!\n"
                         "w=$(xdotool search --sync --name 'Quillmere - Mergetool \\(a.txt\\)' | head -1) && echo titled\n"
                         "xprop -id \"$w\" WM_CLASS\n"
                         "sleep 1; xdotool mousemove 1169 58 click 1\n"
                         "wait $tool; echo \"tool=$?\"\n";
    test_support::TempDir app_dir;
    test_support::ProcessOptions options;
    options.env = { { "Q", QUILLMERE_EXE }, { "R", repo.path().string() }, { "LIBGL_ALWAYS_SOFTWARE", "1" },
        { "WAYLAND_DISPLAY", "" }, { "SENTRY_DSN", "" }, { "QUILLMERE_APP_DIR", app_dir.path().string() },
        { "QUILLMERE_DISABLE_SESSION_PERSIST", "1" }, { "QUILLMERE_DISABLE_PROFILES_PERSIST", "1" } };
    auto result = test_support::run_process(
        { "timeout", "120", "xvfb-run", "-a", "-s", "-screen 0 1280x800x24", "sh", "-c", script }, options);
    EXPECT_EQ(result.out, "titled\nWM_CLASS(STRING) = \"quillmere-mergetool\", \"quillmere-mergetool\"\ntool=1\n") << result.err;
}

TEST(WindowedStart, OnAScaledWaylandCompositorItStartsPaintsAndEnds)
{
    if (!have_xvfb() || !std::filesystem::exists("/usr/bin/weston"))
        GTEST_SKIP() << "Xvfb or weston is not installed (packages xvfb, weston)";
    // Weston runs as a window on Xvfb at scale 2; Quillmere, with no X display
    // of its own, must run on Wayland, paint and end by itself.
    test_support::TempDir runtime, app_dir;
    std::filesystem::permissions(runtime.path(), std::filesystem::perms::owner_all);
    std::string script = "weston --backend=x11-backend.so --socket=quillmere-test --scale=2 --width=1200 --height=760 "
                         "--idle-time=0 >weston.log 2>&1 & compositor=$!\n"
                         "for i in $(seq 600); do [ -S \"$XDG_RUNTIME_DIR/quillmere-test\" ] && break; sleep 0.05; done\n"
                         "WAYLAND_DISPLAY=quillmere-test DISPLAY= \"$Q\"; echo \"quillmere=$?\"\n"
                         "kill $compositor; wait $compositor 2>/dev/null\n";
    test_support::ProcessOptions options;
    options.cwd = app_dir.path();
    options.env = { { "Q", QUILLMERE_EXE }, { "XDG_RUNTIME_DIR", runtime.path().string() }, { "LIBGL_ALWAYS_SOFTWARE", "1" },
        { "SENTRY_DSN", "" }, { "QUILLMERE_APP_DIR", app_dir.path().string() }, { "QUILLMERE_DISABLE_SESSION_PERSIST", "1" },
        { "QUILLMERE_DISABLE_PROFILES_PERSIST", "1" }, { "QUILLMERE_PERF_STARTUP_PROBE", "1" },
        { "QUILLMERE_PERF_STARTUP_AUTO_EXIT", "1" }, { "QUILLMERE_PERF_STARTUP_DISABLE_AUTO_RESTORE", "1" } };
    auto result = test_support::run_process(
        { "timeout", "120", "xvfb-run", "-a", "-s", "-screen 0 1600x1000x24", "sh", "-c", script }, options);
    EXPECT_NE(result.out.find("quillmere=0"), std::string::npos) << result.out << result.err;
    EXPECT_NE(result.err.find("QUILLMERE_PERF_STARTUP_EVENT {"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("not usable for Quillmere"), std::string::npos) << result.err;
}
