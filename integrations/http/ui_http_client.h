#pragma once

// The blocking HTTP client behind the interface's fetches of resources named
// by URL (pictures given by an address, above all). Each request is one GET
// with the program's user agent, a 15 second limit end to end, at most five
// redirects and a body of at most 16 MiB held in memory. Callers run it off
// the UI thread. Requests of one client share its connections.

#include "foundation/error/error.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace integrations {

struct HttpResponse {
    std::string body;
    uint16_t status = 0;
};

struct UiHttpLimits {
    std::chrono::milliseconds timeout { 15'000 };
    long max_redirects = 5;
    size_t max_body_bytes = 16 * 1024 * 1024;
};

/// "Quillmere/{version} (linux; x86_64)", with the operating system and processor this build runs on.
std::string ui_user_agent(std::string_view version);

class QuillmereHttpClient {
public:
    explicit QuillmereHttpClient(std::string user_agent, UiHttpLimits limits = {});
    ~QuillmereHttpClient();
    QuillmereHttpClient(QuillmereHttpClient const&) = delete;
    QuillmereHttpClient& operator=(QuillmereHttpClient const&) = delete;

    /// Fetches `url` (http or https only). Statuses 400 to 599, a body over the
    /// limit, and every transfer failure are errors; without `follow_redirects`
    /// a redirect answer is returned as it is.
    foundation::Result<HttpResponse> get(std::string const& url, bool follow_redirects) const;

    std::string const& user_agent() const { return m_user_agent; }

private:
    struct Shared;
    std::string m_user_agent;
    UiHttpLimits m_limits;
    std::unique_ptr<Shared> m_shared;
};

}
