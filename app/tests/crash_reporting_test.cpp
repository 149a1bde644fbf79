#include "app/crash/crash_reporting.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace app::crash_reporting;

namespace {

// Accepts one HTTP request on 127.0.0.1 and keeps it.
class OneRequestServer {
public:
    OneRequestServer()
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(m_listen, 1);
        socklen_t len = sizeof addr;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~OneRequestServer()
    {
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_listen);
    }
    int port() const { return m_port; }
    std::string request()
    {
        m_thread.join();
        return m_request;
    }

private:
    void serve()
    {
        int fd = ::accept(m_listen, nullptr, nullptr);
        char buffer[8192];
        for (;;) {
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            m_request.append(buffer, static_cast<size_t>(n));
            auto header_end = m_request.find("\r\n\r\n");
            if (header_end == std::string::npos)
                continue;
            auto at = m_request.find("Content-Length: ");
            size_t length = at == std::string::npos ? 0 : std::stoul(m_request.substr(at + 16));
            if (m_request.size() >= header_end + 4 + length)
                break;
        }
        std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        (void)::write(fd, reply.data(), reply.size());
        ::close(fd);
    }

    int m_listen = -1;
    int m_port = 0;
    std::thread m_thread;
    std::string m_request;
};

}

TEST(CrashReporting, EndpointParsing)
{
    auto dsn = Dsn::parse("https://0123456789abcdef0123456789abcdef@o1.ingest.example.io/4507");
    ASSERT_TRUE(dsn);
    EXPECT_EQ(dsn->store_url(), "https://o1.ingest.example.io/api/4507/store/");
    EXPECT_EQ(dsn->auth_header(),
        "X-Sentry-Auth: Sentry sentry_version=7, sentry_key=0123456789abcdef0123456789abcdef, sentry_client=quillmere/1.1.1");
    EXPECT_FALSE(Dsn::parse("not a dsn"));
    EXPECT_FALSE(Dsn::parse("https://host/1"));
    EXPECT_FALSE(Dsn::parse("ftp://k@host/1"));
}

TEST(CrashReporting, FilterDropsEventsWhenAnyExceptionIsTheUnwindPanic)
{
    Event plain;
    plain.exceptions = { { "std::exception", "boom" } };
    EXPECT_TRUE(before_send(plain));
    Event mixed;
    mixed.exceptions = { { "a", "fine" }, { "b", "panic in a function that cannot unwind" } };
    EXPECT_FALSE(before_send(mixed));
    EXPECT_TRUE(before_send(Event {}));
    EXPECT_EQ(release_name(), "quillmere@1.1.1");
}

TEST(CrashReporting, EventsCarryNoHomeDirectoryOrEnvironment)
{
    setenv("HOME", "/home/somebody", 1);
    Event event;
    event.exceptions = { { "std::exception", "Failed to read /home/somebody/work/repo/file" } };
    auto body = nlohmann::json::parse(event_json(event, "00ff"));
    EXPECT_EQ(body["exception"]["values"][0]["value"], "Failed to read ~/work/repo/file");
    EXPECT_EQ(body["release"], "quillmere@1.1.1");
    EXPECT_EQ(body["environment"], "development");
    EXPECT_FALSE(body.contains("server_name"));
    EXPECT_FALSE(body.contains("user"));
    EXPECT_FALSE(body.contains("extra"));
}

TEST(CrashReporting, CapturedEventReachesTheEndpointBeforeFlushReturns)
{
    OneRequestServer server;
    auto guard = init_with_endpoint("  http://abcdef@127.0.0.1:" + std::to_string(server.port()) + "/42\n");
    ASSERT_TRUE(guard.client);
    Event event;
    event.exceptions = { { "std::runtime_error", "it broke" } };
    guard.client->capture(event);
    EXPECT_TRUE(guard.client->flush(std::chrono::seconds(10)));
    auto request = server.request();
    EXPECT_TRUE(request.starts_with("POST /api/42/store/ HTTP/1.1\r\n")) << request;
    EXPECT_NE(request.find("sentry_key=abcdef"), std::string::npos);
    EXPECT_NE(request.find("\"value\":\"it broke\""), std::string::npos) << request;
}

TEST(CrashReporting, EmptyEndpointTurnsReportingOff)
{
    EXPECT_FALSE(init_with_endpoint(" \n").client);
}

TEST(CrashReportingDeathTest, AFatalSignalIsReportedBeforeTheProcessEnds)
{
    OneRequestServer server;
    auto endpoint = "http://abcdef@127.0.0.1:" + std::to_string(server.port()) + "/7";
    EXPECT_EXIT(
        {
            auto guard = init_with_endpoint(endpoint);
            if (!guard.client)
                std::exit(3);
            std::raise(SIGSEGV);
        },
        testing::KilledBySignal(SIGSEGV), "");
    auto request = server.request();
    EXPECT_TRUE(request.starts_with("POST /api/7/store/ HTTP/1.1\r\n")) << request;
    EXPECT_NE(request.find("fatal signal 11 (SIGSEGV)"), std::string::npos) << request;
}
