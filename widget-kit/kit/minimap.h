#pragma once

// A narrow strip beside a long scrolled list: every content row has a kind,
// marked kinds are painted as bands at their proportional height, and a
// translucent box shows the part in view. A press or drag on the strip asks
// the owner to jump there; the column itself moves nothing.

#include "widget-kit/kit/scrollbar.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace widget_kit {

enum class MinimapRowKind : uint8_t { Plain, Added, Accent, Muted, Danger };

/// Whether a press on the column is being dragged; kept under the column's id.
struct MinimapInteractionState {
    bool dragging = false;
};

struct MinimapColumn {
    /// 20 px when absent.
    std::optional<float> width;
    toolkit::ElementId id = "minimap";
    std::shared_ptr<std::vector<MinimapRowKind> const> rows = std::make_shared<std::vector<MinimapRowKind> const>();
    std::shared_ptr<ScrollbarDriver> driver;
    /// Called with a fraction of the content height (0 top, 1 bottom).
    std::shared_ptr<std::function<void(float, toolkit::Window&, toolkit::App&)>> jump;

    MinimapColumn with_driver(toolkit::UniformListScrollHandle handle) &&;
    MinimapColumn on_jump(std::function<void(float, toolkit::Window&, toolkit::App&)> callback) &&;
    toolkit::AnyElement render(AppTheme const& theme) &&;
};

/// The column's paint: background, edge line, row bands and the viewport box (for the element and for tests).
struct MinimapPaint {
    struct Rect {
        toolkit::Bounds bounds;
        Rgba color;
    };
    std::vector<Rect> rects;
};
MinimapPaint minimap_paint(toolkit::Bounds bounds, std::vector<MinimapRowKind> const& rows, AppTheme const& theme,
    std::optional<std::pair<float, float>> max_and_raw_offset);
/// The jump fraction of a pointer y over the column.
float minimap_jump_fraction(toolkit::Bounds bounds, float pointer_y);

}
