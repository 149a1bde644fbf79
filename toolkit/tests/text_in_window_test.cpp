#include "toolkit/tests/image_fixture.h"
#include "toolkit/tests/text_fixture.h"

#include "toolkit/image/image_element.h"
#include "toolkit/testing/function_view.h"
#include "toolkit/text/native_text_backend.h"
#include "toolkit/toolkit.h"

#include "test-support/temp_dir.h"


namespace toolkit {
namespace {

// Real text and images in the headless window: the display list is what a
// screen would show, minus the GPU.
struct TextWindow : ::testing::Test {
    HeadlessPlatform platform;
    App app { platform };
    std::shared_ptr<NativeTextBackend> backend = std::make_shared<NativeTextBackend>(
        std::shared_ptr<TextEngine>(&testing::shared_text_engine(), [](TextEngine*) { }));

    TestWindow open(std::function<AnyElement(Window&, Context<FunctionView>&)> fn, Size size = { 400, 300 })
    {
        auto handle = open_function_window(app, size, std::move(fn));
        EXPECT_TRUE(handle.has_value());
        TestWindow tw(app, handle->id);
        tw.window().set_text_backend(backend);
        return tw;
    }
};

TEST_F(TextWindow, TextWrapsAndPaintsGlyphSprites)
{
    float const cell = backend->engine().em_advance(backend->engine().resolve_font(font("Lilex")), 10);
    auto tw = open([cell](Window&, Context<FunctionView>&) {
        return into_any(div().flex_col().font_family("Lilex").text_size(px(10)).line_height(px(14)).text_color(Rgba::rgb(0x336699)).child(
            div().id("label").w(px(cell * 11)).child(text("alpha beta gamma"))));
    });
    tw.draw();
    auto const& scene = tw.window().scene();
    ASSERT_EQ(scene.texts().size(), 2u);
    EXPECT_EQ(scene.texts()[0].text, "alpha beta");
    EXPECT_EQ(scene.texts()[1].text, "gamma");
    EXPECT_EQ(tw.bounds_of("label")->size.height, 28);
    // One sprite per visible glyph, tinted with the text colour.
    ASSERT_EQ(scene.monochrome_sprites().size(), 14u);
    EXPECT_EQ(scene.monochrome_sprites()[0].color, Rgba::rgb(0x336699));
    EXPECT_GT(tw.window().atlases().size(), 0u);
}

TEST_F(TextWindow, NoWrapTextIsTruncatedWithAnEllipsis)
{
    float const cell = backend->engine().em_advance(backend->engine().resolve_font(font("Lilex")), 10);
    auto tw = open([cell](Window&, Context<FunctionView>&) {
        return into_any(div().font_family("Lilex").text_size(px(10)).line_height(px(14)).child(
            div().w(px(cell * 12)).truncate().child(text("src/toolkit/text/line_wrapper.cpp"))));
    });
    tw.draw();
    auto const& texts = tw.window().scene().texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "src/toolkit…");
}

TEST_F(TextWindow, MixedScriptsDrawColourEmojiAsPolychromeSprites)
{
    auto tw = open([](Window&, Context<FunctionView>&) { return into_any(div().child(text("ok 😀 中文"))); });
    tw.draw();
    auto const& scene = tw.window().scene();
    EXPECT_EQ(scene.polychrome_sprites().size(), 1u);
    EXPECT_EQ(scene.monochrome_sprites().size(), 4u);
}

constexpr std::string_view check_svg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16"><path d="M2 8l4 4 8-8" stroke="currentColor" stroke-width="2" fill="none"/></svg>)";

TEST_F(TextWindow, SvgIconsAreTintedSpritesAtTheirPixelSize)
{
    app.global<ImageAssets>().set_svg_loader([](std::string const& path) -> foundation::Result<std::vector<std::byte>> {
        if (path != "icons/check.svg")
            return std::unexpected(foundation::Error::backend("no such icon"));
        auto const* p = reinterpret_cast<std::byte const*>(check_svg.data());
        return std::vector<std::byte>(p, p + check_svg.size());
    });
    auto tw = open([](Window&, Context<FunctionView>&) {
        return into_any(div().text_color(Rgba::rgb(0x00aa00)).child(svg("icons/check.svg").size(px(16))).child(
            svg("icons/missing.svg").size(px(16))).child(svg("icons/check.svg").size(px(24)).text_color(Rgba::rgb(0xff0000))));
    });
    tw.draw();
    auto const& sprites = tw.window().scene().monochrome_sprites();
    ASSERT_EQ(sprites.size(), 2u); // the missing icon draws nothing
    EXPECT_EQ(sprites[0].color, Rgba::rgb(0x00aa00));
    EXPECT_EQ(sprites[0].tile.width, 16);
    EXPECT_EQ(sprites[1].color, Rgba::rgb(0xff0000));
    EXPECT_EQ(sprites[1].tile.width, 24);
}

TEST_F(TextWindow, ImagesLoadOffTheUiThreadAndAreFittedIntoTheirBox)
{
    test_support::TempDir dir;
    std::string const path = testing::write_png(dir, "wide.png", 40, 20, 255);

    auto tw = open([path](Window&, Context<FunctionView>&) {
        auto placeholder = [](char const* id) { return [id] { return into_any(div().id(id).size(px(10))); }; };
        return into_any(div()
                            .child(div().id("box").size(px(100)).child(img(ImagePath { path }).size(px(100)).with_loading(placeholder("loading"))))
                            .child(img(ImagePath { path + ".gone" }).size(px(20)).with_fallback(placeholder("fallback"))));
    });
    // Drawing parks the app: the background decode runs and asks for a redraw.
    tw.draw();
    EXPECT_FALSE(tw.bounds_of("loading").has_value());
    EXPECT_TRUE(tw.bounds_of("fallback").has_value());
    auto const& sprites = tw.window().scene().polychrome_sprites();
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(sprites[0].bounds.size.width, 100);
    EXPECT_EQ(sprites[0].bounds.size.height, 50); // contained, centred
    EXPECT_EQ(sprites[0].bounds.origin.y - tw.bounds_of("box")->origin.y, 25);
}

TEST_F(TextWindow, CoveringImagesShowTheirMiddleThroughTheBox)
{
    auto image = std::make_shared<RenderImage>();
    image->frames.push_back({ 40, 20, std::vector<uint8_t>(40 * 20 * 4, 255), 0 });
    auto tw = open([image](Window&, Context<FunctionView>&) {
        return into_any(div().child(img(RenderImagePtr(image)).size(px(30)).object_fit(ObjectFit::Cover)));
    });
    tw.draw();
    auto const& sprites = tw.window().scene().polychrome_sprites();
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(sprites[0].bounds.size, (Size { 30, 30 }));
    EXPECT_EQ(sprites[0].tile.width, 20);
    EXPECT_EQ(sprites[0].tile.height, 20);
}

TEST(ImageFit, FitsTable)
{
    Bounds const box { { 0, 0 }, { 100, 50 } };
    struct Case {
        ObjectFit fit;
        Size image;
        Bounds expected;
    };
    Case const cases[] = {
        { ObjectFit::Fill, { 10, 10 }, box },
        { ObjectFit::Contain, { 10, 10 }, { { 25, 0 }, { 50, 50 } } },
        { ObjectFit::Cover, { 10, 10 }, { { 0, -25 }, { 100, 100 } } },
        { ObjectFit::ScaleDown, { 10, 10 }, { { 45, 20 }, { 10, 10 } } },
        { ObjectFit::ScaleDown, { 200, 50 }, { { 0, 12.5f }, { 100, 25 } } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(int(c.fit));
        EXPECT_EQ(fit_image(box, c.image, c.fit), c.expected);
    }
}

}
}

