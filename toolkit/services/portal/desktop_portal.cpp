#include "toolkit/services/portal/desktop_portal.h"

#include "foundation/process/output_text.h"
#include "foundation/process/unique_fd.h"

#include <sdbus-c++/sdbus-c++.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <random>

namespace toolkit::portal {

namespace {

constexpr char const* portal_name = "org.freedesktop.portal.Desktop";
constexpr char const* portal_path = "/org/freedesktop/portal/desktop";
constexpr char const* file_chooser_interface = "org.freedesktop.portal.FileChooser";
constexpr char const* open_uri_interface = "org.freedesktop.portal.OpenURI";
constexpr char const* request_interface = "org.freedesktop.portal.Request";

using Options = std::map<std::string, sdbus::Variant>;

PortalFailure unreachable(std::string message) { return { PortalFailureKind::Unreachable, std::move(message) }; }
PortalFailure failed(std::string message) { return { PortalFailureKind::Failed, std::move(message) }; }

// D-Bus strings must be UTF-8; texts that are not are shown with replacement characters.
std::string dbus_text(std::string_view text) { return foundation::process::output_text::bytes_to_text_lossy(text); }

// Errors that mean nobody answered for the portal, so a fallback may run.
bool is_absent_portal_error(std::string const& name)
{
    static constexpr std::string_view absent[] = {
        "org.freedesktop.DBus.Error.ServiceUnknown",
        "org.freedesktop.DBus.Error.NameHasNoOwner",
        "org.freedesktop.DBus.Error.NoReply",
        "org.freedesktop.DBus.Error.Timeout",
        "org.freedesktop.DBus.Error.TimedOut",
        "org.freedesktop.DBus.Error.NoServer",
        "org.freedesktop.DBus.Error.Disconnected",
        "org.freedesktop.DBus.Error.UnknownMethod",
        "org.freedesktop.DBus.Error.UnknownInterface",
        "org.freedesktop.DBus.Error.UnknownObject",
    };
    for (auto entry : absent) {
        if (name == entry)
            return true;
    }
    return name.starts_with("org.freedesktop.DBus.Error.Spawn.") || name.starts_with("System.Error.");
}

PortalFailure failure_of(sdbus::Error const& error)
{
    auto text = error.getMessage().empty() ? error.getName() : error.getMessage();
    if (is_absent_portal_error(error.getName()))
        return unreachable("The desktop portal is not available: " + text);
    return failed("The desktop portal refused the request: " + text);
}

PortalResult<std::unique_ptr<sdbus::IConnection>> connect(PortalSettings const& settings)
{
    try {
        if (settings.bus_address)
            return sdbus::createSessionBusConnectionWithAddress(*settings.bus_address);
        return sdbus::createSessionBusConnection();
    } catch (sdbus::Error const& error) {
        return std::unexpected(unreachable("No session bus: " + error.getMessage()));
    }
}

// A token unique to this process's requests; only [A-Za-z0-9_] may appear in it.
std::string handle_token()
{
    static std::atomic<uint64_t> counter { 0 };
    static uint32_t const salt = std::random_device {}();
    return "quillmere_" + std::to_string(salt) + "_" + std::to_string(++counter);
}

// Where the portal puts the request object: its path is known before the call,
// so the Response cannot be missed between the reply and the subscription.
std::string request_path(std::string const& unique_name, std::string const& token)
{
    std::string sender = unique_name.starts_with(':') ? unique_name.substr(1) : unique_name;
    for (char& c : sender) {
        if (c == '.')
            c = '_';
    }
    return std::string(portal_path) + "/request/" + sender + "/" + token;
}

std::string response_rule(std::string const& path)
{
    return "type='signal',interface='" + std::string(request_interface) + "',member='Response',path='" + path + "'";
}

std::string owner_rule()
{
    return "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',member='NameOwnerChanged',arg0='"
        + std::string(portal_name) + "'";
}

// One request: its subscriptions come first, then the call, then the wait.
class PortalRequest {
public:
    PortalRequest(sdbus::IConnection& connection, PortalSettings const& settings)
        : m_connection(connection)
        , m_settings(settings)
        , m_token(handle_token())
    {
    }

    std::string const& token() const { return m_token; }

    // Subscribes to the Response at the expected path and to the portal's
    // disappearance; must run before the call.
    void subscribe()
    {
        m_owner_slot = m_connection.addMatch(owner_rule(), [this](sdbus::Message& message) {
            try {
                std::string name, old_owner, new_owner;
                message >> name >> old_owner >> new_owner;
                // The owner that took the request left (or was replaced): nobody will answer.
                if (!old_owner.empty() && (m_portal_owner.empty() || old_owner == m_portal_owner))
                    m_portal_gone = true;
            } catch (sdbus::Error const&) {
            }
        });
        listen_at(request_path(m_connection.getUniqueName(), m_token));
    }

    // Calls the method; the reply is the request's object path.
    PortalResult<void> call(sdbus::MethodCall const& call, sdbus::IProxy& proxy)
    {
        try {
            auto reply = proxy.callMethod(call, std::chrono::duration_cast<std::chrono::microseconds>(m_settings.call_timeout));
            sdbus::ObjectPath handle;
            reply >> handle;
            m_portal_owner = reply.getSender();
            // Portals older than the handle_token convention pick their own path.
            if (handle != m_listened_path)
                listen_at(handle);
            return {};
        } catch (sdbus::Error const& error) {
            return std::unexpected(failure_of(error));
        }
    }

