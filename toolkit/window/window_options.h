#pragma once

#include "toolkit/geometry/geometry.h"

#include <cstdint>
#include <optional>
#include <string>

namespace toolkit {

using DisplayId = uint32_t;

/// A monitor: id and bounds in logical pixels.
struct DisplayInfo {
    DisplayId id = 0;
    Bounds bounds;
    float scale_factor = 1;
};

/// Where a new window goes.
struct WindowPlacement {
    enum class Kind : uint8_t { Centered, Placed };
    Kind kind = Kind::Centered;
    Bounds bounds { {}, { 1024, 720 } };

    static WindowPlacement centered(Size size) { return { Kind::Centered, { {}, size } }; }
    static WindowPlacement placed(Bounds b) { return { Kind::Placed, b }; }
};

enum class WindowDecorations : uint8_t { Server, Client };
enum class WindowKind : uint8_t { Normal, PopUp };

/// Everything fixed when a window opens.
struct WindowOptions {
    WindowPlacement placement;
    std::optional<DisplayId> display;
    std::string title = "Quillmere";
    /// The desktop's application id (the X11 class / Wayland app id).
    std::string app_id = "quillmere";
    bool transparent_titlebar = false;
    WindowDecorations decorations = WindowDecorations::Server;
    bool transparent_background = false;
    WindowKind kind = WindowKind::Normal;
    bool focus = true;
    bool show = true;
    bool movable = true;
    bool resizable = true;
    bool minimizable = true;
    std::optional<Size> minimum_size;
};

/// Light or dark, as the desktop reports it.
enum class WindowAppearance : uint8_t { Light, Dark };

/// The eight edges and corners a window can be resized from.
enum class ResizeEdge : uint8_t { Top, TopRight, Right, BottomRight, Bottom, BottomLeft, Left, TopLeft };

/// What a point of a client-decorated window does for the window manager.
enum class WindowControlArea : uint8_t { Normal, Drag, ResizeTop, ResizeTopRight, ResizeRight, ResizeBottomRight,
    ResizeBottom, ResizeBottomLeft, ResizeLeft, ResizeTopLeft };

/// Which edges of a window are tiled against the screen or other windows.
struct Tiling {
    bool top = false, left = false, right = false, bottom = false;
    bool is_tiled() const { return top || left || right || bottom; }
};

enum class CursorStyle : uint8_t {
    Arrow,
    PointingHand,
    IBeam,
    ResizeLeftRight,
    ResizeUpDown,
    ResizeUpLeftDownRight,
    ResizeUpRightDownLeft,
    NotAllowed,
};

}
