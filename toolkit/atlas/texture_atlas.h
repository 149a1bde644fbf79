#pragma once

// CPU-side texture atlases: tiles packed on shelves into fixed-size pages.
// The renderer uploads each page's dirty rectangle before drawing; nothing
// here touches GL.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace toolkit {

/// Monochrome pages hold one coverage byte a pixel; polychrome ones BGRA.
enum class AtlasPageKind : uint8_t { Monochrome, Polychrome };

/// A tile's place: the page and the pixel rectangle in it.
struct AtlasPageTile {
    uint32_t page = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(AtlasPageTile const&) const = default;
};

/// One page: its pixels and the part changed since the renderer last took it.
struct AtlasPage {
    int size = 0;
    std::vector<uint8_t> pixels;
    int dirty_x0 = 0, dirty_y0 = 0, dirty_x1 = 0, dirty_y1 = 0; // empty when x1 <= x0
    uint64_t version = 0;                                         // bumped by every insert

    bool dirty() const { return dirty_x1 > dirty_x0 && dirty_y1 > dirty_y0; }
};

/// Packs tiles row by row ("shelves"); a shelf takes the height of its first tile.
class ShelfPacker {
public:
    explicit ShelfPacker(int size);
    std::optional<std::pair<int, int>> allocate(int width, int height);

private:
    struct Shelf {
        int y;
        int height;
        int used;
    };
    int m_size;
    int m_bottom = 0;
    std::vector<Shelf> m_shelves;
};

class TextureAtlas {
public:
    explicit TextureAtlas(AtlasPageKind kind, int page_size = 1024);

    AtlasPageKind kind() const { return m_kind; }
    int bytes_per_pixel() const { return m_kind == AtlasPageKind::Monochrome ? 1 : 4; }
    /// Copies tightly packed pixels into a new tile; none when the tile is larger than a page.
    std::optional<AtlasPageTile> insert(int width, int height, std::span<uint8_t const> pixels);
    size_t page_count() const { return m_pages.size(); }
    AtlasPage const& page(uint32_t index) const { return m_pages[index].page; }
    /// Marks a page clean after the renderer uploaded its dirty rectangle.
    void mark_uploaded(uint32_t index);
    void clear();

private:
    struct Page {
        AtlasPage page;
        ShelfPacker packer;
    };
    AtlasPageKind m_kind;
    int m_page_size;
    std::vector<Page> m_pages;
};

}
