#pragma once

// The display list of one frame. Elements paint into it through the window;
// the GL renderer draws it in one pass and the headless window keeps it for
// tests to read. Every primitive carries a draw order and a content mask (the
// clip rectangle it is drawn through). Orders come from an overlap grid: a
// primitive is ordered after everything already painted beneath it, so
// primitives that do not overlap share orders and batch together.

#include "toolkit/geometry/color.h"
#include "toolkit/geometry/geometry.h"
#include "toolkit/scene/atlas_registry.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace toolkit {

using DrawOrder = uint32_t;

/// The clip rectangle a primitive is drawn through, in window coordinates.
struct ContentMask {
    Bounds bounds;
    friend bool operator==(ContentMask const&, ContentMask const&) = default;
};

/// One colour stop of a linear gradient; `position` runs 0..1.
struct GradientStop {
    Rgba color;
    float position = 0;
    friend bool operator==(GradientStop const&, GradientStop const&) = default;
};

/// A fill: a solid colour or a linear gradient of up to four stops.
struct Background {
    enum class Kind : uint8_t { Solid, LinearGradient };
    Kind kind = Kind::Solid;
    Rgba color;
    /// Gradient direction in degrees, CSS style: 0 points up, 90 to the right.
    float angle = 180;
    std::array<GradientStop, 4> stops {};
    uint8_t stop_count = 0;

    static Background solid(Rgba c) { return { Kind::Solid, c }; }
    static Background linear_gradient(float angle_degrees, std::initializer_list<GradientStop> stops);
    bool is_transparent() const;
    /// The same fill with every colour's alpha multiplied.
    Background faded(float opacity) const;
    friend bool operator==(Background const&, Background const&) = default;
};

/// A rounded rectangle with an optional border: backgrounds, borders, circles.
struct Quad {
    DrawOrder order = 0;
    Bounds bounds;
    ContentMask mask;
    Background background;
    Rgba border_color;
    Edges border_widths;
    Corners corner_radii;
    bool border_dashed = false;
};

/// A blurred rounded rectangle drawn under its box.
struct Shadow {
    DrawOrder order = 0;
    Bounds bounds;
    ContentMask mask;
    Corners corner_radii;
    Rgba color;
    float blur_radius = 0;
};

/// A vertex of a tessellated path; `coverage` fades the anti-aliased fringe.
struct PathVertex {
    Point position;
    float coverage = 1;
};

/// A tessellated path: `vertex_count` triangle vertices from the scene's
/// shared vertex buffer, starting at `first_vertex`.
struct PathPrimitive {
    DrawOrder order = 0;
    Bounds bounds;
    ContentMask mask;
    Rgba color;
    uint32_t first_vertex = 0;
    uint32_t vertex_count = 0;
};

/// A 2x2 transform plus translation applied about a sprite's centre
/// (rotated icons).
struct SpriteTransform {
    float a = 1, b = 0, c = 0, d = 1;
    static SpriteTransform rotation(float radians);
    bool is_identity() const { return a == 1 && b == 0 && c == 0 && d == 1; }
};

/// A coverage sprite tinted with one colour: glyphs, mono SVG icons.
struct MonochromeSprite {
    DrawOrder order = 0;
    Bounds bounds;
    ContentMask mask;
    Rgba color;
    /// The registered atlas (see AtlasRegistry) and the tile in it.
    uint32_t atlas = 0;
    AtlasPageTile tile;
    SpriteTransform transform;
};

/// A full-colour sprite: colour glyphs and images, optionally rounded.
struct PolychromeSprite {
    DrawOrder order = 0;
    Bounds bounds;
    ContentMask mask;
    Corners corner_radii;
    uint32_t atlas = 0;
    AtlasPageTile tile;
    float opacity = 1;
    bool grayscale = false;
};

/// What a text element drew and where: kept for tests and accessibility,
/// not drawn (the glyphs themselves are sprites).
struct TextRecord {
    Bounds bounds;
    std::string text;
    Rgba color;
};

/// Everything painted in one frame.
class Scene {
public:
    Scene();

    void clear();
    DrawOrder next_order_for(Bounds const& bounds);

    void insert(Quad q);
    void insert(Shadow s);
    void insert(MonochromeSprite s);
    void insert(PolychromeSprite s);
    /// Adds a path from vertices already appended through `path_vertices()`.
    void insert_path(PathPrimitive p);
    void record_text(TextRecord r) { m_texts.push_back(std::move(r)); }

    std::vector<Quad> const& quads() const { return m_quads; }
    std::vector<Shadow> const& shadows() const { return m_shadows; }
    std::vector<PathPrimitive> const& paths() const { return m_paths; }
    std::vector<MonochromeSprite> const& monochrome_sprites() const { return m_mono; }
    std::vector<PolychromeSprite> const& polychrome_sprites() const { return m_poly; }
    std::vector<TextRecord> const& texts() const { return m_texts; }
    std::vector<PathVertex>& path_vertices() { return m_path_vertices; }
    std::vector<PathVertex> const& path_vertices() const { return m_path_vertices; }
    size_t primitive_count() const;

    /// Sorts each primitive list by draw order (stable), ready for batching.
    void finish();

private:
    // The overlap grid: each cell lists the (clipped) bounds and orders of
    // primitives touching it, so a new primitive is ordered after exactly
    // those it overlaps. A crowded cell collapses into one entry covering it.
    static constexpr int cell_size = 64;
    static constexpr int grid_columns = 64;
    static constexpr int grid_rows = 48;
    static constexpr size_t cell_capacity = 96;
    struct Placed {
        Bounds bounds;
        DrawOrder order;
    };
    std::vector<std::vector<Placed>> m_grid;
    std::vector<int> m_touched_cells;

    std::vector<Quad> m_quads;
    std::vector<Shadow> m_shadows;
    std::vector<PathPrimitive> m_paths;
    std::vector<PathVertex> m_path_vertices;
    std::vector<MonochromeSprite> m_mono;
    std::vector<PolychromeSprite> m_poly;
    std::vector<TextRecord> m_texts;
};

}
