// The toolkit gallery: one window with nested flex layouts, borders, corner
// radii, shadows, gradients, paths, an overlay and animations.
//
//   toolkit_gallery [--page text|input] [--quit-after-ms N]

#include "input_gallery.h"
#include "text_gallery.h"

#include "toolkit/platform/sdl_platform.h"
#include "toolkit/text/bundled_fonts.h"
#include "toolkit/text/native_text_backend.h"
#include "toolkit/toolkit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace toolkit;
using namespace std::chrono_literals;

namespace {

Rgba const page = Rgba::rgb(0xeef1f5);
Rgba const ink = Rgba::rgb(0x1f2933);
Rgba const blue = Rgba::rgb(0x3b82f6);
Rgba const violet = Rgba::rgb(0x8b5cf6);
Rgba const green = Rgba::rgb(0x10b981);
Rgba const amber = Rgba::rgb(0xf59e0b);
Rgba const rose = Rgba::rgb(0xf43f5e);
Rgba const slate = Rgba::rgb(0x94a3b8);

std::vector<BoxShadow> soft_shadow() { return { BoxShadow { Rgba::hex(0x0f172a33), { 0, 4 }, 12, 0 } }; }

Div card(char const* id)
{
    return div().id(id).w(px(150)).h(px(96)).bg(Rgba::white()).rounded(px(10)).shadow(soft_shadow());
}

// Commit-graph-like lanes: straight lanes, a merge curve and commit dots.
AnyElement lanes()
{
    return into_any(canvas([](Bounds b, Window& w, App&) {
        Rgba colors[] = { blue, green, amber };
        float x0 = b.left() + 20;
        for (int lane = 0; lane < 3; ++lane) {
            PathBuilder p;
            float x = x0 + lane * 28.f;
            p.move_to({ x, b.top() + 8 }).line_to({ x, b.bottom() - 8 });
            w.paint_stroke(p, 2, colors[lane]);
        }
        PathBuilder merge;
        merge.move_to({ x0 + 56, b.top() + 30 })
            .cubic_to({ x0 + 56, b.top() + 60 }, { x0, b.top() + 50 }, { x0, b.top() + 85 });
        w.paint_stroke(merge, 2, amber);
        for (int i = 0; i < 5; ++i) {
            float y = b.top() + 20 + i * 24.f;
            Quad dot;
            dot.bounds = { { x0 + (i % 3) * 28.f - 5, y - 5 }, { 10, 10 } };
            dot.background = Background::solid(Rgba::white());
            dot.border_widths = Edges::all(2.5f);
            dot.border_color = colors[i % 3];
            dot.corner_radii = Corners::all(5);
            w.paint_quad(dot);
        }
        // A filled arrow head and a wavy underline.
        PathBuilder arrow;
        arrow.move_to({ b.right() - 60, b.top() + 30 }).line_to({ b.right() - 20, b.top() + 50 }).line_to({ b.right() - 60, b.top() + 70 }).close();
        w.paint_fill(arrow, violet);
        w.paint_underline({ b.right() - 110, b.bottom() - 20 }, 90, TextUnderlineStyle { 1.5f, rose, true }, rose);
    }).w(px(260)).h(px(130)).bg(Rgba::white()));
}

// Sprites from atlases, as glyphs and images will be drawn: a coverage disc
// tinted three ways (one rotated) and a colour image with rounded corners.
struct SpriteDemo {
    uint32_t mono_atlas = 0;
    uint32_t poly_atlas = 0;
    AtlasPageTile disc;
    AtlasPageTile image;
};

SpriteDemo make_sprites(AtlasRegistry& registry)
{
    static TextureAtlas mono(AtlasPageKind::Monochrome, 256);
    static TextureAtlas poly(AtlasPageKind::Polychrome, 256);
    SpriteDemo demo;
    demo.mono_atlas = registry.add(mono);
    demo.poly_atlas = registry.add(poly);
    // A disc with a notch, so rotation shows.
    int const n = 32;
    std::vector<uint8_t> cov(size_t(n * n));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float dx = float(x) + 0.5f - n / 2.f, dy = float(y) + 0.5f - n / 2.f;
            float d = std::sqrt(dx * dx + dy * dy);
            bool notch = dx > 0 && std::fabs(dy) < 3;
            cov[size_t(y * n + x)] = notch ? 0 : uint8_t(std::clamp(n / 2.f - d, 0.f, 1.f) * 255);
        }
    demo.disc = *mono.insert(n, n, cov);
    int const w = 64, h = 40;
    std::vector<uint8_t> bgra(size_t(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &bgra[size_t((y * w + x) * 4)];
            p[0] = uint8_t(255 * y / h);
            p[1] = uint8_t(((x / 8 + y / 8) % 2) ? 200 : 90);
            p[2] = uint8_t(255 * x / w);
            p[3] = 255;
        }
    demo.image = *poly.insert(w, h, bgra);
    return demo;
}

AnyElement sprites(SpriteDemo demo)
{
    return into_any(canvas([demo](Bounds b, Window& w, App&) {
        Rgba tints[] = { blue, rose, green };
        for (int i = 0; i < 3; ++i) {
            Bounds at { { b.left() + 10 + i * 40.f, b.top() + 14 }, { 32, 32 } };
            w.paint_monochrome_sprite(at, demo.mono_atlas, demo.disc, tints[i],
                i == 2 ? SpriteTransform::rotation(1.5707963f) : SpriteTransform {});
        }
        w.paint_polychrome_sprite({ { b.left() + 140, b.top() + 10 }, { 96, 60 } }, demo.poly_atlas, demo.image, Corners::all(12));
        w.paint_polychrome_sprite({ { b.left() + 250, b.top() + 10 }, { 96, 60 } }, demo.poly_atlas, demo.image, Corners::all(30), true);
    }).w(px(360)).h(px(80)).bg(Rgba::white()));
}

struct Gallery {
    bool menu_open = true;
    SpriteDemo sprite_demo;