#include "toolkit/text/styled_text.h"

namespace toolkit {
namespace {

TEST_F(TextWindow, HighlightsColourUnderlineAndBackTheirRanges)
{
    auto tw = open([](Window&, Context<FunctionView>&) {
        auto keyword = TextHighlight::range(0, 6);
        keyword.color = Rgba::rgb(0xcc0000);
        keyword.font_weight = 700;
        auto changed = TextHighlight::range(7, 12);
        changed.background = Rgba::rgb(0xaaffaa);
        changed.underline = TextUnderlineStyle { 1, std::nullopt, false };
        return into_any(div().text_color(Rgba::rgb(0x111111)).child(styled_text("return value;", { keyword, changed })));
    });
    tw.draw();
    auto const& scene = tw.window().scene();
    auto const& sprites = scene.monochrome_sprites();
    ASSERT_EQ(sprites.size(), 12u);
    EXPECT_EQ(sprites[0].color, Rgba::rgb(0xcc0000));
    EXPECT_EQ(sprites[6].color, Rgba::rgb(0x111111));
    // The background and the underline are quads.
    size_t backgrounds = 0;
    for (auto const& quad : scene.quads())
        backgrounds += quad.background.color == Rgba::rgb(0xaaffaa);
    EXPECT_EQ(backgrounds, 1u);
    EXPECT_GE(scene.quads().size(), 2u);
}

TEST(TextHighlights, RunsCoverTheTextWithTheBaseStyleBetweenHighlights)
{
    TextStyle base;
    base.font_family = "Lilex";
    auto a = TextHighlight::range(2, 4);
    a.font_weight = 700;
    auto overlapping = TextHighlight::range(3, 6);
    overlapping.color = Rgba::rgb(0xff0000);
    auto beyond = TextHighlight::range(8, 20);
    auto const runs = runs_for_highlights(base, 10, { a, overlapping, beyond });
    std::vector<size_t> lens;
    for (auto const& run : runs)
        lens.push_back(run.len);
    EXPECT_EQ(lens, (std::vector<size_t> { 2, 2, 2, 2, 2 }));
    EXPECT_EQ(runs[1].font.weight, FontWeight::bold());
    EXPECT_EQ(runs[2].color, text_color(Rgba::rgb(0xff0000)));
    EXPECT_EQ(runs[0].font.weight, FontWeight::normal());
}

}
}

