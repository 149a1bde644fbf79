#pragma once

// Our flexbox engine. Elements request one node per box each frame (children
// first), then the window computes the tree once for the window size and
// reads each node's bounds back during prepaint. Nodes live in flat arrays
// that keep their capacity between frames, so a frame allocates nothing once
// the tree has been seen.
//
// The algorithm follows the CSS flexible box rules: flex base size and
// hypothetical size, line breaking, resolution of flexible lengths with
// min/max freezing, cross sizes with stretch, main and cross alignment,
// align-content across lines, absolutely positioned children against the
// padding box, and automatic minimum sizes of items whose overflow is visible.

#include "toolkit/layout/layout_style.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace toolkit {

using LayoutId = uint32_t;

/// The space a box may take along one axis: a number of pixels, or "as
/// narrow as the content allows" / "as wide as the content wants".
struct AvailableSpace {
    enum class Kind : uint8_t { Definite, MinContent, MaxContent };
    Kind kind = Kind::MaxContent;
    float value = 0;

    static constexpr AvailableSpace definite(float v) { return { Kind::Definite, v }; }
    static constexpr AvailableSpace min_content() { return { Kind::MinContent, 0 }; }
    static constexpr AvailableSpace max_content() { return { Kind::MaxContent, 0 }; }
    constexpr bool is_definite() const { return kind == Kind::Definite; }
    std::optional<float> as_definite() const { return is_definite() ? std::optional<float>(value) : std::nullopt; }
    friend constexpr bool operator==(AvailableSpace, AvailableSpace) = default;
};

/// Measures a leaf whose size comes from its content (text, images).
class LayoutMeasure {
public:
    virtual ~LayoutMeasure() = default;
    /// The content size (without padding or border) for the known dimensions
    /// and the space available.
    virtual Size measure(std::optional<float> known_width, std::optional<float> known_height,
        AvailableSpace available_width, AvailableSpace available_height) = 0;
};

class LayoutEngine {
public:
    /// Forgets every node (keeps the memory).
    void clear();
    /// Adds a box with the given children (ids returned earlier this frame).
    LayoutId request_layout(LayoutStyle const& style, std::span<LayoutId const> children);
    /// Adds a leaf sized by `measure`, which must outlive the computation.
    LayoutId request_measured_layout(LayoutStyle const& style, LayoutMeasure* measure);

    /// Lays out the tree under `root` for a window (or overlay) of `available` size.
    void compute_layout(LayoutId root, Size available);

    /// The box relative to its parent's border box (before any scrolling).
    Bounds layout_bounds(LayoutId id) const;
    /// The extent of the box's children including its padding: how far an
    /// overflowing box can scroll.
    Size content_size(LayoutId id) const;
    LayoutStyle const& style(LayoutId id) const { return m_nodes[id].style; }
    size_t node_count() const { return m_nodes.size(); }

private:
    enum class Mode : uint8_t { ComputeSize, PerformLayout };
    struct Known {
        std::optional<float> width;
        std::optional<float> height;
    };
    struct CacheEntry {
        Known known;
        AvailableSpace available_width;
        AvailableSpace available_height;
        Size result;
    };
    struct Node {
        LayoutStyle style;
        LayoutMeasure* measure = nullptr;
        uint32_t first_child = 0;
        uint32_t child_count = 0;
        Point location;
        Size size;
        Size content;
        std::array<CacheEntry, 4> cache;
        uint8_t cache_used = 0;
        uint8_t cache_next = 0;
    };
    struct Item {
        LayoutId id = 0;
        AlignItems align = AlignItems::Stretch;
        float grow = 0;
        float shrink = 1;
        float margin_main_start = 0, margin_main_end = 0;
        float margin_cross_start = 0, margin_cross_end = 0;
        bool auto_main_start = false, auto_main_end = false;
        bool auto_cross_start = false, auto_cross_end = false;
        std::optional<float> size_main, size_cross;
        float min_main = 0, max_main = 0, min_cross = 0, max_cross = 0;
        float pb_main = 0, pb_cross = 0;
        bool min_main_auto = false;
        bool basis_from_content = false;
        bool basis_from_size = false;
        float flex_basis = 0;
        float hypothetical_main = 0;
        float target_main = 0;
        float hypothetical_cross = 0;
        float target_cross = 0;
        float violation = 0;
        bool frozen = false;
        float pos_main = 0;
        float pos_cross = 0;
        float margin_main() const { return margin_main_start + margin_main_end; }
        float margin_cross() const { return margin_cross_start + margin_cross_end; }
    };
    struct Line {
        uint32_t first = 0;
        uint32_t count = 0;
        float cross = 0;
        float offset = 0;
    };

    Size compute(LayoutId id, Known known, Known parent_size, AvailableSpace aw, AvailableSpace ah, Mode mode);
    Size compute_leaf(Node& node, Known known, Known parent_size, AvailableSpace aw, AvailableSpace ah, bool content_only);
    Size compute_flex(LayoutId id, Known known, Known parent_size, AvailableSpace aw, AvailableSpace ah, Mode mode,
        bool content_only);
    void layout_absolute(LayoutId child, Node const& parent, Size node_size, Edges border_padding, bool row);
    std::span<LayoutId const> children(Node const& node) const
    {
        return { m_children.data() + node.first_child, node.child_count };
    }

    // The node whose content size (ignoring its own width and height) the
    // next compute measures: an item's automatic minimum size.
    LayoutId m_content_probe = UINT32_MAX;
    std::vector<Node> m_nodes;
    std::vector<LayoutId> m_children;
    // Scratch buffers reused across containers (a stack, since containers nest).
    std::vector<Item> m_items;
    std::vector<Line> m_lines;
};

}
