#include "app/crash/crash_reporting.h"

#include "app/util/text.h"
#include "app/version.h"
#include "foundation/util/hex.h"
#include "foundation/util/text_utils.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <mutex>
#include <random>

namespace app::crash_reporting {

namespace {

constexpr std::string_view UNWIND_PANIC = "panic in a function that cannot unwind";
constexpr auto PANIC_FLUSH_TIMEOUT = std::chrono::seconds(3);
constexpr size_t MAX_VALUE_LENGTH = 2000;

std::mutex g_hub_mutex; // guards g_client and g_previous_terminate
std::shared_ptr<Client> g_client;
std::terminate_handler g_previous_terminate = nullptr;

// A fatal signal cannot build or send an event itself: its handler hands the
// signal number to a watcher thread over a pipe and waits (at most three
// seconds) for the watcher to say the report went out.
int g_signal_pipe[2] = { -1, -1 };
int g_ack_pipe[2] = { -1, -1 };
std::atomic<bool> g_fatal_reported { false };
constexpr int FATAL_SIGNALS[] = { SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT };

void fatal_signal_handler(int signal_number)
{
    if (!g_fatal_reported.exchange(true)) {
        auto byte = static_cast<unsigned char>(signal_number);
        if (::write(g_signal_pipe[1], &byte, 1) == 1) {
            pollfd ack { g_ack_pipe[0], POLLIN, 0 };
            ::poll(&ack, 1, static_cast<int>(std::chrono::milliseconds(PANIC_FLUSH_TIMEOUT).count()));
        }
    }
    // The disposition is back to the default (SA_RESETHAND): the signal ends the process on return.
    ::raise(signal_number);
}

void watch_fatal_signals()
{
    unsigned char byte = 0;
    while (::read(g_signal_pipe[0], &byte, 1) != 1) {
        if (errno != EINTR)
            return;
    }
    if (auto client = current_client()) {
        Event event;
        char const* name = ::sigabbrev_np(byte);
        event.exceptions.push_back({ "signal", fmt::format("fatal signal {} (SIG{})", byte, name ? name : "?") });
        client->capture(std::move(event));
        client->flush(PANIC_FLUSH_TIMEOUT);
    }
    char done = 1;
    (void)::write(g_ack_pipe[1], &done, 1);
}

void install_fatal_signal_handlers()
{
    if (::pipe2(g_signal_pipe, O_CLOEXEC) != 0 || ::pipe2(g_ack_pipe, O_CLOEXEC) != 0)
        return;
    // Its own stack, so a stack overflow can still be reported.
    static std::vector<char> alternate_stack(std::max<size_t>(SIGSTKSZ, 65536));
    stack_t stack {};
    stack.ss_sp = alternate_stack.data();
    stack.ss_size = alternate_stack.size();
    ::sigaltstack(&stack, nullptr);
    std::thread(watch_fatal_signals).detach();
    struct sigaction action {};
    action.sa_handler = fatal_signal_handler;
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal_number : FATAL_SIGNALS)
        ::sigaction(signal_number, &action, nullptr);
}


std::string random_event_id()
{
    std::random_device device;
    std::string bytes(16, '\0');
    for (auto& b : bytes)
        b = static_cast<char>(device() & 0xFF);
    return foundation::hex::encode(bytes);
}

// Messages may name files under the user's home; the home itself is not sent.
std::string scrub(std::string value)
{
    if (char const* home = std::getenv("HOME"); home && std::string_view(home).size() > 1) {
        std::string_view prefix(home);
        size_t at = 0;
        while ((at = value.find(prefix, at)) != std::string::npos) {
            value.replace(at, prefix.size(), "~");
            at += 1;
        }
    }
    if (value.size() > MAX_VALUE_LENGTH)
        value.resize(MAX_VALUE_LENGTH);
    return value;
}

}

