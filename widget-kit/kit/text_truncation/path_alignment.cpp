#include "widget-kit/kit/text_truncation/path_alignment.h"

#include "widget-kit/kit/text_truncation/candidate.h"

#include <bit>
#include <cmath>

namespace widget_kit {

namespace {

AlignmentWidthKey width_key_of(std::optional<float> width)
{
    if (!width)
        return { AlignmentWidthKey::Kind::NoWidth, 0 };
    float w = *width;
    uint32_t bits = std::isnan(w) ? 0x7fc00000u : w == 0.0f ? 0u : std::bit_cast<uint32_t>(w);
    return { AlignmentWidthKey::Kind::Width, bits };
}

}

SharedAlignmentGroup PathTruncationAlignmentGroup::visible_rows(SharedAlignmentGroup const& group, uint64_t key)
{
    auto& g = *group;
    if (g.visible_rows_key != key) {
        g.visible_rows_key = key;
        g.width_key = {};
        g.applied_generation = 0;
        g.anchor.reset();
        g.pending_anchor.reset();
        g.notified = false;
    }
    ++g.generation;
    return group;
}

bool PathTruncationAlignmentGroup::check_key(std::optional<float> width, uint64_t hash)
{
    auto key = width_key_of(width);
    bool changed = width_key.kind == AlignmentWidthKey::Kind::Unset || style_hash != hash || width_key != key;
    if (changed) {
        width_key = key;
        style_hash = hash;
        applied_generation = generation;
        anchor.reset();
        pending_anchor.reset();
        notified = false;
    }
    return changed;
}

void PathTruncationAlignmentGroup::roll_generation()
{
    if (applied_generation == generation)
        return;
    applied_generation = generation;
    if (pending_anchor)
        anchor = !anchor || text_truncation::total_order_greater(*anchor, *pending_anchor) ? *pending_anchor : *anchor;
    pending_anchor.reset();
    notified = false;
}

std::optional<float> PathTruncationAlignmentGroup::anchor_for_measurement(std::optional<float> width, uint64_t hash)
{
    if (!check_key(width, hash))
        roll_generation();
    return anchor;
}

bool PathTruncationAlignmentGroup::report_ellipsis_x(std::optional<float> width, uint64_t hash, float x)
{
    check_key(width, hash);
    roll_generation();
    if (pending_anchor && !text_truncation::total_order_greater(*pending_anchor, x))
        return false;
    pending_anchor = x;
    if (notified)
        return false;
    notified = true;
    return true;
}

}