    AnyElement render(Window&, Context<Gallery>&)
    {
        auto header = div().id("header").h(px(56)).px(px(20)).flex_row().items_center().justify_between()
                          .rounded(px(12)).shadow(soft_shadow())
                          .bg(Background::linear_gradient(90, { { blue, 0 }, { violet, 0.6f }, { rose, 1 } }))
                          .child(div().w(px(120)).h(px(12)).rounded(px(6)).bg(Rgba::hex(0xffffffb0)))
                          .child(div().flex_row().gap(px(8))
                                     .child(div().size(px(14)).rounded_full().bg(Rgba::hex(0xffffffd0)))
                                     .child(div().size(px(14)).rounded_full().bg(Rgba::hex(0xffffff90)))
                                     .child(div().size(px(14)).rounded_full().bg(Rgba::hex(0xffffff60))));

        auto cards = div().id("cards").flex_row().flex_wrap().gap(px(14))
                         .child(card("plain"))
                         .child(card("border").border(3).border_color(blue))
                         .child(card("dashed").border(2).border_color(slate).border_dashed().shadow({}))
                         .child(card("sides").border_t(6).border_l(2).border_color(green).rounded(px(0)))
                         .child(card("corners").rounded_tl(px(40)).rounded_br(px(40)).rounded_tr(px(4)).rounded_bl(px(4))
                                    .bg(Background::linear_gradient(135, { { amber, 0 }, { rose, 1 } })))
                         .child(card("deep").shadow({ BoxShadow { Rgba::hex(0x1e3a8a66), { 0, 12 }, 28, -2 },
                                                    BoxShadow { Rgba::hex(0x0f172a22), { 0, 1 }, 3, 0 } }))
                         .child(div().id("circle").size(px(96)).rounded_full().bg(green).shadow(soft_shadow()))
                         .child(card("faded").bg(violet).opacity(0.45f));

        // Nested flex: ratios, alignment and a percentage column.
        auto flex_demo = div().id("flex").flex_col().gap(px(8)).p(px(12)).w(px(420)).bg(Rgba::white()).rounded(px(10))
                             .shadow(soft_shadow())
                             .child(div().flex_row().gap(px(6)).h(px(36))
                                        .child(div().flex_grow(1).bg(blue).rounded(px(4)))
                                        .child(div().flex_grow(2).bg(violet).rounded(px(4)))
                                        .child(div().flex_grow(3).bg(rose).rounded(px(4))))
                             .child(div().flex_row().h(px(70)).gap(px(6)).items_end()
                                        .child(div().w(px(30)).h(relative(0.4f)).bg(green).rounded_t(px(4)))
                                        .child(div().w(px(30)).h(relative(0.9f)).bg(green).rounded_t(px(4)))
                                        .child(div().w(px(30)).h(relative(0.6f)).bg(green).rounded_t(px(4)))
                                        .child(div().w(px(30)).h(relative(1)).bg(green).rounded_t(px(4)))
                                        .child(div().flex_1().h_full().flex_col().justify_center().items_center()
                                                   .border(1).border_color(slate).rounded(px(6))
                                                   .child(div().size(px(24)).bg(amber).rounded(px(12)))))
                             .child(div().flex_row().flex_wrap().gap(px(4))
                                        .children([] {
                                            std::vector<AnyElement> chips;
                                            for (int i = 0; i < 14; ++i)
                                                chips.push_back(into_any(div().w(px(20 + (i * 7) % 30)).h(px(14)).rounded(px(7))
                                                                             .bg(Rgba::hsla(float(i) * 25, 0.7f, 0.6f, 1))));
                                            return chips;
                                        }()));

        auto progress = div().id("progress").w(px(260)).h(px(10)).rounded(px(5)).bg(Rgba::hex(0xcbd5e1ff)).overflow_hidden()
                            .child(with_animation<Div>(div().h_full().rounded(px(5)).bg(Background::linear_gradient(90, { { green, 0 }, { blue, 1 } })),
                                "fill", Animation { 1600ms, true, easing::ease_in_out },
                                [](Div d, float t) { return std::move(d).w(relative(t)); }));
        auto spinner = with_animation<Div>(div().id("spinner").size(px(28)).rounded_full().border(4).border_color(slate),
            "spin", Animation { 850ms, true },
            [](Div d, float t) {
                float a = t * 6.2831853f;
                return std::move(d).child(div().absolute().size(px(8)).rounded_full().bg(blue)
                                              .left(px(10 + 6 * std::cos(a) - 4))
                                              .top(px(10 + 6 * std::sin(a) - 4)));
            });

        auto menu = deferred(anchored().position({ 620, 210 }).offset({ 0, 6 }).child(
                                 div().id("menu").w(px(180)).flex_col().p(px(6)).gap(px(4)).bg(Rgba::white()).rounded(px(8))
                                     .border(1).border_color(Rgba::hex(0x0000001a))
                                     .shadow({ BoxShadow { Rgba::hex(0x0f172a40), { 0, 10 }, 24, 0 } }).occlude()
                                     .child(div().h(px(26)).rounded(px(5)).bg(Rgba::hex(0x3b82f622)))
                                     .child(div().h(px(26)).rounded(px(5)))
                                     .child(div().h(px(1)).bg(Rgba::hex(0x0000001a)))
                                     .child(div().h(px(26)).rounded(px(5)))))
                        .priority(10000);

        return into_any(div().id("root").size_full().flex_col().gap(px(16)).p(px(20)).bg(page).text_color(ink)
                            .child(std::move(header))
                            .child(std::move(cards))
                            .child(div().flex_row().gap(px(16)).items_start()
                                       .child(std::move(flex_demo))
                                       .child(div().flex_col().gap(px(16))
                                                  .child(lanes())
                                                  .child(sprites(sprite_demo))
                                                  .child(div().flex_row().items_center().gap(px(16))
                                                             .child(std::move(progress))
                                                             .child(std::move(spinner)))))
                            .child_if(menu_open, std::move(menu)));
    }
};

}