std::optional<Dsn> Dsn::parse(std::string_view text)
{
    auto scheme_end = text.find("://");
    if (scheme_end == std::string_view::npos)
        return std::nullopt;
    Dsn dsn;
    dsn.scheme = std::string(text.substr(0, scheme_end));
    if (dsn.scheme != "https" && dsn.scheme != "http")
        return std::nullopt;
    auto rest = text.substr(scheme_end + 3);
    auto at = rest.find('@');
    if (at == std::string_view::npos || at == 0)
        return std::nullopt;
    auto user = rest.substr(0, at);
    dsn.public_key = std::string(user.substr(0, user.find(':')));
    rest = rest.substr(at + 1);
    auto slash = rest.find('/');
    if (slash == std::string_view::npos || slash == 0)
        return std::nullopt;
    dsn.host = std::string(rest.substr(0, slash));
    auto path = rest.substr(slash + 1);
    while (!path.empty() && path.back() == '/')
        path.remove_suffix(1);
    auto last = path.rfind('/');
    dsn.project_id = std::string(last == std::string_view::npos ? path : path.substr(last + 1));
    dsn.path = last == std::string_view::npos ? std::string() : std::string(path.substr(0, last));
    if (dsn.project_id.empty() || dsn.public_key.empty()
        || dsn.project_id.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return dsn;
}

std::string Dsn::store_url() const
{
    return fmt::format("{}://{}/{}api/{}/store/", scheme, host, path.empty() ? "" : path + "/", project_id);
}

std::string Dsn::auth_header() const
{
    return fmt::format("X-Sentry-Auth: Sentry sentry_version=7, sentry_key={}, sentry_client={}/{}", public_key,
        PRODUCT_NAME, VERSION);
}

std::optional<Event> before_send(Event event)
{
    for (auto const& exception : event.exceptions) {
        if (exception.value.find(UNWIND_PANIC) != std::string::npos)
            return std::nullopt;
    }
    return event;
}

std::string const& release_name()
{
    static std::string const RELEASE = std::string(PRODUCT_NAME) + "@" + VERSION;
    return RELEASE;
}

std::string environment_name()
{
    return text::trim(QUILLMERE_PRODUCTION_BUILD) == "1" ? "production" : "development";
}

std::string configured_endpoint()
{
    // The build's endpoint is only a default: SENTRY_DSN replaces it, and an
    // empty value turns reporting off.
    if (char const* value = std::getenv("SENTRY_DSN"))
        return text::trim(value);
    return text::trim(QUILLMERE_CRASH_REPORT_DSN);
}

std::string event_json(Event const& event, std::string_view event_id)
{
    nlohmann::json values = nlohmann::json::array();
    for (auto const& exception : event.exceptions)
        values.push_back({ { "type", exception.type }, { "value", scrub(exception.value) } });
    auto now = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch());
    nlohmann::json body {
        { "event_id", event_id },
        { "timestamp", now.count() },
        { "platform", "native" },
        { "level", event.level },
        { "release", release_name() },
        { "environment", environment_name() },
        { "exception", { { "values", values } } },
        { "sdk", { { "name", std::string(PRODUCT_NAME) + ".crash" }, { "version", VERSION } } },
    };
    return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Client::Client(Dsn dsn, std::shared_ptr<SentrySender> sender)
    : m_dsn(std::move(dsn))
    , m_sender(std::move(sender))
{
}

void Client::capture(Event event)
{
    auto kept = before_send(std::move(event));
    if (!kept)
        return;
    m_sender->send({ m_dsn.store_url(), { m_dsn.auth_header(), "Content-Type: application/json" },
        event_json(*kept, random_event_id()) });
}

bool Client::flush(std::chrono::milliseconds timeout) { return m_sender->flush(timeout); }

std::shared_ptr<Client> current_client()
{
    std::lock_guard lock(g_hub_mutex);
    return g_client;
}

Guard init() { return init_with_endpoint(configured_endpoint()); }

Guard init_with_endpoint(std::string endpoint)
{
    endpoint = text::trim(endpoint);
    if (endpoint.empty())
        return {};
    (void)release_name();
    auto sender = SentrySender::create();
    if (!sender) {
        std::cerr << "Crash reporting is off: " << sender.error() << '\n';
        return {};
    }
    auto dsn = Dsn::parse(endpoint);
    if (!dsn) {
        std::cerr << "Crash reporting is off: the crash-report endpoint is not a valid DSN\n";
        return {};
    }
    auto client = std::make_shared<Client>(std::move(*dsn), std::move(*sender));
    {
        std::lock_guard lock(g_hub_mutex);
        g_client = client;
        if (!g_previous_terminate) {
            g_previous_terminate = std::set_terminate(flush_after_panic);
            install_fatal_signal_handlers();
        }
    }
    return { client };
}

void flush_after_panic()
{
    Event event;
    auto current = std::current_exception();
    std::string type = "std::terminate";
    if (current) {
        try {
            std::rethrow_exception(current);
        } catch (std::exception const& e) {
            type = "std::exception";
        } catch (...) {
            type = "unknown exception";
        }
    }
    event.exceptions.push_back(
        { type, foundation::text_utils::panic_payload_to_string(current, "terminate called without an exception") });
    std::terminate_handler previous = nullptr;
    std::shared_ptr<Client> client;
    {
        std::lock_guard lock(g_hub_mutex);
        previous = g_previous_terminate;
        client = g_client;
    }
    if (client && !g_fatal_reported.exchange(true)) {
        client->capture(std::move(event));
        client->flush(PANIC_FLUSH_TIMEOUT);
    }
    if (previous)
        previous();
    std::abort();
}

}
