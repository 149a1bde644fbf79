#include "fake_desktop_portal.h"

#include <sdbus-c++/sdbus-c++.h>

#include <csignal>
#include <fstream>
#include <map>
#include <thread>
#include <unistd.h>

namespace toolkit::testing {

namespace {

constexpr char const* portal_name = "org.freedesktop.portal.Desktop";
constexpr char const* portal_path = "/org/freedesktop/portal/desktop";
constexpr char const* chooser_interface = "org.freedesktop.portal.FileChooser";
constexpr char const* open_uri_interface = "org.freedesktop.portal.OpenURI";
constexpr char const* request_interface = "org.freedesktop.portal.Request";

using Options = std::map<std::string, sdbus::Variant>;

template<typename T>
std::optional<T> option(Options const& options, char const* key)
{
    auto it = options.find(key);
    if (it == options.end() || !it->second.containsValueOfType<T>())
        return std::nullopt;
    return it->second.get<T>();
}

}

PrivateSessionBus::PrivateSessionBus()
{
    // No <servicedir>: nothing can be started on this bus, whatever is installed.
    auto config = m_dir / "bus.conf";
    std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig>\n"
                             "  <type>session</type>\n"
                             "  <listen>unix:path="
                          << (m_dir / "bus").native() << "</listen>\n"
                                                         "  <policy context=\"default\">\n"
                                                         "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                                                         "    <allow eavesdrop=\"true\"/>\n"
                                                         "    <allow own=\"*\"/>\n"
                                                         "  </policy>\n"
                                                         "</busconfig>\n";
    foundation::process::ProcessCommand command("dbus-daemon");
    command.arg_list({ "--nofork", "--print-address" }).arg("--config-file=" + config.native());
    auto child = foundation::process::spawn(command, { foundation::process::Stdio::Null, foundation::process::Stdio::Pipe, foundation::process::Stdio::Null });
    if (!child) {
        m_error = "dbus-daemon did not start: " + child.error().display_text();
        return;
    }
    m_daemon = std::move(*child);
    auto out = m_daemon.take_stdout();
    std::string line;
    char c;
    while (::read(out.get(), &c, 1) == 1 && c != '\n')
        line += c;
    if (line.empty())
        m_error = "dbus-daemon printed no address";
    m_address = line;
}

PrivateSessionBus::~PrivateSessionBus() { stop(); }

void PrivateSessionBus::stop()
{
    if (m_daemon.pid() > 0 && !m_daemon.exit_status()) {
        ::kill(m_daemon.pid(), SIGTERM);
        (void)m_daemon.wait();
    }
}

struct FakeDesktopPortal::Impl {
    std::unique_ptr<sdbus::IConnection> connection;
    std::unique_ptr<sdbus::IConnection> forger;
    std::unique_ptr<sdbus::IObject> portal;
    mutable std::mutex mutex;
    std::deque<PortalScript> scripts;
    std::vector<PortalCall> calls;
    std::vector<sdbus::Result<sdbus::ObjectPath>> unanswered;
    std::thread loop;

    PortalScript next_script()
    {
        std::lock_guard lock(mutex);
        if (scripts.empty())
            return { PortalBehaviour::Answer, 1, {} };
        auto script = scripts.front();
        scripts.pop_front();
        return script;
    }

    void record(PortalCall call)
    {
        std::lock_guard lock(mutex);
        calls.push_back(std::move(call));
    }

    std::string request_path(std::optional<std::string> const& token)
    {
        auto sender = portal->getCurrentlyProcessedMessage()->getSender();
        sender.erase(0, 1);
        for (char& c : sender) {
            if (c == '.')
                c = '_';
        }
        return std::string(portal_path) + "/request/" + sender + "/" + token.value_or("t");
    }

    static void emit_response(sdbus::IConnection& connection, std::string const& path, uint32_t code, std::vector<std::string> const& uris)
    {
        auto request = sdbus::createObject(connection, path);
        Options results;
        if (!uris.empty())
            results["uris"] = sdbus::Variant(uris);
        request->emitSignal("Response").onInterface(request_interface).withArguments(code, results);
    }

