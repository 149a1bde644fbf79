#include "toolkit/render/gl_renderer.h"

#include "toolkit/render/batch_plan.h"
#include "toolkit/scene/atlas_registry.h"
#include "toolkit/scene/scene.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cassert>
#include <array>
#include <cstring>
#include <limits>

namespace toolkit {

namespace {

// Shared by every program: the unit quad corner, the viewport and the mask.
constexpr char const* common_vertex = R"(
#version 330 core
uniform vec2 u_viewport;
vec4 to_clip(vec2 logical) {
    vec2 ndc = logical / u_viewport * 2.0 - 1.0;
    return vec4(ndc.x, -ndc.y, 0.0, 1.0);
}
)";

constexpr char const* common_fragment = R"(
#version 330 core
uniform float u_scale;
// Signed distance to a rounded box centred at the origin; radii per quadrant.
float rounded_box(vec2 p, vec2 half_size, vec4 radii) {
    // radii: top-left, top-right, bottom-right, bottom-left
    float r = p.x < 0.0 ? (p.y < 0.0 ? radii.x : radii.w) : (p.y < 0.0 ? radii.y : radii.z);
    vec2 q = abs(p) - half_size + r;
    return min(max(q.x, q.y), 0.0) + length(max(q, 0.0)) - r;
}
bool outside_mask(vec2 p, vec4 mask) {
    return p.x < mask.x || p.y < mask.y || p.x >= mask.x + mask.z || p.y >= mask.y + mask.w;
}
// Coverage for a signed distance in logical pixels: one device pixel of fade.
float coverage(float distance) {
    return clamp(0.5 - distance * u_scale, 0.0, 1.0);
}
)";

constexpr char const* quad_vertex = R"(
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 a_bounds;
layout(location = 2) in vec4 a_mask;
layout(location = 3) in vec4 a_radii;
layout(location = 4) in vec4 a_border_widths;
layout(location = 5) in vec4 a_border_color;
layout(location = 6) in vec4 a_color0;
layout(location = 7) in vec4 a_color1;
layout(location = 8) in vec4 a_color2;
layout(location = 9) in vec4 a_color3;
layout(location = 10) in vec4 a_stops;
layout(location = 11) in vec4 a_params;
out vec2 v_pos;
flat out vec4 v_bounds, v_mask, v_radii, v_border_widths, v_border_color, v_color0, v_color1, v_color2, v_color3, v_stops, v_params;
void main() {
    v_pos = a_bounds.xy + a_corner * a_bounds.zw;
    gl_Position = to_clip(v_pos);
    v_bounds = a_bounds; v_mask = a_mask; v_radii = a_radii; v_border_widths = a_border_widths;
    v_border_color = a_border_color; v_color0 = a_color0; v_color1 = a_color1; v_color2 = a_color2;
    v_color3 = a_color3; v_stops = a_stops; v_params = a_params;
}
)";

