#pragma once

// Element ids: a name, a name with an index ("row", 3), or either one nested
// under a parent id. While an element with an id lays out, prepaints and
// paints, its id is pushed on the window's id stack; the stack's hash is the
// element's global id, the key of its persistent state and hitboxes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace toolkit {

/// An element's own id.
struct ElementId {
    std::string name;
    std::optional<uint64_t> index;

    ElementId() = default;
    ElementId(char const* n)
        : name(n)
    {
    }
    ElementId(std::string n)
        : name(std::move(n))
    {
    }
    ElementId(std::string n, uint64_t i)
        : name(std::move(n))
        , index(i)
    {
    }
    /// A child id under `parent`: `parent` then `/child`.
    static ElementId child(ElementId const& parent, std::string_view child_name);

    uint64_t hash() const;
    /// "name" or "name.index".
    std::string to_string() const;
    friend bool operator==(ElementId const&, ElementId const&) = default;
};

/// The hash of an id path: the parent path's hash combined with one id.
using GlobalElementId = uint64_t;

GlobalElementId combine_element_id(GlobalElementId parent, ElementId const& id);

}