int main(int argc, char** argv)
{
    int quit_after_ms = 0;
    bool text_page = false;
    bool input_page = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quit-after-ms") == 0 && i + 1 < argc)
            quit_after_ms = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--page") == 0 && i + 1 < argc) {
            ++i;
            text_page = std::strcmp(argv[i], "text") == 0;
            input_page = std::strcmp(argv[i], "input") == 0;
        }
    }

    SdlPlatform platform;
    if (!platform.is_ready()) {
        std::fprintf(stderr, "toolkit_gallery: no display: %s\n", platform.error().c_str());
        return 1;
    }
    App app(platform);
    auto engine = std::make_shared<TextEngine>();
    if (auto added = add_bundled_fonts(*engine); !added)
        std::fprintf(stderr, "toolkit_gallery: bundled fonts: %s\n", added.error().display_text().c_str());
    auto text_backend = std::make_shared<NativeTextBackend>(engine);
    WindowOptions options;
    options.title = "Toolkit gallery";
    options.placement = WindowPlacement::centered(text_page ? Size { 1240, 760 } : Size { 1180, 720 });
    std::optional<WindowId> window;
    if (input_page) {
        auto handle = app.open_window<gallery::InputPage>(options, [](Window&, App& a) {
            return a.new_entity<gallery::InputPage>([](Context<gallery::InputPage>&) { return gallery::InputPage {}; });
        });
        if (handle)
            window = handle->id;
        else
            std::fprintf(stderr, "toolkit_gallery: %s (%s)\n", handle.error().message.c_str(), platform.error().c_str());
    } else if (text_page) {
        gallery::install_text_page_assets(app);
        auto handle = app.open_window<gallery::TextPage>(options, [](Window&, App& a) {
            return a.new_entity<gallery::TextPage>([](Context<gallery::TextPage>&) { return gallery::TextPage {}; });
        });
        if (handle)
            window = handle->id;
        else
            std::fprintf(stderr, "toolkit_gallery: %s (%s)\n", handle.error().message.c_str(), platform.error().c_str());
    } else {
        auto handle = app.open_window<Gallery>(options, [](Window&, App& a) {
            return a.new_entity<Gallery>([&a](Context<Gallery>&) { return Gallery { true, make_sprites(a.platform().atlases()) }; });
        });
        if (handle)
            window = handle->id;
        else
            std::fprintf(stderr, "toolkit_gallery: %s (%s)\n", handle.error().message.c_str(), platform.error().c_str());
    }
    if (!window)
        return 1;
    app.window(*window)->set_text_backend(text_backend);
    Task quit_timer;
    if (quit_after_ms > 0)
        quit_timer = app.timer(std::chrono::milliseconds(quit_after_ms), [](App& a) { a.quit(); });
    platform.run(app);
    return 0;
}