namespace toolkit {
namespace {

TEST(NativeTextLayout, HitTestingMapsPointsAndOffsetsAcrossLinesAndRows)
{
    NativeTextBackend backend(std::shared_ptr<TextEngine>(&testing::shared_text_engine(), [](TextEngine*) { }));
    float const cell = backend.engine().em_advance(backend.engine().resolve_font(font("Lilex")), 10);
    TextStyle style;
    style.font_family = "Lilex";
    style.font_size = 10;
    style.line_height = 14;
    std::string const text = "one two three\nfour";
    auto layout = std::dynamic_pointer_cast<NativeTextLayout>(backend.layout_text(text, style, 8 * cell));
    ASSERT_TRUE(layout);
    ASSERT_EQ(layout->line_count(), 3u); // "one two ", "three", "four"
    struct Case {
        size_t index;
        Point position;
    };
    Case const cases[] = { { 0, { 0, 0 } }, { 4, { 4 * cell, 0 } }, { 9, { 1 * cell, 14 } }, { 14, { 0, 28 } }, { 16, { 2 * cell, 28 } } };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.index);
        auto const p = layout->position_for_index(c.index, 200);
        ASSERT_TRUE(p.has_value());
        EXPECT_NEAR(p->x, c.position.x, 0.01);
        EXPECT_EQ(p->y, c.position.y);
        EXPECT_EQ(layout->index_for_position({ p->x + 0.2f, p->y + 2 }, 200), c.index);
    }
    EXPECT_EQ(layout->index_for_position({ 0, 100 }, 200), std::nullopt);
}

}
}
