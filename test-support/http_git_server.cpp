#include "test-support/http_git_server.h"

#include "test-support/process.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sstream>

namespace test_support {

namespace {

std::string base64(std::string_view bytes)
{
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        uint32_t v = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8) | uint8_t(bytes[i + 2]);
        out += { alphabet[v >> 18], alphabet[(v >> 12) & 63], alphabet[(v >> 6) & 63], alphabet[v & 63] };
    }
    if (i + 1 == bytes.size()) {
        uint32_t v = uint8_t(bytes[i]) << 16;
        out += { alphabet[v >> 18], alphabet[(v >> 12) & 63], '=', '=' };
    } else if (i + 2 == bytes.size()) {
        uint32_t v = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8);
        out += { alphabet[v >> 18], alphabet[(v >> 12) & 63], alphabet[(v >> 6) & 63], '=' };
    }
    return out;
}

void send_all(int fd, std::string_view data)
{
    while (!data.empty()) {
        ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n <= 0)
            return;
        data.remove_prefix(static_cast<size_t>(n));
    }
}

std::string lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}

HttpGitServer::HttpGitServer(std::filesystem::path root, std::string user, std::string password)
    : m_root(std::move(root))
    , m_expected_authorization("Basic " + base64(user + ":" + password))
{
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(m_socket, 16);
    socklen_t length = sizeof address;
    ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

HttpGitServer::~HttpGitServer()
{
    m_stopping = true;
    m_thread.join();
    ::close(m_socket);
}

std::string HttpGitServer::url(std::string const& name) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + "/" + name;
}

void HttpGitServer::serve()
{
    while (!m_stopping) {
        pollfd waiting { m_socket, POLLIN, 0 };
        if (::poll(&waiting, 1, 50) <= 0)
            continue;
        int connection = ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        answer(connection);
        ::close(connection);
    }
}

void HttpGitServer::answer(int connection)
{
    std::string request;
    char buffer[65536];
    size_t header_end = std::string::npos;
    while (header_end == std::string::npos) {
        ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0)
            return;
        request.append(buffer, static_cast<size_t>(n));
        header_end = request.find("\r\n\r\n");
    }
    std::istringstream head(request.substr(0, header_end));
    std::string method, target, version, line;
    head >> method >> target >> version;
    std::getline(head, line);
    std::map<std::string, std::string> headers;
    while (std::getline(head, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        headers[lower(line.substr(0, colon))] = value;
    }
    std::string body = request.substr(header_end + 4);
    size_t length = headers.contains("content-length") ? std::stoul(headers["content-length"]) : 0;
    while (body.size() < length) {
        ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0)
            return;
        body.append(buffer, static_cast<size_t>(n));
    }
    if (headers["authorization"] != m_expected_authorization) {
        ++m_refused;
        send_all(connection, "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"test\"\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return;
    }
    auto query = target.find('?');
    std::map<std::string, std::string> env = {
        { "GIT_PROJECT_ROOT", m_root.string() },
        { "GIT_HTTP_EXPORT_ALL", "1" },
        { "REQUEST_METHOD", method },
        { "PATH_INFO", target.substr(0, query) },
        { "QUERY_STRING", query == std::string::npos ? "" : target.substr(query + 1) },
        { "CONTENT_TYPE", headers["content-type"] },
        { "CONTENT_LENGTH", std::to_string(body.size()) },
        { "HTTP_CONTENT_ENCODING", headers["content-encoding"] },
        { "GIT_PROTOCOL", headers["git-protocol"] },
        { "REMOTE_USER", "tester" },
        { "REMOTE_ADDR", "127.0.0.1" },
    };
    auto result = test_support::run_process({ "git", "http-backend" }, { .cwd = m_root, .env = env, .input = body });
    std::string out = result.out;
    size_t split = out.find("\r\n\r\n");
    size_t skip = 4;
    if (split == std::string::npos) {
        split = out.find("\n\n");
        skip = 2;
    }
    std::string cgi_headers = split == std::string::npos ? out : out.substr(0, split);
    std::string payload = split == std::string::npos ? std::string() : out.substr(split + skip);
    std::string status = "200 OK";
    std::string response_headers;
    std::istringstream lines(cgi_headers);
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (lower(line).starts_with("status:"))
            status = line.substr(line.find(':') + 2);
        else if (!line.empty())
            response_headers += line + "\r\n";
    }
    send_all(connection, "HTTP/1.1 " + status + "\r\n" + response_headers + "Content-Length: " + std::to_string(payload.size())
            + "\r\nConnection: close\r\n\r\n" + payload);
}

}
