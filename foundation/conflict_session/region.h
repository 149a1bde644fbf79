#pragma once

#include "foundation/merge/plan/pins.h"
#include "foundation/merge/plan/selection.h"
#include "foundation/conflict_session/rules.h"
#include "foundation/util/shared_string.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace foundation::conflict_session {

/// One side of a region: a slice of a shared text, or an owned string.
class ConflictRegionText {
public:
    ConflictRegionText() = default;
    /// A slice [start, end) of a shared text; the range must lie on character boundaries.
    static ConflictRegionText shared(SharedString text, size_t start, size_t end);
    static ConflictRegionText owned(std::string text);

    std::string_view view() const;
    std::string to_owned() const { return std::string(view()); }
    bool is_shared() const { return m_shared.has_value(); }
    std::string debug_text() const;

    friend bool operator==(ConflictRegionText const& a, ConflictRegionText const& b) { return a.view() == b.view(); }

private:
    struct Slice {
        SharedString text;
        size_t start = 0;
        size_t end = 0;
    };
    std::optional<Slice> m_shared;
    std::string m_owned;
};

using LineRange = merge::LineRange;

struct ConflictRegionSourceRanges {
    std::optional<LineRange> base;
    LineRange ours;
    LineRange theirs;
    bool operator==(ConflictRegionSourceRanges const&) const = default;
};

namespace resolution {
struct Unresolved {
    bool operator==(Unresolved const&) const = default;
};
struct PickBase {
    bool operator==(PickBase const&) const = default;
};
struct PickOurs {
    bool operator==(PickOurs const&) const = default;
};
struct PickTheirs {
    bool operator==(PickTheirs const&) const = default;
};
struct PickBoth {
    bool operator==(PickBoth const&) const = default;
};
struct Sources {
    merge::OrderedSelection selection;
    bool operator==(Sources const&) const = default;
};
struct ManualEdit {
    std::string text;
    bool operator==(ManualEdit const&) const = default;
};
struct AutoResolved {
    AutosolveRule rule = AutosolveRule::IdenticalSides;
    AutosolveConfidence confidence = AutosolveConfidence::High;
    std::string content;
    bool operator==(AutoResolved const&) const = default;
};
}

using ConflictRegionResolution = std::variant<resolution::Unresolved, resolution::PickBase, resolution::PickOurs,
    resolution::PickTheirs, resolution::PickBoth, resolution::Sources, resolution::ManualEdit, resolution::AutoResolved>;

/// Unresolved, or a `Sources` choice with no source: nothing decided yet.
bool is_open(ConflictRegionResolution const& resolution);

struct ConflictRegion {
    std::optional<ConflictRegionText> base;
    ConflictRegionText ours;
    ConflictRegionText theirs;
    ConflictRegionResolution resolution;
    bool operator==(ConflictRegion const&) const = default;
};

}
