// The relaunch under X11 when the Wayland compositor lacks what a window needs.

#include "app/launch/x11_relaunch.h"

#include "run_quillmere.h"
#include "test-support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

TEST(X11Relaunch, TheParentWaitsForTheChildAndExitsWithItsStatus)
{
    test_support::TempDir dir;
    auto seen = dir / "seen";
    struct Case {
        std::string script;
        int status;
    } const cases[] = {
        { "exit 0", 0 },
        { "exit 1", 1 },
        { "sleep 0.2; exit 7", 7 },
        { "kill -TERM $$", 128 + 15 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(app::run_under_x11_and_wait("/bin/sh", { "sh", "-c", c.script }), c.status);
    }

    setenv("WAYLAND_DISPLAY", "wayland-1", 1);
    setenv("QUILLMERE_SKIP_LINUX_X11_RELAUNCH", "0", 1);
    EXPECT_EQ(app::run_under_x11_and_wait("/bin/sh",
                  { "sh", "-c",
                      "printf '%s|%s|%s' \"$QUILLMERE_SKIP_LINUX_X11_RELAUNCH\" \"$XDG_SESSION_TYPE\" "
                      "\"${WAYLAND_DISPLAY-unset}\" > \"$0\"",
                      seen.string() }),
        0);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("QUILLMERE_SKIP_LINUX_X11_RELAUNCH");
    std::ifstream in(seen);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "1|x11|unset");

    EXPECT_EQ(app::run_under_x11_and_wait(dir / "missing", { "missing" }), 2);
}

#ifdef QUILLMERE_HAVE_WAYLAND_SERVER
#include <wayland-server.h>

TEST(X11Relaunch, AnIncompleteCompositorWithADisplayRelaunchesTheSameArguments)
{
    test_support::TempDir runtime;
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    wl_display* server = wl_display_create();
    ASSERT_NE(server, nullptr);
    char const* socket = wl_display_add_socket_auto(server);
    ASSERT_NE(socket, nullptr);
    std::string socket_name = socket;
    std::thread loop([server] { wl_display_run(server); });

    auto result = app_tests::run_quillmere({ "some/repo", "--background" },
        { {}, { { "WAYLAND_DISPLAY", socket_name }, { "XDG_RUNTIME_DIR", runtime.path().string() }, { "DISPLAY", ":77" } },
            {} });
    wl_display_terminate(server);
    loop.join();
    wl_display_destroy(server);

    // The parent reports and hands over; the child, told not to probe again, goes
    // on to the window, which this build cannot open, and the parent ends with its status.
    EXPECT_EQ(result.exit_code, 2) << result.err;
    EXPECT_TRUE(result.err.starts_with("Wayland session detected, but it is not usable for Quillmere: required Wayland "
                                       "global `wl_compositor` was not advertised (need version 3+)\nRelaunching "
                                       "Quillmere under X11 fallback.\n"))
        << result.err;
    EXPECT_NE(result.err.find("Failed to launch ui browser UI: main ui window launch failed: "), std::string::npos)
        << result.err;
}
#endif
