#pragma once

// What a box hands down to the boxes inside it while a frame's tree is
// walked: the element id path, the inherited text style, the content mask,
// the opacity and the named groups that group-hover styles look up. A box
// adds a level with a scope object for as long as its children are walked,
// so a level cannot outlive its box; popping a stack's base is a programming
// error and asserts.

#include "toolkit/element/element_id.h"
#include "toolkit/element/text_backend.h"
#include "toolkit/forward.h"
#include "toolkit/geometry/geometry.h"
#include "toolkit/scene/scene.h"
#include "toolkit/window/hitbox.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace toolkit {

class FrameStacks {
public:
    /// The levels a deferred draw takes from where it was deferred.
    struct Inherited {
        std::vector<GlobalElementId> ids;
        std::vector<TextStyle> text_styles;
    };

    /// Starts a frame with only the base level of each stack.
    void reset(GlobalElementId root, TextStyle base_text, ContentMask viewport);

    GlobalElementId current_global_id() const { return m_ids.back(); }
    TextStyle const& text_style() const { return m_text_styles.back(); }
    ContentMask content_mask() const { return m_masks.back(); }
    float opacity() const { return m_opacities.back(); }
    /// The hitbox of the innermost open group of that name.
    std::optional<HitboxId> group_hitbox(std::string const& name) const;

    Inherited inherited() const { return { m_ids, m_text_styles }; }
    /// Exchanges the inherited levels with `other` (for a deferred draw and back).
    void swap_inherited(Inherited& other);

private:
    friend class ElementIdScope;
    friend class TextStyleScope;
    friend class ContentMaskScope;
    friend class OpacityScope;
    friend class GroupScope;

    std::vector<GlobalElementId> m_ids;
    std::vector<TextStyle> m_text_styles;
    std::vector<ContentMask> m_masks;
    std::vector<float> m_opacities;
    std::vector<std::pair<std::string, HitboxId>> m_groups;
};

/// What the scopes below share: each pops in its destructor the level its
/// constructor pushed, and none can be copied.
class FrameStackScope {
public:
    FrameStackScope(FrameStackScope const&) = delete;
    FrameStackScope& operator=(FrameStackScope const&) = delete;

protected:
    explicit FrameStackScope(Window& window);
    ~FrameStackScope() = default;

    FrameStacks& m_stacks;
};

/// The element's id joins the id path.
class ElementIdScope : FrameStackScope {
public:
    ElementIdScope(Window& window, ElementId const& id);
    ~ElementIdScope();
};

/// The inherited text style, refined.
class TextStyleScope : FrameStackScope {
public:
    TextStyleScope(Window& window, TextStyleRefinement const& refinement);
    ~TextStyleScope();
};

/// Drawing is clipped to `bounds` as well.
class ContentMaskScope : FrameStackScope {
public:
    ContentMaskScope(Window& window, Bounds bounds);
    ~ContentMaskScope();
};

/// Drawing fades by `opacity` (0..1) on top of the fading already open.
class OpacityScope : FrameStackScope {
public:
    OpacityScope(Window& window, float opacity);
    ~OpacityScope();
};

/// A named group's hitbox, for the descendants' group-hover styles.
class GroupScope : FrameStackScope {
public:
    GroupScope(Window& window, std::string const& name, HitboxId hitbox);
    ~GroupScope();
};

}
