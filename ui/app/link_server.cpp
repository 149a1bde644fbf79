#include "ui/app/link_server.h"

#include "foundation/error/error.h"
#include "state/session/dirs.h"
#include "ui/app/open_window.h"
#include "ui/app/routing.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <mutex>
#include <system_error>
#include <thread>

namespace ui::app {

using namespace toolkit;
namespace fs = std::filesystem;

namespace {

constexpr size_t max_line = 8 * 1024 * 1024;
constexpr auto reply_wait = std::chrono::seconds(8);

// The UI thread as the listener reaches it; cleared when the application quits.
struct UiGate {
    std::mutex lock;
    App* app = nullptr;
};

// Kept by the application for as long as it runs.
struct LinkServer {
    std::shared_ptr<UiGate> gate;
    std::shared_ptr<Subscription> quit_hook;
};

nlohmann::json error_reply(std::string message, char const* kind = "other")
{
    nlohmann::json reply = nlohmann::json::object();
    reply["reply"] = "error";
    reply["message"] = std::move(message);
    reply["kind"] = kind;
    return reply;
}

// Object keys are written in insertion order for replies ("reply" first).
std::string reply_line(nlohmann::json const& reply)
{
    nlohmann::ordered_json ordered = nlohmann::ordered_json::object();
    ordered["reply"] = reply.at("reply");
    for (auto const& [key, value] : reply.items())
        if (key != "reply")
            ordered[key] = value;
    return ordered.dump() + "\n";
}

struct Socket {
    int fd = -1;
    explicit Socket(int f)
        : fd(f)
    {
    }
    ~Socket()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Socket(Socket&& other) noexcept
        : fd(std::exchange(other.fd, -1))
    {
    }
    Socket(Socket const&) = delete;
    Socket& operator=(Socket const&) = delete;
    int release() { return std::exchange(fd, -1); }
};

std::optional<sockaddr_un> address_of(fs::path const& path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    auto const& text = path.native();
    if (text.size() >= sizeof(address.sun_path))
        return std::nullopt;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return address;
}

std::error_code last_error() { return { errno, std::system_category() }; }

// A Unix stream socket with its address at `path`.
std::expected<std::pair<Socket, sockaddr_un>, std::error_code> unix_socket_at(fs::path const& path)
{
    auto address = address_of(path);
    if (!address)
        return std::unexpected(std::make_error_code(std::errc::filename_too_long));
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return std::unexpected(last_error());
    return std::pair<Socket, sockaddr_un>(Socket(fd), *address);
}

std::expected<int, std::error_code> bind_listener(fs::path const& path)
{
    auto [socket, address] = TRY(unix_socket_at(path));
    if (::bind(socket.fd, reinterpret_cast<sockaddr const*>(&address), sizeof(address)) != 0 || ::listen(socket.fd, 16) != 0)
        return std::unexpected(last_error());
    return socket.release();
}

std::expected<int, std::error_code> connect_to(fs::path const& path)
{
    auto [socket, address] = TRY(unix_socket_at(path));
    if (::connect(socket.fd, reinterpret_cast<sockaddr const*>(&address), sizeof(address)) != 0)
        return std::unexpected(last_error());
    return socket.release();
}

bool write_all(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(size_t(n));
    }
    return true;
}

// One line, without its line feed; none when the peer closed before one or it is too long.
std::optional<std::string> read_line(int fd, bool& too_long)
{
    std::string line;
    char buffer[4096];
    for (;;) {
        ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return line.empty() ? std::nullopt : std::optional(line);
        line.append(buffer, size_t(n));
        if (auto end = line.find('\n'); end != std::string::npos) {
            line.resize(end);
            return line;
        }
        if (line.size() > max_line) {
            too_long = true;
            return std::nullopt;
        }
    }
}

void serve_connection(int fd, std::shared_ptr<UiGate> gate)
{
    Socket connection(fd);
    bool too_long = false;
    auto line = read_line(fd, too_long);
    if (!line) {
        if (too_long)
            (void)write_all(fd, reply_line(error_reply("the line is too long")));
        return;
    }
    while (!line->empty() && std::isspace(static_cast<unsigned char>(line->back())))
        line->pop_back();
    nlohmann::json request;
    try {
        request = nlohmann::json::parse(*line);
    } catch (nlohmann::json::exception const& error) {
        (void)write_all(fd, reply_line(error_reply(std::string("bad request: ") + error.what())));
        return;
    }
    auto promise = std::make_shared<std::promise<nlohmann::json>>();
    auto answer = promise->get_future();
    {
        std::lock_guard guard(gate->lock);
        if (!gate->app)
            return;
        App* app = gate->app;
        app->foreground_executor().post([app, promise, request = std::move(request)] {
            App::UpdateScope update(*app);
            promise->set_value(answer_in_app(*app, request));
        });
    }
    nlohmann::json reply = error_reply("Quillmere did not answer in time");
    if (answer.wait_for(reply_wait) == std::future_status::ready) {
        try {
            reply = answer.get();
        } catch (std::future_error const&) {
            // The application quit before it answered.
        }
    }
    (void)write_all(fd, reply_line(reply));
}

void listen_loop(int listener, std::shared_ptr<UiGate> gate)
{
    for (;;) {
        int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        std::thread(serve_connection, fd, gate).detach();
    }
}

void report(std::string const& text) { std::fprintf(stderr, "Quillmere: not listening for linked apps: %s\n", text.c_str()); }

}

