#pragma once

// Raster images by source (a file path, a URI, or frames already decoded),
// decoded on worker threads and cached by source. Callers get a load handle
// at once and poll it or wait on it; `on_loaded` tells the UI to redraw.

#include "toolkit/image/render_image.h"

#include "foundation/error/error.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <variant>
#include <vector>

namespace toolkit {

/// Fetches the bytes behind a URI; the application supplies one (the toolkit has no network code).
class HttpClient {
public:
    virtual ~HttpClient() = default;
    virtual foundation::Result<std::string> get(std::string const& uri) = 0;
};

struct ImagePath {
    std::string path;
};
struct ImageUri {
    std::string uri;
};
using ImageSource = std::variant<ImagePath, ImageUri, RenderImagePtr>;

/// One load in progress or finished.
class ImageLoad {
public:
    bool is_ready() const;
    /// The result once ready; waits for it otherwise.
    foundation::Result<RenderImagePtr> wait() const;

private:
    friend class ImageCache;
    void finish(foundation::Result<RenderImagePtr> result);

    mutable std::mutex m_lock; // guards m_result
    mutable std::condition_variable m_ready;
    std::optional<foundation::Result<RenderImagePtr>> m_result;
};

class ImageCache {
public:
    /// Runs a job off the UI thread (an application's background executor).
    using Spawner = std::function<void(std::function<void()>)>;

    /// Decodes on `workers` threads of its own; `on_loaded` runs on a worker after each load.
    explicit ImageCache(std::shared_ptr<HttpClient> http = nullptr, size_t workers = 2, std::function<void()> on_loaded = {});
    /// Decodes on jobs handed to `spawn`.
    ImageCache(std::shared_ptr<HttpClient> http, Spawner spawn, std::function<void()> on_loaded = {});
    ~ImageCache();
    ImageCache(ImageCache const&) = delete;
    ImageCache& operator=(ImageCache const&) = delete;

    /// The load of a source: cached, or started now on a worker.
    std::shared_ptr<ImageLoad> load(ImageSource const& source);
    /// Replaces the client that fetches http and https URIs.
    void set_http_client(std::shared_ptr<HttpClient> http);
    /// Forgets a source so the next load reads it again.
    void remove(ImageSource const& source);
    size_t size() const;

    /// Reads and decodes a path or URI source (what the jobs run).
    static foundation::Result<RenderImagePtr> fetch_and_decode(ImageSource const& source, HttpClient* http);

private:
    static std::string key_of(ImageSource const& source);
    void work();

    struct Shared {
        std::mutex lock; // guards http
        std::shared_ptr<HttpClient> http;
        std::function<void()> on_loaded;
    };
    // Jobs hold the shared part, so a job outliving the cache stays sound.
    std::shared_ptr<Shared> m_shared;
    Spawner m_spawn;
    mutable std::mutex m_lock; // guards the cache, the queue and m_stopping
    std::condition_variable m_wake;
    std::unordered_map<std::string, std::shared_ptr<ImageLoad>> m_loads;
    std::deque<std::pair<ImageSource, std::shared_ptr<ImageLoad>>> m_queue;
    bool m_stopping = false;
    std::vector<std::thread> m_workers;
};

}
