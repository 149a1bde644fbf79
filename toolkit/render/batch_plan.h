#pragma once

// The order in which a frame's primitives are drawn, as batches: runs of one
// kind (and, for sprites, one texture) that no primitive of another kind must
// come between. The renderer issues one draw call per batch. Free of GL, so
// it is tested headlessly.

#include "toolkit/scene/scene.h"

#include <cstdint>
#include <vector>

namespace toolkit {

enum class PrimitiveKind : uint8_t { Shadow, Quad, Path, MonochromeSprite, PolychromeSprite };

/// Primitives [begin, end) of one kind's list in the scene.
struct Batch {
    PrimitiveKind kind;
    uint32_t begin = 0;
    uint32_t end = 0;
    friend bool operator==(Batch const&, Batch const&) = default;
};

/// Splits a finished scene (lists sorted by order) into batches in drawing order.
std::vector<Batch> plan_batches(Scene const& scene);

}
