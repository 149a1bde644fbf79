#include "toolkit/atlas/texture_atlas.h"

#include <algorithm>
#include <cstring>

namespace toolkit {

// Tiles are kept a pixel apart so linear sampling never bleeds across them.
static constexpr int tile_padding = 1;

ShelfPacker::ShelfPacker(int size)
    : m_size(size)
{
}

std::optional<std::pair<int, int>> ShelfPacker::allocate(int width, int height)
{
    int const w = width + tile_padding;
    int const h = height + tile_padding;
    if (w > m_size || h > m_size)
        return std::nullopt;
    // The best shelf wastes the least height.
    Shelf* best = nullptr;
    for (auto& shelf : m_shelves)
        if (shelf.height >= h && shelf.used + w <= m_size && (!best || shelf.height < best->height))
            best = &shelf;
    if (!best || best->height > h * 2) {
        if (m_bottom + h <= m_size) {
            m_shelves.push_back({ m_bottom, h, 0 });
            m_bottom += h;
            best = &m_shelves.back();
        } else if (!best) {
            return std::nullopt;
        }
    }
    std::pair<int, int> const at { best->used, best->y };
    best->used += w;
    return at;
}

TextureAtlas::TextureAtlas(AtlasPageKind kind, int page_size)
    : m_kind(kind)
    , m_page_size(page_size)
{
}

std::optional<AtlasPageTile> TextureAtlas::insert(int width, int height, std::span<uint8_t const> pixels)
{
    if (width <= 0 || height <= 0 || pixels.size() < size_t(width) * size_t(height) * size_t(bytes_per_pixel()))
        return std::nullopt;
    std::optional<std::pair<int, int>> at;
    uint32_t index = 0;
    for (; index < m_pages.size() && !at; ++index)
        at = m_pages[index].packer.allocate(width, height);
    if (at) {
        --index;
    } else {
        Page page { {}, ShelfPacker(m_page_size) };
        page.page.size = m_page_size;
        page.page.pixels.assign(size_t(m_page_size) * size_t(m_page_size) * size_t(bytes_per_pixel()), 0);
        m_pages.push_back(std::move(page));
        index = uint32_t(m_pages.size() - 1);
        at = m_pages[index].packer.allocate(width, height);
        if (!at)
            return std::nullopt;
    }
    AtlasPage& page = m_pages[index].page;
    size_t const bpp = size_t(bytes_per_pixel());
    for (int row = 0; row < height; ++row)
        std::memcpy(page.pixels.data() + ((size_t(at->second) + size_t(row)) * size_t(page.size) + size_t(at->first)) * bpp,
            pixels.data() + size_t(row) * size_t(width) * bpp, size_t(width) * bpp);
    if (!page.dirty()) {
        page.dirty_x0 = at->first;
        page.dirty_y0 = at->second;
        page.dirty_x1 = at->first + width;
        page.dirty_y1 = at->second + height;
    } else {
        page.dirty_x0 = std::min(page.dirty_x0, at->first);
        page.dirty_y0 = std::min(page.dirty_y0, at->second);
        page.dirty_x1 = std::max(page.dirty_x1, at->first + width);
        page.dirty_y1 = std::max(page.dirty_y1, at->second + height);
    }
    ++page.version;
    return AtlasPageTile { index, at->first, at->second, width, height };
}

void TextureAtlas::mark_uploaded(uint32_t index)
{
    AtlasPage& page = m_pages[index].page;
    page.dirty_x0 = page.dirty_y0 = page.dirty_x1 = page.dirty_y1 = 0;
}

void TextureAtlas::clear()
{
    m_pages.clear();
}

}
