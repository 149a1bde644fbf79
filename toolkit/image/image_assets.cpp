#include "toolkit/image/image_assets.h"

#include "foundation/util/file_io.h"
#include "toolkit/app/app.h"
#include "toolkit/scene/atlas_registry.h"

#include <fmt/format.h>

namespace toolkit {

// Images larger than a page are scaled down to fit it when packed.
static constexpr int image_page_size = 2048;

struct ImageAssets::State {
    std::mutex lock; // guards everything below but the SVG atlas (which has its own)
    std::shared_ptr<HttpClient> http;
    std::unique_ptr<ImageCache> cache;
    TextureAtlas images { AtlasPageKind::Polychrome, image_page_size };
    std::unordered_map<uint64_t, std::optional<AtlasPageTile>> tiles; // (image id, frame)
    SvgAtlas::Loader svg_loader;
    std::unique_ptr<SvgAtlas> icons;
    std::unordered_map<AtlasRegistry const*, std::pair<uint32_t, uint32_t>> registered;
};

namespace {

foundation::Result<std::vector<std::byte>> read_svg_file(std::string const& path)
{
    auto bytes = foundation::file_io::read_whole_file(path);
    if (!bytes)
        return std::unexpected(foundation::Error::backend(fmt::format("cannot read icon \"{}\"", path)));
    auto const* p = reinterpret_cast<std::byte const*>(bytes->data());
    return std::vector<std::byte>(p, p + bytes->size());
}

// Premultiplied BGRA, box-scaled to fit a page when larger.
std::vector<uint8_t> atlas_pixels(ImageFrame const& frame, int& width, int& height)
{
    width = frame.width;
    height = frame.height;
    int const step = std::max((frame.width + image_page_size - 2) / (image_page_size - 1), (frame.height + image_page_size - 2) / (image_page_size - 1));
    if (step > 1) {
        width = frame.width / step;
        height = frame.height / step;
    }
    std::vector<uint8_t> out(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t const* p = &frame.bgra[(size_t(y * std::max(step, 1)) * size_t(frame.width) + size_t(x * std::max(step, 1))) * 4];
            uint8_t* q = &out[(size_t(y) * size_t(width) + size_t(x)) * 4];
            unsigned const a = p[3];
            q[0] = uint8_t(p[0] * a / 255);
            q[1] = uint8_t(p[1] * a / 255);
            q[2] = uint8_t(p[2] * a / 255);
            q[3] = uint8_t(a);
        }
    return out;
}

}

ImageAssets::ImageAssets()
    : m_state(std::make_shared<State>())
{
    m_state->svg_loader = read_svg_file;
}

void ImageAssets::set_svg_loader(SvgAtlas::Loader loader)
{
    std::lock_guard lock(m_state->lock);
    m_state->svg_loader = std::move(loader);
    m_state->icons.reset();
}

void ImageAssets::set_http_client(std::shared_ptr<HttpClient> http)
{
    std::lock_guard lock(m_state->lock);
    m_state->http = http;
    if (m_state->cache)
        m_state->cache->set_http_client(std::move(http));
}

ImageState ImageAssets::image(ImageSource const& source, App& app)
{
    std::shared_ptr<ImageLoad> load;
    {
        std::lock_guard lock(m_state->lock);
        if (!m_state->cache) {
            auto& background = app.background_executor();
            auto& foreground = app.foreground_executor();
            m_state->cache = std::make_unique<ImageCache>(
                m_state->http, [&background](std::function<void()> job) { background.post(std::move(job)); },
                [&foreground, &app] { foreground.post([&app] { app.refresh_windows(); }); });
        }
        load = m_state->cache->load(source);
    }
    if (!load->is_ready())
        return {};
    auto result = load->wait();
    if (!result)
        return { ImageState::Kind::Failed, nullptr, result.error().display_text() };
    return { ImageState::Kind::Ready, *result, {} };
}

std::optional<AtlasPageTile> ImageAssets::image_tile(RenderImage const& image, size_t frame)
{
    if (frame >= image.frames.size())
        return std::nullopt;
    uint64_t const key = image.id.value * 4096 + frame;
    std::lock_guard lock(m_state->lock);
    if (auto it = m_state->tiles.find(key); it != m_state->tiles.end())
        return it->second;
    int width = 0, height = 0;
    auto const pixels = atlas_pixels(image.frames[frame], width, height);
    auto tile = m_state->images.insert(width, height, pixels);
    m_state->tiles.emplace(key, tile);
    return tile;
}

foundation::Result<SvgTile> ImageAssets::icon_tile(std::string const& path, int width, int height)
{
    SvgAtlas* icons;
    {
        std::lock_guard lock(m_state->lock);
        if (!m_state->icons)
            m_state->icons = std::make_unique<SvgAtlas>(m_state->svg_loader);
        icons = m_state->icons.get();
    }
    return icons->tile(path, width, height);
}

std::pair<uint32_t, uint32_t> ImageAssets::atlas_indices(AtlasRegistry& registry)
{
    std::lock_guard lock(m_state->lock);
    if (auto it = m_state->registered.find(&registry); it != m_state->registered.end())
        return it->second;
    std::weak_ptr<State> weak = m_state;
    uint32_t const images = registry.add([weak](std::function<void(TextureAtlas&)> const& fn) {
        if (auto state = weak.lock()) {
            std::lock_guard lock(state->lock);
            fn(state->images);
        }
    });
    uint32_t const icons = registry.add([weak](std::function<void(TextureAtlas&)> const& fn) {
        auto state = weak.lock();
        if (!state)
            return;
        SvgAtlas* atlas;
        {
            std::lock_guard lock(state->lock);
            if (!state->icons)
                state->icons = std::make_unique<SvgAtlas>(state->svg_loader);
            atlas = state->icons.get();
        }
        atlas->with_atlas(fn);
    });
    m_state->registered.emplace(&registry, std::pair { images, icons });
    return { images, icons };
}

}
