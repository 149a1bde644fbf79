// The relaunch under X11 when the Wayland compositor lacks what a window needs.

#include "run_quillmere.h"
#include "test-support/temp_dir.h"

#include <gtest/gtest.h>

#include <thread>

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

    // The parent reports and hands over; the child, told not to probe again, goes on to the window.
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_TRUE(result.err.starts_with("Wayland session detected, but it is not usable for Quillmere: required Wayland "
                                       "global `wl_compositor` was not advertised (need version 3+)\nRelaunching "
                                       "Quillmere under X11 fallback.\n"))
        << result.err;
    EXPECT_NE(result.err.find("Failed to launch ui browser UI: main ui window launch failed: "), std::string::npos)
        << result.err;
}
#endif