constexpr char const* quad_fragment = R"(
in vec2 v_pos;
flat in vec4 v_bounds, v_mask, v_radii, v_border_widths, v_border_color, v_color0, v_color1, v_color2, v_color3, v_stops, v_params;
out vec4 frag;
vec4 premultiply(vec4 c) { return vec4(c.rgb * c.a, c.a); }
vec4 background() {
    if (v_params.x < 0.5)
        return v_color0;
    // CSS linear gradient: the line through the centre at the angle, long
    // enough that the corners sit at 0 and 1.
    float angle = radians(v_params.y);
    vec2 dir = vec2(sin(angle), -cos(angle));
    vec2 half_size = v_bounds.zw * 0.5;
    float half_len = abs(dir.x) * half_size.x + abs(dir.y) * half_size.y;
    float t = clamp((dot(v_pos - (v_bounds.xy + half_size), dir) / max(half_len, 0.0001)) * 0.5 + 0.5, 0.0, 1.0);
    int count = int(v_params.w);
    vec4 colors[4] = vec4[4](v_color0, v_color1, v_color2, v_color3);
    float stops[4] = float[4](v_stops.x, v_stops.y, v_stops.z, v_stops.w);
    if (t <= stops[0]) return colors[0];
    for (int i = 1; i < 4; ++i) {
        if (i >= count) break;
        if (t <= stops[i]) {
            float f = (t - stops[i - 1]) / max(stops[i] - stops[i - 1], 0.0001);
            return mix(colors[i - 1], colors[i], f);
        }
    }
    return colors[max(count - 1, 0)];
}
void main() {
    if (outside_mask(v_pos, v_mask)) discard;
    vec2 half_size = v_bounds.zw * 0.5;
    vec2 p = v_pos - (v_bounds.xy + half_size);
    float outer = rounded_box(p, half_size, v_radii);
    float outer_alpha = coverage(outer);
    if (outer_alpha <= 0.0) discard;

    // The inner edge of the border: the box shrunk by each side's width.
    vec4 bw = v_border_widths; // top, right, bottom, left
    vec2 inner_half = max(half_size - vec2(bw.w + bw.y, bw.x + bw.z) * 0.5, vec2(0.0));
    vec2 inner_center_offset = vec2(bw.w - bw.y, bw.x - bw.z) * 0.5;
    vec4 inner_radii = max(v_radii - vec4(max(bw.x, bw.w), max(bw.x, bw.y), max(bw.z, bw.y), max(bw.z, bw.w)), vec4(0.0));
    float inner = rounded_box(p - inner_center_offset, inner_half, inner_radii);
    bool has_border = max(max(bw.x, bw.y), max(bw.z, bw.w)) > 0.0;
    float border_alpha = has_border ? 1.0 - coverage(inner) : 0.0;

    if (has_border && v_params.z > 0.5 && border_alpha > 0.0) {
        // Dashes along the nearest edge, three border-widths long.
        vec2 d = half_size - abs(p);
        bool horizontal = d.y < d.x;
        float width = horizontal ? max(bw.x, bw.z) : max(bw.y, bw.w);
        float along = horizontal ? v_pos.x - v_bounds.x : v_pos.y - v_bounds.y;
        if (mod(along, width * 6.0) > width * 3.0) border_alpha = 0.0;
    }

    vec4 fill = premultiply(background());
    vec4 border = premultiply(v_border_color);
    vec4 color = fill * (1.0 - border_alpha) + border * border_alpha;
    frag = color * outer_alpha;
}
)";

constexpr char const* shadow_vertex = R"(
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 a_bounds;
layout(location = 2) in vec4 a_mask;
layout(location = 3) in vec4 a_radii;
layout(location = 4) in vec4 a_color;
layout(location = 5) in float a_blur;
out vec2 v_pos;
flat out vec4 v_bounds, v_mask, v_radii, v_color;
flat out float v_blur;
void main() {
    float margin = a_blur * 1.5 + 1.0;
    vec2 origin = a_bounds.xy - margin;
    vec2 size = a_bounds.zw + margin * 2.0;
    v_pos = origin + a_corner * size;
    gl_Position = to_clip(v_pos);
    v_bounds = a_bounds; v_mask = a_mask; v_radii = a_radii; v_color = a_color; v_blur = a_blur;
}
)";

constexpr char const* shadow_fragment = R"(
in vec2 v_pos;
flat in vec4 v_bounds, v_mask, v_radii, v_color;
flat in float v_blur;
out vec4 frag;
float gaussian(float x, float sigma) {
    return exp(-(x * x) / (2.0 * sigma * sigma)) / (sqrt(2.0 * 3.14159265) * sigma);
}
vec2 erf2(vec2 x) {
    vec2 s = sign(x), a = abs(x);
    vec2 r = 1.0 + (0.278393 + (0.230389 + 0.078108 * (a * a)) * a) * a;
    r *= r;
    return s - s / (r * r);
}
// The blurred coverage of a rounded box along x at height y.
float shadow_x(float x, float y, float sigma, float corner, vec2 half_size) {
    float delta = min(half_size.y - corner - abs(y), 0.0);
    float curved = half_size.x - corner + sqrt(max(0.0, corner * corner - delta * delta));
    vec2 integral = 0.5 + 0.5 * erf2((x + vec2(-curved, curved)) * (sqrt(0.5) / sigma));
    return integral.y - integral.x;
}
void main() {
    if (outside_mask(v_pos, v_mask)) discard;
    vec2 half_size = v_bounds.zw * 0.5;
    vec2 p = v_pos - (v_bounds.xy + half_size);
    float corner = p.x < 0.0 ? (p.y < 0.0 ? v_radii.x : v_radii.w) : (p.y < 0.0 ? v_radii.y : v_radii.z);
    float alpha;
    if (v_blur <= 0.0) {
        alpha = coverage(rounded_box(p, half_size, v_radii));
    } else {
        float sigma = v_blur / 2.0;
        float low = p.y - half_size.y, high = p.y + half_size.y;
        float start = clamp(-3.0 * sigma, low, high), end = clamp(3.0 * sigma, low, high);
        float step = (end - start) / 4.0;
        float y = start + step * 0.5;
        alpha = 0.0;
        for (int i = 0; i < 4; ++i) {
            alpha += shadow_x(p.x, p.y - y, sigma, corner, half_size) * gaussian(y, sigma) * step;
            y += step;
        }
    }
    frag = vec4(v_color.rgb * v_color.a, v_color.a) * alpha;
}
)";

