#include "toolkit/image/image_element.h"

#include "toolkit/app/app.h"
#include "toolkit/window/window.h"

#include <algorithm>
#include <cmath>

namespace toolkit {

Bounds fit_image(Bounds const& bounds, Size image_size, ObjectFit fit)
{
    if (image_size.width <= 0 || image_size.height <= 0 || fit == ObjectFit::Fill)
        return bounds;
    float const sx = bounds.size.width / image_size.width;
    float const sy = bounds.size.height / image_size.height;
    float scale = fit == ObjectFit::Cover ? std::max(sx, sy) : std::min(sx, sy);
    if (fit == ObjectFit::ScaleDown)
        scale = std::min(scale, 1.0f);
    Size const size { image_size.width * scale, image_size.height * scale };
    return { { bounds.origin.x + (bounds.size.width - size.width) / 2, bounds.origin.y + (bounds.size.height - size.height) / 2 }, size };
}

LayoutId Img::request_layout(Window& window, App& app)
{
    m_state = app.global<ImageAssets>().image(m_source, app);
    bool const failed = m_state.kind == ImageState::Kind::Failed;
    auto const& build = failed ? (m_fallback ? m_fallback : m_loading) : m_loading;
    if (m_state.kind != ImageState::Kind::Ready && build) {
        m_placeholder = build();
        LayoutId const child = m_placeholder.request_layout(window, app);
        return window.layout_engine().request_layout(m_style.to_layout(window.rem_size()), std::span(&child, 1));
    }
    return window.layout_engine().request_layout(m_style.to_layout(window.rem_size()), {});
}

void Img::prepaint(Bounds bounds, Window& window, App& app)
{
    if (m_placeholder)
        m_placeholder.prepaint_at(bounds.origin, window, app);
}

void Img::paint(Bounds bounds, Window& window, App& app)
{
    if (m_placeholder) {
        m_placeholder.paint(window, app);
        return;
    }
    if (m_state.kind != ImageState::Kind::Ready || !m_state.image)
        return;
    auto& assets = app.global<ImageAssets>();
    auto const tile = assets.image_tile(*m_state.image, 0);
    if (!tile)
        return;
    float const scale = m_state.image->scale_factor > 0 ? m_state.image->scale_factor : 1.0f;
    Size const natural { float(m_state.image->width()) / scale, float(m_state.image->height()) / scale };
    Bounds fitted = fit_image(bounds, natural, m_fit);
    AtlasPageTile shown = *tile;
    if (fitted.size.width > bounds.size.width + 0.5f || fitted.size.height > bounds.size.height + 0.5f) {
        // Covering: show the middle of the image through the box (so its
        // corner radii round the box, not the overflowing image).
        int const w = std::max(1, int(std::lround(float(tile->width) * bounds.size.width / fitted.size.width)));
        int const h = std::max(1, int(std::lround(float(tile->height) * bounds.size.height / fitted.size.height)));
        shown.x += (tile->width - w) / 2;
        shown.y += (tile->height - h) / 2;
        shown.width = w;
        shown.height = h;
        fitted = bounds;
    }
    window.paint_polychrome_sprite(fitted, assets.atlas_indices(window.atlases()).first, shown,
        m_style.resolved_radii(fitted.size, window.rem_size()), m_grayscale);
}

LayoutId Svg::request_layout(Window& window, App&)
{
    return window.layout_engine().request_layout(m_style.to_layout(window.rem_size()), {});
}

void Svg::paint(Bounds bounds, Window& window, App& app)
{
    float const scale = window.scale_factor();
    int const width = int(std::lround(bounds.size.width * scale));
    int const height = int(std::lround(bounds.size.height * scale));
    if (width <= 0 || height <= 0)
        return;
    auto& assets = app.global<ImageAssets>();
    auto const tile = assets.icon_tile(m_path, width, height);
    if (!tile)
        return; // a missing icon draws nothing; the asset list is fixed at build time
    Bounds const snapped { { std::round(bounds.origin.x * scale) / scale, std::round(bounds.origin.y * scale) / scale }, bounds.size };
    Rgba const color = m_color.value_or(window.text_style().color);
    window.paint_monochrome_sprite(snapped, assets.atlas_indices(window.atlases()).second, tile->tile, color,
        m_rotation != 0 ? SpriteTransform::rotation(m_rotation) : SpriteTransform {});
}

}
