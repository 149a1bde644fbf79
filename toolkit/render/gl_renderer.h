#pragma once

// Draws a frame's scene with OpenGL 3.3 core in one pass: shadows, quads,
// paths and sprites are each drawn instanced from one buffer per kind,
// interleaved only where their draw orders require it. Rounded corners,
// borders and blurred shadows are signed-distance shaders; clipping is done
// per fragment against each primitive's content mask, so batches need no
// state changes. A GL context must be current on every call.

#include "toolkit/forward.h"
#include "toolkit/geometry/color.h"
#include "toolkit/geometry/geometry.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace toolkit {

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(GlRenderer const&) = delete;
    GlRenderer& operator=(GlRenderer const&) = delete;

    /// Compiles the shaders; false (with `error()`) when the driver refuses.
    bool initialize();
    std::string const& error() const { return m_error; }
    /// Draws `scene` into the current framebuffer of `device_size` pixels.
    void draw(Scene const& scene, AtlasRegistry const& atlases, Size logical_size, float scale_factor, Rgba clear_color);
    /// Forgets every GL object without deleting it, for when the context is
    /// already gone (deleting the context frees them).
    void forget_gl_objects();
    /// Draw calls issued by the last frame.
    int last_draw_calls() const { return m_draw_calls; }

private:
    struct Program;
    struct Texture {
        uint32_t id = 0;
        int size = 0;
        uint64_t version = 0;
    };
    uint32_t texture_for(AtlasRegistry const& atlases, uint32_t atlas, uint32_t page, bool mono);

    std::unique_ptr<Program> m_quad, m_shadow, m_path, m_mono, m_poly;
    uint32_t m_vao = 0;
    uint32_t m_unit_quad = 0;
    uint32_t m_instances = 0;
    uint32_t m_path_vertices = 0;
    std::map<std::pair<uint32_t, uint32_t>, Texture> m_textures;
    std::vector<float> m_scratch;
    std::string m_error;
    int m_draw_calls = 0;
};

}
