#pragma once

// A private session bus and a desktop portal of our own on it, for tests:
// `PrivateSessionBus` runs dbus-daemon with a configuration that can start no
// services, and `FakeDesktopPortal` owns org.freedesktop.portal.Desktop there
// and answers FileChooser and OpenURI calls as each test scripts.

#include "foundation/process/child_process.h"
#include "test-support/temp_dir.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sdbus {
class IConnection;
class IObject;
}

namespace toolkit::testing {

class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(PrivateSessionBus const&) = delete;
    PrivateSessionBus& operator=(PrivateSessionBus const&) = delete;

    /// Empty when the daemon did not start; see `error()`.
    std::string const& address() const { return m_address; }
    std::string const& error() const { return m_error; }
    /// Ends the daemon, cutting every connection.
    void stop();

private:
    test_support::TempDir m_dir { "quillmere-bus-" };
    foundation::process::Child m_daemon;
    std::string m_address;
    std::string m_error;
};

/// How the portal treats one request.
enum class PortalBehaviour {
    /// Accepts the request and sends the scripted Response.
    Answer,
    /// Never replies to the call.
    Silent,
    /// Replies with a D-Bus error.
    Refuse,
    /// Accepts the request, then leaves the bus without answering.
    Vanish,
    /// Accepts the request and never answers it.
    AcceptOnly,
    /// Accepts the request; another connection sends a forged Response
    /// choosing "/etc/passwd" first, then the scripted Response follows.
    ForgedFirst,
};

struct PortalScript {
    PortalBehaviour behaviour = PortalBehaviour::Answer;
    uint32_t code = 0;
    std::vector<std::string> uris;
};

/// A FileChooser or OpenURI call as the portal received it.
struct PortalCall {
    std::string method;
    std::string title_or_uri;
    /// For OpenURI.OpenFile: where the passed descriptor points.
    std::string fd_target;
    std::optional<std::string> handle_token;
    std::optional<std::string> accept_label;
    std::optional<std::string> current_name;
    /// The bytes before the terminating NUL.
    std::optional<std::string> current_folder;
    std::optional<bool> directory;
    std::optional<bool> multiple;
    std::optional<bool> modal;
};

class FakeDesktopPortal {
public:
    explicit FakeDesktopPortal(std::string const& address);
    ~FakeDesktopPortal();

    /// How the next request is treated; unscripted requests are answered with code 1.
    void script(PortalScript script);
    std::vector<PortalCall> calls() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}
