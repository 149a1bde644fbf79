#include "app/wayland/wayland_probe.h"

#include "test-support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#ifdef QUILLMERE_HAVE_WAYLAND_SERVER
#include <wayland-server.h>
#endif

using namespace app::linux_wayland_fallback;

namespace {

std::vector<Advertised> healthy()
{
    return { { "wl_compositor", 4 }, { "wl_shm", 1 }, { "wl_seat", 7 }, { "xdg_wm_base", 2 }, { "wl_output", 4 } };
}

}

TEST(WaylandProbe, VerdictsOfTheGlobalsTable)
{
    struct Case {
        std::vector<Advertised> advertised;
        std::string verdict; // empty: usable
    };
    auto old_seat = healthy();
    old_seat[2].version = 4;
    auto two_compositors = healthy();
    two_compositors[0].version = 2;
    two_compositors.push_back({ "wl_compositor", 4 });
    auto no_wm_base = healthy();
    no_wm_base.erase(no_wm_base.begin() + 3);
    auto no_outputs = healthy();
    no_outputs.pop_back();
    auto old_output = healthy();
    old_output.push_back({ "wl_output", 1 });
    Case const cases[] = {
        { healthy(), "" },
        { old_seat, "Wayland global `wl_seat` was advertised at version 4, but Quillmere requires version 5+" },
        { two_compositors, "" },
        { no_wm_base, "required Wayland global `xdg_wm_base` was not advertised (need version 1+)" },
        { { { "wl_shm", 1 } }, "required Wayland global `wl_compositor` was not advertised (need version 3+)" },
        { no_outputs, "" },
        { old_output, "Wayland global `wl_output` was advertised at version 1, but Quillmere requires version 2+" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.verdict);
        auto verdict = check_globals(c.advertised);
        EXPECT_EQ(verdict ? verdict->text() : "", c.verdict);
    }
}

TEST(WaylandProbe, NoCompositorIsAConnectFailure)
{
    test_support::TempDir runtime;
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    setenv("WAYLAND_DISPLAY", "nobody-here", 1);
    unsetenv("WAYLAND_SOCKET");
    auto verdict = probe();
    ASSERT_TRUE(verdict);
    EXPECT_EQ(verdict->kind, NotUsable::Kind::ConnectFailed);
    EXPECT_TRUE(verdict->text().starts_with("failed to connect to the advertised Wayland compositor: ")) << verdict->text();
}

#ifdef QUILLMERE_HAVE_WAYLAND_SERVER
TEST(WaylandProbe, ReadsTheGlobalsOfARealCompositor)
{
    test_support::TempDir runtime;
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    unsetenv("WAYLAND_SOCKET");
    wl_display* server = wl_display_create();
    ASSERT_NE(server, nullptr);
    char const* socket = wl_display_add_socket_auto(server);
    ASSERT_NE(socket, nullptr);
    setenv("WAYLAND_DISPLAY", socket, 1);

    // Interfaces are only names and versions here; nobody binds them.
    static wl_interface const compositor { "wl_compositor", 4, 0, nullptr, 0, nullptr };
    static wl_interface const shm { "wl_shm", 1, 0, nullptr, 0, nullptr };
    static wl_interface const seat { "wl_seat", 4, 0, nullptr, 0, nullptr };
    static wl_interface const wm_base { "xdg_wm_base", 1, 0, nullptr, 0, nullptr };
    auto bind = [](wl_client*, void*, uint32_t, uint32_t) { };
    wl_global_create(server, &compositor, 4, nullptr, bind);
    wl_global_create(server, &shm, 1, nullptr, bind);
    wl_global_create(server, &seat, 4, nullptr, bind);
    wl_global_create(server, &wm_base, 1, nullptr, bind);

    std::thread loop([server] { wl_display_run(server); });
    auto advertised = read_advertised_globals();
    auto verdict = probe();
    wl_display_terminate(server);
    loop.join();
    wl_display_destroy(server);

    ASSERT_TRUE(advertised.has_value());
    ASSERT_TRUE(verdict);
    EXPECT_EQ(verdict->text(), "Wayland global `wl_seat` was advertised at version 4, but Quillmere requires version 5+");
}
#endif
