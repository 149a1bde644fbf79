#include "toolkit/render/batch_plan.h"

#include <algorithm>
#include <limits>

namespace toolkit {

std::vector<Batch> plan_batches(Scene const& scene)
{
    auto const& quads = scene.quads();
    auto const& shadows = scene.shadows();
    auto const& paths = scene.paths();
    auto const& monos = scene.monochrome_sprites();
    auto const& polys = scene.polychrome_sprites();
    constexpr DrawOrder none = std::numeric_limits<DrawOrder>::max();
    size_t next[5] = {};
    auto order_at = [&](int kind, size_t i) -> DrawOrder {
        switch (PrimitiveKind(kind)) {
        case PrimitiveKind::Shadow: return i < shadows.size() ? shadows[i].order : none;
        case PrimitiveKind::Quad: return i < quads.size() ? quads[i].order : none;
        case PrimitiveKind::Path: return i < paths.size() ? paths[i].order : none;
        case PrimitiveKind::MonochromeSprite: return i < monos.size() ? monos[i].order : none;
        case PrimitiveKind::PolychromeSprite: return i < polys.size() ? polys[i].order : none;
        }
        return none;
    };
    auto texture_at = [&](int kind, size_t i) -> std::pair<uint32_t, uint32_t> {
        if (PrimitiveKind(kind) == PrimitiveKind::MonochromeSprite)
            return { monos[i].atlas, monos[i].tile.page };
        if (PrimitiveKind(kind) == PrimitiveKind::PolychromeSprite)
            return { polys[i].atlas, polys[i].tile.page };
        return {};
    };

    std::vector<Batch> batches;
    for (;;) {
        // The kind whose next primitive comes first; shadows win ties, as
        // they sit under the boxes they belong to.
        int first = -1;
        DrawOrder first_order = none;
        for (int k = 0; k < 5; ++k) {
            DrawOrder o = order_at(k, next[k]);
            if (o < first_order) {
                first = k;
                first_order = o;
            }
        }
        if (first < 0)
            break;
        // Take primitives of that kind for as long as no other kind's next
        // primitive must be drawn before them. Equal orders never overlap.
        DrawOrder limit = none;
        for (int k = 0; k < 5; ++k)
            if (k != first)
                limit = std::min(limit, order_at(k, next[k]));
        size_t begin = next[first], end = begin;
        auto texture = texture_at(first, begin);
        while (order_at(first, end) != none && (order_at(first, end) <= limit || end == begin) && texture_at(first, end) == texture)
            ++end;
        batches.push_back({ PrimitiveKind(first), uint32_t(begin), uint32_t(end) });
        next[first] = end;
    }
    return batches;
}

}
