#include "integrations/http/ui_http_client.h"

#include <curl/curl.h>
#include <fmt/format.h>
#include <sys/utsname.h>

#include <array>
#include <mutex>

namespace integrations {

namespace {

void init_curl_once()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Body {
    std::string bytes;
    size_t limit = 0;
    bool over_limit = false;
};

size_t append_body(char* data, size_t size, size_t count, void* user)
{
    auto& body = *static_cast<Body*>(user);
    size_t const n = size * count;
    if (body.bytes.size() + n > body.limit) {
        body.over_limit = true;
        return 0; // stops the transfer
    }
    body.bytes.append(data, n);
    return n;
}

}

// The connection and name caches every request of the client shares; curl
// asks for a lock around each use of a shared part.
struct QuillmereHttpClient::Shared {
    CURLSH* share = nullptr;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;

    Shared()
    {
        share = curl_share_init();
        curl_share_setopt(share, CURLSHOPT_LOCKFUNC, +[](CURL*, curl_lock_data data, curl_lock_access, void* user) {
            static_cast<Shared*>(user)->locks[size_t(data)].lock();
        });
        curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, +[](CURL*, curl_lock_data data, void* user) {
            static_cast<Shared*>(user)->locks[size_t(data)].unlock();
        });
        curl_share_setopt(share, CURLSHOPT_USERDATA, this);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    }
    ~Shared() { curl_share_cleanup(share); }
};

std::string ui_user_agent(std::string_view version)
{
    struct utsname system {};
    std::string os = "linux", arch = "x86_64";
    if (uname(&system) == 0) {
        os = system.sysname;
        for (auto& c : os)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        arch = system.machine;
    }
    return fmt::format("Quillmere/{} ({}; {})", version, os, arch);
}

QuillmereHttpClient::QuillmereHttpClient(std::string user_agent, UiHttpLimits limits)
    : m_user_agent(std::move(user_agent))
    , m_limits(limits)
{
    init_curl_once();
    m_shared = std::make_unique<Shared>();
}

QuillmereHttpClient::~QuillmereHttpClient() = default;

foundation::Result<HttpResponse> QuillmereHttpClient::get(std::string const& url, bool follow_redirects) const
{
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
        return std::unexpected(foundation::Error::backend("could not start an HTTP request"));
    Body body { {}, m_limits.max_body_bytes, false };
    std::array<char, CURL_ERROR_SIZE> error {};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_SHARE, m_shared->share);
    curl_easy_setopt(c, CURLOPT_USERAGENT, m_user_agent.c_str());
    // A URL comes from what a view shows: only web addresses are fetched, never local files.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, follow_redirects ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, m_limits.max_redirects);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(m_limits.timeout.count()));
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error.data());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, append_body);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
    CURLcode const code = curl_easy_perform(c);
    if (body.over_limit)
        return std::unexpected(foundation::Error::backend(
            fmt::format("response body exceeds the {} byte limit: {}", m_limits.max_body_bytes, url)));
    if (code != CURLE_OK)
        return std::unexpected(foundation::Error::backend(error[0] ? std::string(error.data()) : std::string(curl_easy_strerror(code))));
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    return HttpResponse { std::move(body.bytes), uint16_t(status) };
}

}
