#include "toolkit/element/element_id.h"

#include "foundation/util/fnv1a.h"

namespace toolkit {

static uint64_t fnv1a(std::string_view s)
{
    return foundation::fnv1a(s, 1469598103934665603ull);
}

static uint64_t mix(uint64_t a, uint64_t b)
{
    a ^= b + 0x9e3779b97f4a7c15ull + (a << 6) + (a >> 2);
    return a;
}

ElementId ElementId::child(ElementId const& parent, std::string_view child_name)
{
    ElementId id;
    id.name = parent.to_string();
    id.name += '/';
    id.name += child_name;
    return id;
}

uint64_t ElementId::hash() const
{
    uint64_t h = fnv1a(name);
    if (index)
        h = mix(h, *index + 1);
    return h;
}

std::string ElementId::to_string() const
{
    if (!index)
        return name;
    return name + "." + std::to_string(*index);
}

GlobalElementId combine_element_id(GlobalElementId parent, ElementId const& id)
{
    return mix(parent * 31 + 7, id.hash());
}

}