    PortalResult<FileChooserResponse> wait_for_response()
    {
        try {
            while (!m_response && !m_portal_gone) {
                while (!m_response && !m_portal_gone && m_connection.processPendingRequest()) { }
                if (m_response || m_portal_gone)
                    break;
                auto poll_data = m_connection.getEventLoopPollData();
                pollfd fd { poll_data.fd, poll_data.events, 0 };
                if (::poll(&fd, 1, 500) < 0 && errno != EINTR)
                    return std::unexpected(failed(std::string("Waiting for the desktop portal failed: ") + std::strerror(errno)));
            }
        } catch (sdbus::Error const& error) {
            return std::unexpected(failed("The desktop portal connection broke: " + error.getMessage()));
        }
        if (!m_response)
            return std::unexpected(failed("The desktop portal stopped before answering"));
        return std::move(*m_response);
    }

private:
    void listen_at(std::string const& path)
    {
        m_listened_path = path;
        m_response_slot = m_connection.addMatch(response_rule(path), [this](sdbus::Message& message) {
            // Only the portal that took the request may answer it.
            if (!m_portal_owner.empty() && message.getSender() != m_portal_owner)
                return;
            try {
                uint32_t code = 2;
                Options results;
                message >> code >> results;
                FileChooserResponse response { code, {} };
                if (auto it = results.find("uris"); it != results.end() && it->second.containsValueOfType<std::vector<std::string>>())
                    response.uris = it->second.get<std::vector<std::string>>();
                m_response = std::move(response);
            } catch (sdbus::Error const&) {
                m_response = FileChooserResponse { 2, {} };
            }
        });
    }

    sdbus::IConnection& m_connection;
    PortalSettings const& m_settings;
    std::string m_token;
    std::string m_listened_path;
    std::string m_portal_owner;
    sdbus::Slot m_owner_slot;
    sdbus::Slot m_response_slot;
    std::optional<FileChooserResponse> m_response;
    bool m_portal_gone = false;
};

std::vector<uint8_t> nul_terminated_bytes(std::filesystem::path const& path)
{
    auto const& native = path.native();
    std::vector<uint8_t> bytes(native.begin(), native.end());
    bytes.push_back(0);
    return bytes;
}

// An OpenURI method: (parent window, the target `append_target` writes, options).
// It succeeds once the portal accepted the request; the user's later choice of
// application is not waited for.
template<typename AppendTarget>
PortalResult<void> call_open_uri(PortalSettings const& settings, char const* method, AppendTarget const& append_target)
{
    auto connection = connect(settings);
    if (!connection)
        return std::unexpected(connection.error());
    try {
        auto proxy = sdbus::createProxy(**connection, portal_name, portal_path);
        PortalRequest portal_request(**connection, settings);
        Options options;
        options["handle_token"] = sdbus::Variant(portal_request.token());
        auto call = proxy->createMethodCall(open_uri_interface, method);
        call << std::string();
        append_target(call);
        call << options;
        return portal_request.call(call, *proxy);
    } catch (sdbus::Error const& error) {
        return std::unexpected(failure_of(error));
    }
}

}

PortalResult<FileChooserResponse> choose_files(PortalSettings const& settings, FileChooserRequest const& request)
{
    auto connection = connect(settings);
    if (!connection)
        return std::unexpected(connection.error());
    try {
        auto proxy = sdbus::createProxy(**connection, portal_name, portal_path);
        PortalRequest portal_request(**connection, settings);
        portal_request.subscribe();

        Options options;
        options["handle_token"] = sdbus::Variant(portal_request.token());
        options["modal"] = sdbus::Variant(true);
        if (request.accept_label)
            options["accept_label"] = sdbus::Variant(dbus_text(*request.accept_label));
        if (!request.save) {
            options["directory"] = sdbus::Variant(request.directory);
            options["multiple"] = sdbus::Variant(request.multiple);
        }
        if (request.current_name)
            options["current_name"] = sdbus::Variant(dbus_text(*request.current_name));
        if (!request.current_folder.empty())
            options["current_folder"] = sdbus::Variant(nul_terminated_bytes(request.current_folder));

        auto call = proxy->createMethodCall(file_chooser_interface, request.save ? "SaveFile" : "OpenFile");
        call << std::string() << dbus_text(request.title) << options;
        if (auto called = portal_request.call(call, *proxy); !called)
            return std::unexpected(called.error());
        return portal_request.wait_for_response();
    } catch (sdbus::Error const& error) {
        return std::unexpected(failure_of(error));
    }
}

PortalResult<void> open_uri(PortalSettings const& settings, std::string const& uri)
{
    return call_open_uri(settings, "OpenURI", [&](sdbus::MethodCall& call) { call << dbus_text(uri); });
}

PortalResult<void> open_folder(PortalSettings const& settings, std::filesystem::path const& folder)
{
    foundation::process::UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd)
        return std::unexpected(failed("Cannot open the folder: " + std::string(std::strerror(errno))));
    // The portal refuses file URIs; a local folder goes by descriptor.
    return call_open_uri(settings, "OpenFile", [&](sdbus::MethodCall& call) { call << sdbus::UnixFd(fd.get()); });
}

}