constexpr char const* path_vertex = R"(
layout(location = 0) in vec2 a_pos;
layout(location = 1) in float a_coverage;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_mask;
out vec2 v_pos;
out float v_coverage;
flat out vec4 v_color, v_mask;
void main() {
    v_pos = a_pos;
    gl_Position = to_clip(a_pos);
    v_coverage = a_coverage; v_color = a_color; v_mask = a_mask;
}
)";

constexpr char const* path_fragment = R"(
in vec2 v_pos;
in float v_coverage;
flat in vec4 v_color, v_mask;
out vec4 frag;
void main() {
    if (outside_mask(v_pos, v_mask)) discard;
    float a = v_color.a * v_coverage;
    frag = vec4(v_color.rgb * a, a);
}
)";

constexpr char const* sprite_vertex = R"(
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 a_bounds;
layout(location = 2) in vec4 a_mask;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 a_uv;
layout(location = 5) in vec4 a_transform;
layout(location = 6) in vec4 a_radii;
layout(location = 7) in vec4 a_params;
out vec2 v_pos;
out vec2 v_uv;
flat out vec4 v_bounds, v_mask, v_color, v_radii, v_params;
void main() {
    vec2 half_size = a_bounds.zw * 0.5;
    vec2 local = (a_corner - 0.5) * a_bounds.zw;
    vec2 turned = vec2(a_transform.x * local.x + a_transform.y * local.y, a_transform.z * local.x + a_transform.w * local.y);
    v_pos = a_bounds.xy + half_size + turned;
    gl_Position = to_clip(v_pos);
    v_uv = a_uv.xy + a_corner * a_uv.zw;
    v_bounds = a_bounds; v_mask = a_mask; v_color = a_color; v_radii = a_radii; v_params = a_params;
}
)";

constexpr char const* mono_fragment = R"(
in vec2 v_pos;
in vec2 v_uv;
flat in vec4 v_bounds, v_mask, v_color, v_radii, v_params;
uniform sampler2D u_texture;
out vec4 frag;
void main() {
    if (outside_mask(v_pos, v_mask)) discard;
    float a = texture(u_texture, v_uv).r * v_color.a;
    frag = vec4(v_color.rgb * a, a);
}
)";

constexpr char const* poly_fragment = R"(
in vec2 v_pos;
in vec2 v_uv;
flat in vec4 v_bounds, v_mask, v_color, v_radii, v_params;
uniform sampler2D u_texture;
out vec4 frag;
void main() {
    if (outside_mask(v_pos, v_mask)) discard;
    vec2 half_size = v_bounds.zw * 0.5;
    float a = coverage(rounded_box(v_pos - (v_bounds.xy + half_size), half_size, v_radii));
    vec4 c = texture(u_texture, v_uv); // premultiplied
    if (v_params.y > 0.5) {
        float g = dot(c.rgb, vec3(0.2126, 0.7152, 0.0722));
        c.rgb = vec3(g);
    }
    frag = c * a * v_params.x;
}
)";

uint32_t compile(GLenum type, std::string const& source, std::string& error)
{
    GLuint shader = glCreateShader(type);
    char const* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Per-instance float layouts (in floats) of each kind.
constexpr int quad_floats = 44;
constexpr int shadow_floats = 17;
constexpr int sprite_floats = 28; // seven vec4 attributes
constexpr int path_vertex_floats = 11;

void put(std::vector<float>& out, Bounds const& b) { out.insert(out.end(), { b.origin.x, b.origin.y, b.size.width, b.size.height }); }
void put(std::vector<float>& out, Rgba const& c) { out.insert(out.end(), { c.r, c.g, c.b, c.a }); }
void put(std::vector<float>& out, Corners const& r) { out.insert(out.end(), { r.top_left, r.top_right, r.bottom_right, r.bottom_left }); }

}

