#pragma once

// Drag and drop inside the app: a box started a drag of a typed payload;
// its drag image follows the pointer, boxes listening for that type hear
// every move, and the innermost accepting box under the pointer gets the drop.

#include "toolkit/element/element.h"
#include "toolkit/element/element_id.h"
#include "toolkit/forward.h"
#include "toolkit/geometry/geometry.h"
#include "toolkit/window/window_options.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

namespace toolkit {

struct ActiveDrag {
    std::shared_ptr<void const> payload;
    std::type_index type = typeid(void);
    /// The box that started it (it draws the drag image).
    GlobalElementId source = 0;
    std::function<AnyElement(Window&, App&)> image;
    /// The cursor of the whole window while the drag lasts, whatever lies
    /// under the pointer.
    CursorStyle cursor = CursorStyle::Arrow;

    template<typename T>
    T const* get() const { return type == std::type_index(typeid(T)) ? static_cast<T const*>(payload.get()) : nullptr; }
};

/// The drag in progress, kept as an app global.
struct DragGlobals {
    std::optional<ActiveDrag> active;
};

/// Whether a drag is in progress.
bool is_drag_active(App& app);

/// A pointer move during a drag, as a listening box sees it.
template<typename T>
struct DragMoveEvent {
    Point position;
    /// The listening box's bounds.
    Bounds bounds;
    T const& payload;
};

/// Files dropped from another application (the payload of a desktop drop).
struct ExternalPaths {
    std::vector<std::string> paths;
};

/// How far the pointer moves with the button held before a drag starts.
inline constexpr float drag_threshold = 3;

}
