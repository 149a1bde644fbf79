#include "toolkit/image/svg_renderer.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <fmt/format.h>

#include <memory>

namespace toolkit {

namespace {

struct HandleDeleter {
    void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};
using Handle = std::unique_ptr<RsvgHandle, HandleDeleter>;

foundation::Result<Handle> open_svg(std::span<std::byte const> svg)
{
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<guint8 const*>(svg.data()), gsize(svg.size()), &error);
    if (!handle) {
        std::string message = error ? error->message : "unknown error";
        if (error)
            g_error_free(error);
        return std::unexpected(foundation::Error::backend(fmt::format("cannot read SVG image: {}", message)));
    }
    return Handle(handle);
}

SvgSize document_size(RsvgHandle* handle)
{
    gdouble width = 0, height = 0;
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) && width > 0 && height > 0)
        return { width, height };
    RsvgRectangle ink {}, logical {};
    if (rsvg_handle_get_geometry_for_layer(handle, nullptr, nullptr, &ink, &logical, nullptr) && logical.width > 0)
        return { logical.width, logical.height };
    return { 16, 16 };
}

}

foundation::Result<SvgSize> svg_intrinsic_size(std::span<std::byte const> svg)
{
    auto handle = TRY(open_svg(svg));
    return document_size(handle.get());
}

foundation::Result<MonoBitmap> rasterize_svg(std::span<std::byte const> svg, int width, int height)
{
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096)
        return std::unexpected(foundation::Error::backend(fmt::format("cannot render SVG image at {}x{} pixels", width, height)));
    auto handle = TRY(open_svg(svg));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    cairo_t* cr = cairo_create(surface);
    RsvgRectangle const viewport { 0, 0, double(width), double(height) };
    GError* error = nullptr;
    bool const ok = rsvg_handle_render_document(handle.get(), cr, &viewport, &error);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    if (!ok) {
        std::string message = error ? error->message : "unknown error";
        if (error)
            g_error_free(error);
        cairo_surface_destroy(surface);
        return std::unexpected(foundation::Error::backend(fmt::format("cannot render SVG image: {}", message)));
    }
    MonoBitmap out { width, height, std::vector<uint8_t>(size_t(width) * size_t(height)) };
    int const stride = cairo_image_surface_get_stride(surface);
    unsigned char const* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < height; ++y)
        std::copy_n(data + size_t(y) * size_t(stride), size_t(width), out.coverage.data() + size_t(y) * size_t(width));
    cairo_surface_destroy(surface);
    return out;
}

SvgAtlas::SvgAtlas(Loader loader, int page_size)
    : m_loader(std::move(loader))
    , m_atlas(AtlasPageKind::Monochrome, page_size)
{
}

foundation::Result<SvgTile> SvgAtlas::tile(std::string const& key, int width, int height)
{
    std::string const cache_key = fmt::format("{}@{}x{}", key, width, height);
    {
        std::lock_guard lock(m_lock);
        if (auto it = m_tiles.find(cache_key); it != m_tiles.end())
            return it->second;
    }
    auto const svg = TRY(m_loader(key));
    auto const bitmap = TRY(rasterize_svg(svg, width, height));
    std::lock_guard lock(m_lock);
    if (auto it = m_tiles.find(cache_key); it != m_tiles.end())
        return it->second;
    auto const tile = m_atlas.insert(bitmap.width, bitmap.height, bitmap.coverage);
    if (!tile)
        return std::unexpected(foundation::Error::backend(fmt::format("icon \"{}\" is too large for the icon atlas", key)));
    SvgTile const out { *tile };
    m_tiles.emplace(cache_key, out);
    return out;
}

}
