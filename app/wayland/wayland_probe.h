#pragma once

// Asks the current Wayland compositor, over a short-lived private connection,
// whether it advertises the globals a window needs at the versions it needs.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace app::linux_wayland_fallback {

/// One global the compositor advertised.
struct Advertised {
    std::string interface;
    uint32_t version = 0;
};

/// Why the compositor cannot be used.
struct NotUsable {
    enum class Kind { ConnectFailed, RegistryFailed, MissingGlobal, OutdatedGlobal };
    Kind kind = Kind::ConnectFailed;
    std::string reason;    // ConnectFailed, RegistryFailed
    std::string interface; // MissingGlobal, OutdatedGlobal
    uint32_t advertised = 0;
    uint32_t required = 0;

    static NotUsable connect_failed(std::string reason) { return { Kind::ConnectFailed, std::move(reason), {}, 0, 0 }; }
    static NotUsable registry_failed(std::string reason) { return { Kind::RegistryFailed, std::move(reason), {}, 0, 0 }; }
    static NotUsable missing_global(std::string interface, uint32_t required)
    {
        return { Kind::MissingGlobal, {}, std::move(interface), 0, required };
    }
    static NotUsable outdated_global(std::string interface, uint32_t advertised, uint32_t required)
    {
        return { Kind::OutdatedGlobal, {}, std::move(interface), advertised, required };
    }

    /// The one-line explanation.
    std::string text() const;
};

/// Compares the advertised globals with the required table; the first failing check decides.
std::optional<NotUsable> check_globals(std::vector<Advertised> const& advertised);

/// Connects from the environment, reads the registry once and checks it; absent when usable.
std::optional<NotUsable> probe();

/// Connects and reads the advertised globals after one round trip.
std::expected<std::vector<Advertised>, NotUsable> read_advertised_globals();

}
