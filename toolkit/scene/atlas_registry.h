#pragma once

// The renderer's view of every texture atlas sprites come from: the glyph
// atlases, the icon atlas, image atlases. Whoever owns an atlas registers it
// once and tags its sprites with the returned index; the renderer uploads the
// dirty part of each page it draws from (under the atlas's own lock, through
// the access function) and binds the page's texture.

#include "toolkit/atlas/texture_atlas.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace toolkit {

class AtlasRegistry {
public:
    /// Runs the given function with the atlas, holding whatever lock guards it.
    using Access = std::function<void(std::function<void(TextureAtlas&)> const&)>;

    /// Registers an atlas; the index tags the sprites drawn from it.
    uint32_t add(Access access)
    {
        m_atlases.push_back(std::move(access));
        return uint32_t(m_atlases.size() - 1);
    }
    /// Registers an atlas used on the UI thread only.
    uint32_t add(TextureAtlas& atlas)
    {
        return add([&atlas](std::function<void(TextureAtlas&)> const& fn) { fn(atlas); });
    }
    void with_atlas(uint32_t index, std::function<void(TextureAtlas&)> const& fn) const
    {
        if (index < m_atlases.size())
            m_atlases[index](fn);
    }
    size_t size() const { return m_atlases.size(); }

private:
    std::vector<Access> m_atlases;
};

}
