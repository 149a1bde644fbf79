#pragma once

#include "toolkit/geometry/geometry.h"

#include <cstdint>

namespace toolkit {

/// A hit-test region inserted during prepaint.
struct HitboxId {
    uint32_t value = 0;
    friend bool operator==(HitboxId, HitboxId) = default;
};

/// Whether a hitbox hides what lies beneath it from the mouse.
enum class HitboxBehavior : uint8_t { Normal, BlockMouse, BlockMouseExceptScroll };

struct Hitbox {
    HitboxId id;
    Bounds bounds;
    HitboxBehavior behavior = HitboxBehavior::Normal;
};

}