struct GlRenderer::Program {
    GLuint id = 0;
    GLint viewport = -1;
    GLint scale = -1;
    GLint texture = -1;
};

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer()
{
    for (auto* p : { m_quad.get(), m_shadow.get(), m_path.get(), m_mono.get(), m_poly.get() })
        if (p && p->id)
            glDeleteProgram(p->id);
    for (auto& [key, t] : m_textures)
        glDeleteTextures(1, &t.id);
    if (m_unit_quad)
        glDeleteBuffers(1, &m_unit_quad);
    if (m_instances)
        glDeleteBuffers(1, &m_instances);
    if (m_path_vertices)
        glDeleteBuffers(1, &m_path_vertices);
    if (m_vao)
        glDeleteVertexArrays(1, &m_vao);
}

void GlRenderer::forget_gl_objects()
{
    for (auto* p : { m_quad.get(), m_shadow.get(), m_path.get(), m_mono.get(), m_poly.get() })
        if (p)
            p->id = 0;
    m_textures.clear();
    m_unit_quad = m_instances = m_path_vertices = m_vao = 0;
}

bool GlRenderer::initialize()
{
    auto link = [&](char const* vs, char const* fs) -> std::unique_ptr<Program> {
        GLuint v = compile(GL_VERTEX_SHADER, std::string(common_vertex) + vs, m_error);
        if (!v)
            return nullptr;
        GLuint f = compile(GL_FRAGMENT_SHADER, std::string(common_fragment) + fs, m_error);
        if (!f)
            return nullptr;
        auto p = std::make_unique<Program>();
        p->id = glCreateProgram();
        glAttachShader(p->id, v);
        glAttachShader(p->id, f);
        glLinkProgram(p->id);
        glDeleteShader(v);
        glDeleteShader(f);
        GLint ok = 0;
        glGetProgramiv(p->id, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[2048];
            glGetProgramInfoLog(p->id, sizeof log, nullptr, log);
            m_error = log;
            return nullptr;
        }
        p->viewport = glGetUniformLocation(p->id, "u_viewport");
        p->scale = glGetUniformLocation(p->id, "u_scale");
        p->texture = glGetUniformLocation(p->id, "u_texture");
        return p;
    };
    m_quad = link(quad_vertex, quad_fragment);
    m_shadow = m_quad ? link(shadow_vertex, shadow_fragment) : nullptr;
    m_path = m_shadow ? link(path_vertex, path_fragment) : nullptr;
    m_mono = m_path ? link(sprite_vertex, mono_fragment) : nullptr;
    m_poly = m_mono ? link(sprite_vertex, poly_fragment) : nullptr;
    if (!m_poly)
        return false;

    glGenVertexArrays(1, &m_vao);
    glBindVertexArray(m_vao);
    float corners[] = { 0, 0, 1, 0, 0, 1, 1, 1 };
    glGenBuffers(1, &m_unit_quad);
    glBindBuffer(GL_ARRAY_BUFFER, m_unit_quad);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glGenBuffers(1, &m_instances);
    glGenBuffers(1, &m_path_vertices);
    return true;
}

uint32_t GlRenderer::texture_for(AtlasRegistry const& atlases, uint32_t atlas, uint32_t page, bool mono)
{
    auto& t = m_textures[{ atlas, page }];
    atlases.with_atlas(atlas, [&](TextureAtlas& a) {
        if (page >= a.page_count())
            return;
        AtlasPage const& p = a.page(page);
        bool fresh = t.id == 0 || t.size != p.size;
        if (fresh) {
            if (t.id == 0)
                glGenTextures(1, &t.id);
            glBindTexture(GL_TEXTURE_2D, t.id);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            if (mono)
                glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, p.size, p.size, 0, GL_RED, GL_UNSIGNED_BYTE, p.pixels.data());
            else
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, p.size, p.size, 0, GL_BGRA, GL_UNSIGNED_BYTE, p.pixels.data());
            t.size = p.size;
            a.mark_uploaded(page);
        } else if (p.dirty()) {
            glBindTexture(GL_TEXTURE_2D, t.id);
            int bpp = mono ? 1 : 4;
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glPixelStorei(GL_UNPACK_ROW_LENGTH, p.size);
            uint8_t const* start = p.pixels.data() + (size_t(p.dirty_y0) * size_t(p.size) + size_t(p.dirty_x0)) * size_t(bpp);
            glTexSubImage2D(GL_TEXTURE_2D, 0, p.dirty_x0, p.dirty_y0, p.dirty_x1 - p.dirty_x0, p.dirty_y1 - p.dirty_y0,
                mono ? GL_RED : GL_BGRA, GL_UNSIGNED_BYTE, start);
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            a.mark_uploaded(page);
        }
    });
    return t.id;
}