    void handle(sdbus::Result<sdbus::ObjectPath>&& result, PortalCall call, bool chooser)
    {
        auto path = request_path(call.handle_token);
        record(std::move(call));
        auto script = next_script();
        switch (script.behaviour) {
        case PortalBehaviour::Silent:
            unanswered.push_back(std::move(result));
            return;
        case PortalBehaviour::Refuse:
            result.returnError(sdbus::Error("org.freedesktop.portal.Error.NotAllowed", "Not allowed by the test"));
            return;
        case PortalBehaviour::AcceptOnly:
            result.returnResults(sdbus::ObjectPath(path));
            return;
        case PortalBehaviour::Vanish:
            result.returnResults(sdbus::ObjectPath(path));
            connection->releaseName(portal_name);
            return;
        case PortalBehaviour::ForgedFirst:
            result.returnResults(sdbus::ObjectPath(path));
            emit_response(*forger, path, 0, { "file:///etc/passwd" });
            // Lets the forged signal reach the client first.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            emit_response(*connection, path, script.code, script.uris);
            return;
        case PortalBehaviour::Answer:
            result.returnResults(sdbus::ObjectPath(path));
            // OpenURI requests are answered by the reply alone.
            if (chooser)
                emit_response(*connection, path, script.code, script.uris);
            return;
        }
    }
};

FakeDesktopPortal::FakeDesktopPortal(std::string const& address)
    : m_impl(std::make_unique<Impl>())
{
    auto& impl = *m_impl;
    impl.connection = sdbus::createSessionBusConnectionWithAddress(address);
    impl.forger = sdbus::createSessionBusConnectionWithAddress(address);
    impl.connection->requestName(portal_name);
    impl.portal = sdbus::createObject(*impl.connection, portal_path);

    auto chooser = [&impl](char const* method) {
        return [&impl, method](sdbus::Result<sdbus::ObjectPath>&& result, std::string, std::string title, Options options) {
            PortalCall call;
            call.method = method;
            call.title_or_uri = title;
            call.handle_token = option<std::string>(options, "handle_token");
            call.accept_label = option<std::string>(options, "accept_label");
            call.current_name = option<std::string>(options, "current_name");
            if (auto folder = option<std::vector<uint8_t>>(options, "current_folder")) {
                std::string bytes(folder->begin(), folder->end());
                if (!bytes.empty() && bytes.back() == '\0')
                    bytes.pop_back();
                else
                    bytes += "<no terminating NUL>";
                call.current_folder = bytes;
            }
            call.directory = option<bool>(options, "directory");
            call.multiple = option<bool>(options, "multiple");
            call.modal = option<bool>(options, "modal");
            impl.handle(std::move(result), std::move(call), true);
        };
    };
    impl.portal->registerMethod("OpenFile").onInterface(chooser_interface).implementedAs(chooser("OpenFile"));
    impl.portal->registerMethod("SaveFile").onInterface(chooser_interface).implementedAs(chooser("SaveFile"));
    impl.portal->registerMethod("OpenURI").onInterface(open_uri_interface).implementedAs(
        [&impl](sdbus::Result<sdbus::ObjectPath>&& result, std::string, std::string uri, Options options) {
            PortalCall call;
            call.method = "OpenURI";
            call.title_or_uri = uri;
            call.handle_token = option<std::string>(options, "handle_token");
            impl.handle(std::move(result), std::move(call), false);
        });
    impl.portal->registerMethod("OpenFile").onInterface(open_uri_interface).implementedAs(
        [&impl](sdbus::Result<sdbus::ObjectPath>&& result, std::string, sdbus::UnixFd fd, Options options) {
            PortalCall call;
            call.method = "OpenURI.OpenFile";
            std::error_code ec;
            call.fd_target = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd.get()), ec).native();
            call.handle_token = option<std::string>(options, "handle_token");
            impl.handle(std::move(result), std::move(call), false);
        });
    impl.portal->finishRegistration();
    // Our own loop thread: a bus that goes away ends the loop instead of the test run.
    impl.loop = std::thread([&impl] {
        try {
            impl.connection->enterEventLoop();
        } catch (sdbus::Error const&) {
        }
    });
}

FakeDesktopPortal::~FakeDesktopPortal()
{
    m_impl->connection->leaveEventLoop();
    m_impl->loop.join();
}

void FakeDesktopPortal::script(PortalScript script)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->scripts.push_back(std::move(script));
}

std::vector<PortalCall> FakeDesktopPortal::calls() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->calls;
}

}
