#include "app/crash/sentry_sender.h"

#include <curl/curl.h>

namespace app::crash_reporting {

namespace {

size_t discard_body(char*, size_t size, size_t count, void*) { return size * count; }

void post(Envelope const& envelope)
{
    CURL* curl = curl_easy_init();
    if (!curl)
        return;
    curl_slist* headers = nullptr;
    for (auto const& header : envelope.headers)
        headers = curl_slist_append(headers, header.c_str());
    curl_easy_setopt(curl, CURLOPT_URL, envelope.url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, envelope.body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(envelope.body.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard_body);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    // Reports go to the configured endpoint only, never through a redirect.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_perform(curl); // failures are the service's concern, never the program's
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
}

}

std::expected<std::shared_ptr<SentrySender>, std::string> SentrySender::create()
{
    if (auto code = curl_global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK)
        return std::unexpected(std::string(curl_easy_strerror(code)));
    CURL* probe = curl_easy_init();
    if (!probe)
        return std::unexpected(std::string("the HTTP client could not be created"));
    curl_easy_cleanup(probe);
    std::shared_ptr<SentrySender> sender(new SentrySender());
    sender->m_thread = std::thread([raw = sender.get()] { raw->run(); });
    return sender;
}

SentrySender::~SentrySender()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void SentrySender::send(Envelope envelope)
{
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(envelope));
    }
    m_wake.notify_one();
}

bool SentrySender::flush(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    return m_drained.wait_for(lock, timeout, [this] { return m_queue.empty() && m_in_flight == 0; });
}

void SentrySender::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        if (m_queue.empty() && m_stop)
            return;
        Envelope next = std::move(m_queue.front());
        m_queue.pop_front();
        ++m_in_flight;
        lock.unlock();
        post(next);
        lock.lock();
        --m_in_flight;
        if (m_queue.empty())
            m_drained.notify_all();
    }
}

}
