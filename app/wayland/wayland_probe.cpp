#include "app/wayland/wayland_probe.h"

#include <fmt/format.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace app::linux_wayland_fallback {

namespace {

struct Required {
    char const* interface;
    uint32_t version;
};

constexpr Required REQUIRED_GLOBALS[] = {
    { "wl_compositor", 3 },
    { "wl_shm", 1 },
    { "wl_seat", 5 },
    { "xdg_wm_base", 1 },
};
constexpr Required OPTIONAL_OUTPUT { "wl_output", 2 };

struct ListedGlobal {
    uint32_t name;
    std::string interface;
    uint32_t version;
};

// The state of the probe's private queue: the globals as announced and withdrawn.
struct Listening {
    std::vector<ListedGlobal> globals;
};

void on_global(void* data, wl_registry*, uint32_t name, char const* interface, uint32_t version)
{
    static_cast<Listening*>(data)->globals.push_back({ name, interface ? interface : "", version });
}

void on_global_remove(void* data, wl_registry*, uint32_t name)
{
    auto& globals = static_cast<Listening*>(data)->globals;
    std::erase_if(globals, [name](ListedGlobal const& g) { return g.name == name; });
}

constexpr wl_registry_listener REGISTRY_LISTENER { on_global, on_global_remove };

std::string os_error(int code)
{
    return fmt::format("{} (os error {})", std::strerror(code), code);
}

}

std::string NotUsable::text() const
{
    switch (kind) {
    case Kind::ConnectFailed:
        return "failed to connect to the advertised Wayland compositor: " + reason;
    case Kind::RegistryFailed:
        return "failed to read the Wayland global registry: " + reason;
    case Kind::MissingGlobal:
        return fmt::format("required Wayland global `{}` was not advertised (need version {}+)", interface, required);
    case Kind::OutdatedGlobal:
        return fmt::format("Wayland global `{}` was advertised at version {}, but Quillmere requires version {}+",
            interface, advertised, required);
    }
    return {};
}

std::optional<NotUsable> check_globals(std::vector<Advertised> const& advertised)
{
    for (auto const& required : REQUIRED_GLOBALS) {
        std::optional<uint32_t> highest;
        for (auto const& global : advertised) {
            if (global.interface == required.interface)
                highest = std::max(highest.value_or(0), global.version);
        }
        if (!highest)
            return NotUsable::missing_global(required.interface, required.version);
        if (*highest < required.version)
            return NotUsable::outdated_global(required.interface, *highest, required.version);
    }
    for (auto const& global : advertised) {
        if (global.interface == OPTIONAL_OUTPUT.interface && global.version < OPTIONAL_OUTPUT.version)
            return NotUsable::outdated_global(OPTIONAL_OUTPUT.interface, global.version, OPTIONAL_OUTPUT.version);
    }
    return std::nullopt;
}

std::expected<std::vector<Advertised>, NotUsable> read_advertised_globals()
{
    errno = 0;
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        int code = errno ? errno : ENOENT;
        return std::unexpected(NotUsable::connect_failed(os_error(code)));
    }
    wl_event_queue* queue = wl_display_create_queue(display);
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    Listening listening;
    wl_registry* registry = nullptr;
    std::optional<NotUsable> failure;
    if (!queue || !wrapper) {
        failure = NotUsable::registry_failed(os_error(errno ? errno : ENOMEM));
    } else {
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
        registry = wl_display_get_registry(wrapper);
        if (!registry || wl_registry_add_listener(registry, &REGISTRY_LISTENER, &listening) != 0
            || wl_display_roundtrip_queue(display, queue) < 0) {
            int code = wl_display_get_error(display);
            failure = NotUsable::registry_failed(os_error(code ? code : EPROTO));
        }
    }
    // The copy is taken right after the round trip; later events are never read.
    std::vector<Advertised> advertised;
    for (auto const& global : listening.globals)
        advertised.push_back({ global.interface, global.version });
    if (registry)
        wl_registry_destroy(registry);
    if (wrapper)
        wl_proxy_wrapper_destroy(wrapper);
    if (queue)
        wl_event_queue_destroy(queue);
    wl_display_disconnect(display);
    if (failure)
        return std::unexpected(*failure);
    return advertised;
}

std::optional<NotUsable> probe()
{
    auto advertised = read_advertised_globals();
    if (!advertised)
        return advertised.error();
    return check_globals(*advertised);
}

}
