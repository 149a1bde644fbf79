#include "integrations/http/ui_http_client.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using integrations::QuillmereHttpClient;

// A small HTTP/1.1 server on the loopback interface with canned answers by path.
class TestServer {
public:
    using Handler = std::function<std::string(std::string const& path, std::string const& head)>;

    explicit TestServer(Handler handler)
        : m_handler(std::move(handler))
    {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        socklen_t length = sizeof address;
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        listen(m_listener, 16);
        m_accepting = std::thread([this] { accept_loop(); });
    }

    ~TestServer()
    {
        m_stop = true;
        m_accepting.join();
        std::lock_guard lock(m_lock);
        for (auto& t : m_connections)
            t.join();
        close(m_listener);
    }

    std::string url(std::string const& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    int busy_peak() const { return m_busy_peak; }

private:
    void accept_loop()
    {
        while (!m_stop) {
            pollfd p { m_listener, POLLIN, 0 };
            if (poll(&p, 1, 20) <= 0)
                continue;
            int fd = accept(m_listener, nullptr, nullptr);
            if (fd < 0)
                continue;
            std::lock_guard lock(m_lock);
            m_connections.emplace_back([this, fd] { serve(fd); });
        }
    }

    void serve(int fd)
    {
        int const now = ++m_busy;
        for (int peak = m_busy_peak; now > peak && !m_busy_peak.compare_exchange_weak(peak, now);) { }
        std::string head;
        char buffer[4096];
        while (head.find("\r\n\r\n") == std::string::npos) {
            pollfd p { fd, POLLIN, 0 };
            if (m_stop || poll(&p, 1, 20) < 0)
                break;
            if (!(p.revents & POLLIN))
                continue;
            ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            head.append(buffer, size_t(n));
        }
        auto const start = head.find(' ') + 1;
        std::string const path = head.substr(start, head.find(' ', start) - start);
        std::string answer = m_handler(path, head);
        if (answer.empty()) { // never answers: hold the connection until the server stops
            while (!m_stop)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } else {
            for (size_t sent = 0; sent < answer.size();) {
                ssize_t n = send(fd, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += size_t(n);
            }
        }
        --m_busy;
        close(fd);
    }

    Handler m_handler;
    int m_listener = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop { false };
    std::atomic<int> m_busy { 0 };
    std::atomic<int> m_busy_peak { 0 };
    std::thread m_accepting;
    std::mutex m_lock; // guards m_connections
    std::vector<std::thread> m_connections;
};

std::string response(int status, std::string const& body, std::string const& extra = {})
{
    return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size())
        + "\r\nConnection: close\r\n" + extra + "\r\n" + body;
}

std::string answer(std::string const& path, std::string const& head)
{
    if (path == "/ok")
        return response(200, "hello");
    if (path == "/empty")
        return response(200, "");
    if (path == "/agent") {
        auto const at = head.find("User-Agent: ") + 12;
        return response(200, head.substr(at, head.find("\r\n", at) - at));
    }
    if (path.starts_with("/size/"))
        return response(200, std::string(std::stoul(path.substr(6)), 'x'));
    if (path.starts_with("/redirect/")) {
        int const left = std::stoi(path.substr(10));
        return left == 0 ? response(200, "end") : response(301, "", "Location: /redirect/" + std::to_string(left - 1) + "\r\n");
    }
    if (path == "/hang")
        return {};
    if (path == "/slow") {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return response(200, "slow");
    }
    return response(404, "not here");
}

TEST(UiHttpClient, TheUserAgentNamesVersionSystemAndProcessor)
{
    EXPECT_EQ(integrations::ui_user_agent("1.1.1"), "Quillmere/1.1.1 (linux; x86_64)");
    TestServer server(answer);
    QuillmereHttpClient const client(integrations::ui_user_agent("1.1.1"));
    auto got = client.get(server.url("/agent"), true);
    ASSERT_TRUE(got.has_value()) << got.error().display_text();
    EXPECT_EQ(got->body, "Quillmere/1.1.1 (linux; x86_64)");
}

TEST(UiHttpClient, AnswersAndFailures)
{
    TestServer server(answer);
    QuillmereHttpClient const client("test");
    auto ok = client.get(server.url("/ok"), true);
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(ok->status, 200);
    EXPECT_EQ(ok->body, "hello");
    auto empty = client.get(server.url("/empty"), true);
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(empty->status, 200);
    EXPECT_TRUE(empty->body.empty());
    auto missing = client.get(server.url("/missing"), true);
    ASSERT_FALSE(missing.has_value());
    EXPECT_NE(missing.error().display_text().find("404"), std::string::npos) << missing.error().display_text();
    // Only web addresses are fetched.
    for (std::string url : { "file:///etc/hostname", "ftp://127.0.0.1/x", "not a url" })
        EXPECT_FALSE(client.get(url, true).has_value()) << url;
}

TEST(UiHttpClient, TheBodyLimitIsExact)
{
    TestServer server(answer);
    QuillmereHttpClient const client("test", { std::chrono::milliseconds(15'000), 5, 1024 });
    auto at_limit = client.get(server.url("/size/1024"), true);
    ASSERT_TRUE(at_limit.has_value());
    EXPECT_EQ(at_limit->body.size(), 1024u);
    auto over = client.get(server.url("/size/1025"), true);
    ASSERT_FALSE(over.has_value());
    EXPECT_EQ(over.error().display_text(), "response body exceeds the 1024 byte limit: " + server.url("/size/1025"));
    EXPECT_EQ(integrations::UiHttpLimits {}.max_body_bytes, 16'777'216u);
}

TEST(UiHttpClient, RedirectsAreFollowedOnlyWhenAsked)
{
    TestServer server(answer);
    QuillmereHttpClient const client("test");
    auto followed = client.get(server.url("/redirect/5"), true);
    ASSERT_TRUE(followed.has_value());
    EXPECT_EQ(followed->body, "end");
    EXPECT_FALSE(client.get(server.url("/redirect/6"), true).has_value());
    auto kept = client.get(server.url("/redirect/1"), false);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->status, 301);
}

TEST(UiHttpClient, AServerThatNeverAnswersTimesOut)
{
    TestServer server(answer);
    QuillmereHttpClient const client("test", { std::chrono::milliseconds(300), 5, 1024 });
    auto hung = client.get(server.url("/hang"), true);
    ASSERT_FALSE(hung.has_value());
    EXPECT_EQ(integrations::UiHttpLimits {}.timeout, std::chrono::seconds(15));
}

TEST(UiHttpClient, RequestsRunInParallel)
{
    TestServer server(answer);
    QuillmereHttpClient const client("test");
    std::vector<std::thread> requests;
    for (int i = 0; i < 3; ++i)
        requests.emplace_back([&] { EXPECT_TRUE(client.get(server.url("/slow"), true).has_value()); });
    for (auto& t : requests)
        t.join();
    EXPECT_GE(server.busy_peak(), 2);
}

}
