#include "toolkit/window/frame_stacks.h"

#include "toolkit/element/style.h"
#include "toolkit/window/window.h"

#include <algorithm>
#include <cassert>

namespace toolkit {

void FrameStacks::reset(GlobalElementId root, TextStyle base_text, ContentMask viewport)
{
    m_ids.assign(1, root);
    m_text_styles.assign(1, std::move(base_text));
    m_masks.assign(1, viewport);
    m_opacities.assign(1, 1.f);
    m_groups.clear();
}

std::optional<HitboxId> FrameStacks::group_hitbox(std::string const& name) const
{
    for (auto it = m_groups.rbegin(); it != m_groups.rend(); ++it)
        if (it->first == name)
            return it->second;
    return std::nullopt;
}

void FrameStacks::swap_inherited(Inherited& other)
{
    std::swap(m_ids, other.ids);
    std::swap(m_text_styles, other.text_styles);
}

FrameStackScope::FrameStackScope(Window& window)
    : m_stacks(window.frame_stacks())
{
}

ElementIdScope::ElementIdScope(Window& window, ElementId const& id)
    : FrameStackScope(window)
{
    m_stacks.m_ids.push_back(combine_element_id(m_stacks.m_ids.back(), id));
}

ElementIdScope::~ElementIdScope()
{
    assert(m_stacks.m_ids.size() > 1 && "element id popped past the root");
    m_stacks.m_ids.pop_back();
}

TextStyleScope::TextStyleScope(Window& window, TextStyleRefinement const& refinement)
    : FrameStackScope(window)
{
    TextStyle next = m_stacks.m_text_styles.back();
    refinement.apply_to(next, window.rem_size());
    m_stacks.m_text_styles.push_back(std::move(next));
}

TextStyleScope::~TextStyleScope()
{
    assert(m_stacks.m_text_styles.size() > 1 && "text style popped past the window's own");
    m_stacks.m_text_styles.pop_back();
}

ContentMaskScope::ContentMaskScope(Window& window, Bounds bounds)
    : FrameStackScope(window)
{
    m_stacks.m_masks.push_back({ m_stacks.m_masks.back().bounds.intersect(bounds) });
}

ContentMaskScope::~ContentMaskScope()
{
    assert(m_stacks.m_masks.size() > 1 && "content mask popped past the viewport");
    m_stacks.m_masks.pop_back();
}

OpacityScope::OpacityScope(Window& window, float opacity)
    : FrameStackScope(window)
{
    m_stacks.m_opacities.push_back(m_stacks.m_opacities.back() * std::clamp(opacity, 0.f, 1.f));
}

OpacityScope::~OpacityScope()
{
    assert(m_stacks.m_opacities.size() > 1 && "opacity popped past the window's own");
    m_stacks.m_opacities.pop_back();
}

GroupScope::GroupScope(Window& window, std::string const& name, HitboxId hitbox)
    : FrameStackScope(window)
{
    m_stacks.m_groups.emplace_back(name, hitbox);
}

GroupScope::~GroupScope()
{
    assert(!m_stacks.m_groups.empty() && "group popped with none open");
    m_stacks.m_groups.pop_back();
}

}
