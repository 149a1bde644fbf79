#pragma once

// Crash reports as events of the Sentry protocol. Set up first thing in the
// process; a terminate handler and a handler of fatal signals report the
// fatal error and wait (at most three seconds) for it to go out. Reports carry
// the error's type and message and the release, never the environment, the
// command line or file contents.

#include "app/crash/sentry_sender.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app::crash_reporting {

/// A parsed crash-report endpoint.
struct Dsn {
    std::string scheme;
    std::string public_key;
    std::string host; // with the port, if any
    std::string path; // anything between the host and the project id, without slashes at the ends
    std::string project_id;

    static std::optional<Dsn> parse(std::string_view text);
    /// Where events are posted.
    std::string store_url() const;
    /// The authentication header value.
    std::string auth_header() const;
};

struct ExceptionValue {
    std::string type;
    std::string value;
};

/// One event as the program builds it.
struct Event {
    std::string level = "fatal";
    std::vector<ExceptionValue> exceptions;
};

/// Drops events of one kind (see the implementation); returns the others unchanged.
std::optional<Event> before_send(Event event);

/// "quillmere@<version>", computed once.
std::string const& release_name();
/// "production" in production builds, "development" otherwise.
std::string environment_name();

/// The endpoint in use: SENTRY_DSN when set, else the build's default; trimmed.
std::string configured_endpoint();

/// The event's wire form, with the home directory shortened in messages.
std::string event_json(Event const& event, std::string_view event_id);

/// The process-wide client; held for the rest of the process.
class Client {
public:
    Client(Dsn dsn, std::shared_ptr<SentrySender> sender);
    /// Filters and queues one event.
    void capture(Event event);
    bool flush(std::chrono::milliseconds timeout);

private:
    Dsn m_dsn;
    std::shared_ptr<SentrySender> m_sender;
};

/// Keeps the client alive; empty when reporting is off.
struct Guard {
    std::shared_ptr<Client> client;
};

/// Sets crash reporting up for this process; never fails towards the caller.
Guard init();
/// Sets up with an explicit endpoint (tests use a local one).
Guard init_with_endpoint(std::string endpoint);

/// The client bound to the process, if any.
std::shared_ptr<Client> current_client();

/// The terminate handler: reports the fatal error, flushes for up to three seconds, then ends as before.
[[noreturn]] void flush_after_panic();

}