fs::path link_socket_path_in(fs::path const& data_dir)
{
    fs::path path = data_dir / "ipc.sock";
    if (path.native().size() < 101)
        return path;
    char const* tmp = std::getenv("TMPDIR");
    char const* user = std::getenv("USER");
    return fs::path(tmp && *tmp ? tmp : "/tmp") / (std::string("quillmere-") + (user ? user : "user") + ".sock");
}

std::optional<fs::path> link_socket_path()
{
    auto data = state::dirs::app_data_dir();
    if (!data)
        return std::nullopt;
    return link_socket_path_in(*data);
}

void start_link_server(App& app)
{
    if (state::dirs::running_under_test_harness())
        return;
    auto data = state::dirs::app_data_dir();
    if (!data)
        return;
    std::error_code ec;
    fs::create_directories(*data, ec);
    if (ec)
        return report(ec.message());
    fs::path path = link_socket_path_in(*data);
    auto bound = bind_listener(path);
    if (!bound && bound.error() == std::errc::address_in_use) {
        if (auto probe = connect_to(path)) {
            // A running copy answers on it: it stays theirs.
            ::close(*probe);
            return report(bound.error().message());
        }
        // Nobody answers: a copy that is gone left it behind.
        if (!fs::remove(path, ec) && ec)
            return report(ec.message());
        bound = bind_listener(path);
    }
    if (!bound)
        return report(bound.error().message());
    auto gate = std::make_shared<UiGate>();
    gate->app = &app;
    try {
        std::thread listener(listen_loop, *bound, gate);
        pthread_setname_np(listener.native_handle(), "quillmere-link");
        listener.detach();
    } catch (std::system_error const& error) {
        ::close(*bound);
        return report(error.what());
    }
    auto hook = std::make_shared<Subscription>(app.on_quit([gate, path](App&) {
        {
            std::lock_guard guard(gate->lock);
            gate->app = nullptr;
        }
        std::error_code ignored;
        fs::remove(path, ignored);
    }));
    app.global<LinkServer>() = LinkServer { gate, hook };
}

nlohmann::json answer_in_app(App& app, nlohmann::json const& request)
{
    nlohmann::json ok = { { "reply", "ok" } };
    if (!request.is_object() || !request.contains("request") || !request["request"].is_string())
        return error_reply("bad request: a request is an object with a \"request\" member");
    std::string kind = request["request"];
    auto backend = app.global<AppBackend>().backend;
    if (kind == "show") {
        open_or_focus_main_window(app, backend);
        return ok;
    }
    if (kind == "open_repository") {
        if (!request.contains("path") || !request["path"].is_string())
            return error_reply("bad request: missing field `path`");
        fs::path path = request["path"].get<std::string>();
        std::error_code ec;
        if (!fs::is_directory(path, ec))
            return error_reply("that folder is not there", "not_found");
        if (!backend)
            return error_reply("Quillmere is not ready for windows yet", "refused");
        open_repository_in_existing_or_new_window(app, backend, fs::canonical(path, ec));
        return ok;
    }
    // FIXME: pairing and the requests of paired apps come with the link protocol.
    return error_reply("this build of Quillmere does not answer \"" + kind + "\" yet");
}

bool running_copy_listens()
{
    auto socket_path = link_socket_path();
    if (!socket_path)
        return false;
    auto connected = connect_to(*socket_path);
    if (!connected)
        return false;
    ::close(*connected);
    return true;
}

HandOff hand_off_to_running_copy(std::optional<fs::path> const& path)
{
    auto socket_path = link_socket_path();
    if (!socket_path)
        return HandOff::NoRunningCopy;
    auto connected = connect_to(*socket_path);
    if (!connected)
        return HandOff::NoRunningCopy;
    Socket socket(*connected);
    nlohmann::json request = { { "request", "show" } };
    if (path) {
        std::error_code ec;
        auto absolute = fs::absolute(*path, ec);
        request = { { "request", "open_repository" }, { "path", (ec ? *path : absolute).string() } };
    }
    if (!write_all(socket.fd, request.dump() + "\n"))
        return HandOff::NoRunningCopy;
    bool too_long = false;
    auto line = read_line(socket.fd, too_long);
    if (!line)
        return HandOff::NoRunningCopy;
    try {
        auto reply = nlohmann::json::parse(*line);
        if (reply.value("reply", "") == "ok")
            return HandOff::Handed;
        std::fprintf(stderr, "Quillmere: the running copy refused: %s\n", reply.value("message", line->c_str()).c_str());
        return HandOff::Refused;
    } catch (nlohmann::json::exception const&) {
        return HandOff::NoRunningCopy;
    }
}

}
