#pragma once

// Lines up the path ellipses of a group of truncated rows. In the first
// render of the rows every path row that had to elide reports where its
// ellipsis starts; the group keeps the smallest and asks for one redraw; from
// the next render on every row is truncated with its ellipsis at that x.
// A new width, style or set of rows starts over.

#include <cstdint>
#include <memory>
#include <optional>

namespace widget_kit {

struct AlignmentWidthKey {
    enum class Kind : uint8_t { Unset, NoWidth, Width };
    Kind kind = Kind::Unset;
    uint32_t bits = 0;
    friend bool operator==(AlignmentWidthKey, AlignmentWidthKey) = default;
};

class PathTruncationAlignmentGroup;
using SharedAlignmentGroup = std::shared_ptr<PathTruncationAlignmentGroup>;

/// Single-threaded: owned by a host view and read by its rows during layout.
class PathTruncationAlignmentGroup {
public:
    static SharedAlignmentGroup create() { return std::make_shared<PathTruncationAlignmentGroup>(); }

    /// Called once per render of the group's rows with a key of the rows in
    /// view; a new key starts over. Returns the group for the rows.
    static SharedAlignmentGroup visible_rows(SharedAlignmentGroup const& group, uint64_t key);

    /// The anchor a row measured now should use, after resetting on a new
    /// width or style and rolling a finished generation's smallest x in.
    std::optional<float> anchor_for_measurement(std::optional<float> width, uint64_t style_hash);
    /// A row measured without an anchor reports where its ellipsis starts;
    /// true when the host should be asked to redraw (once per generation).
    bool report_ellipsis_x(std::optional<float> width, uint64_t style_hash, float x);

    std::optional<uint64_t> visible_rows_key;
    std::optional<float> anchor;
    std::optional<float> pending_anchor;
    AlignmentWidthKey width_key;
    uint64_t style_hash = 0;
    uint64_t generation = 0;
    uint64_t applied_generation = 0;
    bool notified = false;

private:
    /// Starts over on a new width or style; true when it did.
    bool check_key(std::optional<float> width, uint64_t style_hash);
    void roll_generation();
};

}