void GlRenderer::draw(Scene const& scene, AtlasRegistry const& atlases, Size logical, float scale, Rgba clear)
{
    m_draw_calls = 0;
    int width = int(logical.width * scale + 0.5f), height = int(logical.height * scale + 0.5f);
    glViewport(0, 0, width, height);
    glClearColor(clear.r * clear.a, clear.g * clear.a, clear.b * clear.a, clear.a);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(m_vao);

    auto use = [&](Program const& p) {
        glUseProgram(p.id);
        glUniform2f(p.viewport, logical.width, logical.height);
        glUniform1f(p.scale, scale);
        if (p.texture >= 0)
            glUniform1i(p.texture, 0);
    };
    // Instance attributes from `first` instance on, `floats` floats each,
    // laid out as vec4s (the last may be shorter).
    auto bind_instances = [&](size_t base_floats, size_t first, int floats, std::initializer_list<int> sizes) {
        glBindBuffer(GL_ARRAY_BUFFER, m_unit_quad);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glVertexAttribDivisor(0, 0);
        glBindBuffer(GL_ARRAY_BUFFER, m_instances);
        size_t offset = (base_floats + first * size_t(floats)) * sizeof(float);
        GLuint location = 1;
        for (int size : sizes) {
            glEnableVertexAttribArray(location);
            glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, floats * int(sizeof(float)), reinterpret_cast<void*>(offset));
            glVertexAttribDivisor(location, 1);
            offset += size_t(size) * sizeof(float);
            ++location;
        }
        for (; location < 12; ++location)
            glDisableVertexAttribArray(location);
    };

    // Build every kind's instance data into one buffer, remembering where
    // each kind starts.
    auto& data = m_scratch;
    data.clear();
    size_t const quad_base = 0;
    for (auto const& q : scene.quads()) {
        put(data, q.bounds);
        put(data, q.mask.bounds);
        put(data, q.corner_radii);
        data.insert(data.end(), { q.border_widths.top, q.border_widths.right, q.border_widths.bottom, q.border_widths.left });
        put(data, q.border_color);
        bool gradient = q.background.kind == Background::Kind::LinearGradient;
        for (int i = 0; i < 4; ++i)
            put(data, gradient ? q.background.stops[size_t(std::min<int>(i, std::max(0, q.background.stop_count - 1)))].color : q.background.color);
        for (int i = 0; i < 4; ++i)
            data.push_back(gradient && i < q.background.stop_count ? q.background.stops[size_t(i)].position : 1.f);
        data.insert(data.end(), { gradient ? 1.f : 0.f, q.background.angle, q.border_dashed ? 1.f : 0.f, float(q.background.stop_count) });
    }
    assert(data.size() == scene.quads().size() * quad_floats && "quad instance layout");
    size_t const shadow_base = data.size();
    for (auto const& s : scene.shadows()) {
        put(data, s.bounds);
        put(data, s.mask.bounds);
        put(data, s.corner_radii);
        put(data, s.color);
        data.push_back(s.blur_radius);
    }
    assert(data.size() - shadow_base == scene.shadows().size() * shadow_floats && "shadow instance layout");
    size_t const mono_base = data.size();
    auto put_sprite = [&](Bounds const& bounds, ContentMask const& mask, Rgba color, uint32_t atlas, AtlasPageTile const& tile,
                          SpriteTransform const& tr, Corners const& radii, float opacity, bool grayscale) {
        put(data, bounds);
        put(data, mask.bounds);
        put(data, color);
        float page_size = 1;
        atlases.with_atlas(atlas, [&](TextureAtlas& a) {
            if (tile.page < a.page_count())
                page_size = float(std::max(1, a.page(tile.page).size));
        });
        data.insert(data.end(), { float(tile.x) / page_size, float(tile.y) / page_size, float(tile.width) / page_size, float(tile.height) / page_size });
        data.insert(data.end(), { tr.a, tr.b, tr.c, tr.d });
        put(data, radii);
        data.insert(data.end(), { opacity, grayscale ? 1.f : 0.f, 0.f, 0.f });
    };
    for (auto const& s : scene.monochrome_sprites())
        put_sprite(s.bounds, s.mask, s.color, s.atlas, s.tile, s.transform, {}, 1, false);
    assert(data.size() - mono_base == scene.monochrome_sprites().size() * sprite_floats && "sprite instance layout");
    size_t const poly_base = data.size();
    for (auto const& s : scene.polychrome_sprites())
        put_sprite(s.bounds, s.mask, Rgba::white(), s.atlas, s.tile, {}, s.corner_radii, s.opacity, s.grayscale);
    glBindBuffer(GL_ARRAY_BUFFER, m_instances);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);

    // Paths: one vertex buffer of (position, coverage, colour, mask).
    std::vector<float> path_data;
    std::vector<uint32_t> path_first;
    path_data.reserve(scene.path_vertices().size() * path_vertex_floats);
    for (auto const& p : scene.paths()) {
        path_first.push_back(uint32_t(path_data.size() / path_vertex_floats));
        for (uint32_t i = 0; i < p.vertex_count; ++i) {
            auto const& v = scene.path_vertices()[p.first_vertex + i];
            path_data.insert(path_data.end(), { v.position.x, v.position.y, v.coverage });
            put(path_data, p.color);
            put(path_data, p.mask.bounds);
        }
    }
    glBindBuffer(GL_ARRAY_BUFFER, m_path_vertices);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(path_data.size() * sizeof(float)), path_data.data(), GL_STREAM_DRAW);

    for (Batch const& batch : plan_batches(scene)) {
        GLsizei count = GLsizei(batch.end - batch.begin);
        switch (batch.kind) {
        case PrimitiveKind::Shadow:
            use(*m_shadow);
            bind_instances(shadow_base, batch.begin, shadow_floats, { 4, 4, 4, 4, 1 });
            glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
            break;
        case PrimitiveKind::Quad:
            use(*m_quad);
            bind_instances(quad_base, batch.begin, quad_floats, { 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4 });
            glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
            break;
        case PrimitiveKind::Path: {
            use(*m_path);
            glBindBuffer(GL_ARRAY_BUFFER, m_path_vertices);
            int stride = path_vertex_floats * int(sizeof(float));
            GLint sizes[] = { 2, 1, 4, 4 };
            size_t offset = 0;
            for (GLuint l = 0; l < 4; ++l) {
                glEnableVertexAttribArray(l);
                glVertexAttribPointer(l, sizes[l], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset * sizeof(float)));
                glVertexAttribDivisor(l, 0);
                offset += size_t(sizes[l]);
            }
            for (GLuint l = 4; l < 12; ++l)
                glDisableVertexAttribArray(l);
            uint32_t vertices = 0;
            for (uint32_t k = batch.begin; k < batch.end; ++k)
                vertices += scene.paths()[k].vertex_count;
            glDrawArrays(GL_TRIANGLES, GLint(path_first[batch.begin]), GLsizei(vertices));
            break;
        }
        case PrimitiveKind::MonochromeSprite:
        case PrimitiveKind::PolychromeSprite: {
            bool mono = batch.kind == PrimitiveKind::MonochromeSprite;
            auto texture = mono ? std::pair(scene.monochrome_sprites()[batch.begin].atlas, scene.monochrome_sprites()[batch.begin].tile.page)
                                : std::pair(scene.polychrome_sprites()[batch.begin].atlas, scene.polychrome_sprites()[batch.begin].tile.page);
            use(mono ? *m_mono : *m_poly);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, texture_for(atlases, texture.first, texture.second, mono));
            bind_instances(mono ? mono_base : poly_base, batch.begin, sprite_floats, { 4, 4, 4, 4, 4, 4, 4 });
            glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
            break;
        }
        }
        ++m_draw_calls;
    }
}

}
