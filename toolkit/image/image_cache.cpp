#include "toolkit/image/image_cache.h"

#include "foundation/util/file_io.h"
#include "toolkit/image/image_decoder.h"

#include <fmt/format.h>

#include <cerrno>

namespace toolkit {

bool ImageLoad::is_ready() const
{
    std::lock_guard lock(m_lock);
    return m_result.has_value();
}

foundation::Result<RenderImagePtr> ImageLoad::wait() const
{
    std::unique_lock lock(m_lock);
    m_ready.wait(lock, [&] { return m_result.has_value(); });
    return *m_result;
}

void ImageLoad::finish(foundation::Result<RenderImagePtr> result)
{
    {
        std::lock_guard lock(m_lock);
        m_result = std::move(result);
    }
    m_ready.notify_all();
}

ImageCache::ImageCache(std::shared_ptr<HttpClient> http, size_t workers, std::function<void()> on_loaded)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->http = std::move(http);
    m_shared->on_loaded = std::move(on_loaded);
    for (size_t i = 0; i < std::max<size_t>(1, workers); ++i)
        m_workers.emplace_back([this] { work(); });
}

ImageCache::ImageCache(std::shared_ptr<HttpClient> http, Spawner spawn, std::function<void()> on_loaded)
    : m_shared(std::make_shared<Shared>())
    , m_spawn(std::move(spawn))
{
    m_shared->http = std::move(http);
    m_shared->on_loaded = std::move(on_loaded);
}

void ImageCache::set_http_client(std::shared_ptr<HttpClient> http)
{
    std::lock_guard lock(m_shared->lock);
    m_shared->http = std::move(http);
}

ImageCache::~ImageCache()
{
    {
        std::lock_guard lock(m_lock);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (auto& worker : m_workers)
        worker.join();
    // Loads still queued never ran: their waiters get an answer.
    for (auto& [source, load] : m_queue)
        load->finish(std::unexpected(foundation::Error::cancelled()));
}

std::string ImageCache::key_of(ImageSource const& source)
{
    if (auto const* path = std::get_if<ImagePath>(&source))
        return "path:" + path->path;
    if (auto const* uri = std::get_if<ImageUri>(&source))
        return "uri:" + uri->uri;
    auto const& image = std::get<RenderImagePtr>(source);
    return fmt::format("image:{}", image ? image->id.value : 0);
}

std::shared_ptr<ImageLoad> ImageCache::load(ImageSource const& source)
{
    std::string const key = key_of(source);
    std::lock_guard lock(m_lock);
    if (auto it = m_loads.find(key); it != m_loads.end())
        return it->second;
    auto load = std::make_shared<ImageLoad>();
    m_loads.emplace(key, load);
    if (auto const* image = std::get_if<RenderImagePtr>(&source)) {
        // Frames already decoded need no work.
        if (*image && !(*image)->frames.empty())
            load->finish(*image);
        else
            load->finish(std::unexpected(foundation::Error::backend("the image has no frames")));
        return load;
    }
    if (m_spawn) {
        m_spawn([shared = m_shared, source, load] {
            std::shared_ptr<HttpClient> http;
            {
                std::lock_guard lock(shared->lock);
                http = shared->http;
            }
            load->finish(fetch_and_decode(source, http.get()));
            if (shared->on_loaded)
                shared->on_loaded();
        });
        return load;
    }
    m_queue.emplace_back(source, load);
    m_wake.notify_one();
    return load;
}

void ImageCache::remove(ImageSource const& source)
{
    std::lock_guard lock(m_lock);
    m_loads.erase(key_of(source));
}

size_t ImageCache::size() const
{
    std::lock_guard lock(m_lock);
    return m_loads.size();
}

namespace {

foundation::Result<std::string> read_file(std::string const& path)
{
    auto bytes = foundation::file_io::read_whole_file(path);
    if (!bytes)
        return std::unexpected(foundation::Error::io_from(bytes.error()));
    return std::move(*bytes);
}

}

foundation::Result<RenderImagePtr> ImageCache::fetch_and_decode(ImageSource const& source, HttpClient* http)
{
    std::string bytes;
    if (auto const* path = std::get_if<ImagePath>(&source)) {
        bytes = TRY(read_file(path->path));
    } else {
        std::string const& uri = std::get<ImageUri>(source).uri;
        if (uri.starts_with("file://")) {
            bytes = TRY(read_file(uri.substr(7)));
        } else if (uri.starts_with("http://") || uri.starts_with("https://")) {
            if (!http)
                return std::unexpected(foundation::Error::backend("no HTTP client is set for image URIs"));
            bytes = TRY(http->get(uri));
        } else {
            return std::unexpected(foundation::Error::backend(fmt::format("unsupported image URI: {}", uri)));
        }
    }
    return decode_image(std::as_bytes(std::span(bytes)));
}

void ImageCache::work()
{
    for (;;) {
        std::pair<ImageSource, std::shared_ptr<ImageLoad>> job;
        {
            std::unique_lock lock(m_lock);
            m_wake.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
            if (m_stopping)
                return;
            job = std::move(m_queue.front());
            m_queue.pop_front();
        }
        std::shared_ptr<HttpClient> http;
        {
            std::lock_guard lock(m_shared->lock);
            http = m_shared->http;
        }
        job.second->finish(fetch_and_decode(job.first, http.get()));
        if (m_shared->on_loaded)
            m_shared->on_loaded();
    }
}

}
