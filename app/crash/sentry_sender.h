#pragma once

// The HTTP client of crash reporting: posts finished event bodies from a
// background thread of its own. The only place in app/ that speaks HTTP.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <expected>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace app::crash_reporting {

/// One request to send: where, with which headers, what.
struct Envelope {
    std::string url;
    std::vector<std::string> headers;
    std::string body;
};

/// Sends envelopes in order on its own thread; lives for the rest of the process.
class SentrySender {
public:
    /// Builds the HTTPS client; the client library's error text when it cannot.
    static std::expected<std::shared_ptr<SentrySender>, std::string> create();
    ~SentrySender();

    /// Queues one envelope; never blocks on the network.
    void send(Envelope envelope);
    /// Waits until everything queued is sent or `timeout` has passed; true when the queue ran dry.
    bool flush(std::chrono::milliseconds timeout);

private:
    SentrySender() = default;
    void run();

    std::mutex m_mutex; // guards the queue, the in-flight count and m_stop
    std::condition_variable m_wake;
    std::condition_variable m_drained;
    std::deque<Envelope> m_queue;
    size_t m_in_flight = 0;
    bool m_stop = false;
    std::thread m_thread;
};

}
