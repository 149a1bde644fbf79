#include "ui/assets/quillmere_assets.h"

#include "toolkit/image/image_decoder.h"
#include "toolkit/image/image_element.h"
#include "toolkit/image/svg_renderer.h"
#include "toolkit/testing/function_view.h"
#include "toolkit/testing/headless_platform.h"
#include "toolkit/toolkit.h"
#include "ui/assets/embedded_asset_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using ui::assets::QuillmereAssets;

std::string_view text_of(std::span<std::byte const> bytes)
{
    return { reinterpret_cast<char const*>(bytes.data()), bytes.size() };
}

std::vector<std::string> listed_files(QuillmereAssets const& assets, std::string_view folder)
{
    std::vector<std::string> files;
    for (auto& entry : assets.list(folder))
        if (entry.ends_with(".svg") || entry.ends_with(".png"))
            files.push_back(std::move(entry));
    return files;
}

TEST(QuillmereAssets, TheTableIsInByteOrderSoLookUpsCanSearchIt)
{
    auto const files = ui::assets::embedded_asset_files();
    EXPECT_TRUE(std::is_sorted(files.begin(), files.end(), [](auto const& a, auto const& b) { return a.name < b.name; }));
    EXPECT_EQ(files.size(), 224u); // the fonts are served from the text system's bundle
}

TEST(QuillmereAssets, FoldersListTheirEntriesInOrder)
{
    QuillmereAssets const assets;
    std::vector<std::string> const root { "quillmere-window-icon.png", "quillmere-256.png", "quillmere-128.png",
        "quillmere-32.png", "tallowick-icon.png", "vintrel-icon.png", "icons" };
    EXPECT_EQ(assets.list(""), root);
    EXPECT_EQ(assets.list("/"), root);

    auto const icons = assets.list("icons");
    ASSERT_EQ(icons.size(), 117u);
    EXPECT_EQ(icons.front(), "icons/arrow_down.svg");
    EXPECT_EQ(icons.back(), "icons/file_icons");
    EXPECT_TRUE(std::is_sorted(icons.begin(), icons.end() - 1));
    EXPECT_EQ(assets.list("icons/"), icons);
    EXPECT_EQ(assets.list("icons//"), icons);

    auto const file_icons = assets.list("icons/file_icons");
    ASSERT_EQ(file_icons.size(), 102u);
    EXPECT_EQ(file_icons.front(), "icons/file_icons/ai.svg");
    EXPECT_TRUE(std::is_sorted(file_icons.begin(), file_icons.end()));

    for (std::string_view nothing : { "fonts", "icons/arrow_down.svg", "icon", "pictures", "/icons" })
        EXPECT_TRUE(assets.list(nothing).empty()) << nothing;
}

TEST(QuillmereAssets, OnlyTheExactPathLoads)
{
    QuillmereAssets const assets;
    auto const box = assets.load("icons/box.svg");
    ASSERT_TRUE(box.has_value());
    EXPECT_TRUE(text_of(*box).starts_with("<svg "));
    for (std::string_view near : { "/icons/box.svg", "icons/box.svg/", "icons/Box.svg", "", "icons/./box.svg", "icons" })
        EXPECT_FALSE(assets.load(near).has_value()) << near;
    // Two loads hand out the program's own bytes, not copies.
    EXPECT_EQ(assets.load("icons/box.svg")->data(), box->data());
}

TEST(QuillmereAssets, TheSvgFontsLoadThoughNoListingNamesThem)
{
    QuillmereAssets const assets;
    for (std::string_view path : { "fonts/ibm-plex-sans/IBMPlexSans-Regular.ttf", "fonts/lilex/Lilex-Regular.ttf" }) {
        auto const font = assets.load(path);
        ASSERT_TRUE(font.has_value()) << path;
        ASSERT_GT(font->size(), 4u);
        EXPECT_EQ(text_of(font->first(4)), std::string_view("\0\1\0\0", 4)) << path; // TrueType outlines
    }
}

TEST(QuillmereAssets, PairsMeantToLookAlikeCarryTheSameBytes)
{
    QuillmereAssets const assets;
    std::pair<std::string_view, std::string_view> const same[] = {
        { "icons/copy.svg", "icons/generic_restore.svg" },
        { "icons/generic_close.svg", "icons/repo_tab_close.svg" },
        { "icons/generic_minimize.svg", "icons/minus.svg" },
        { "quillmere-window-icon.png", "quillmere-32.png" },
    };
    for (auto const& [a, b] : same)
        EXPECT_EQ(text_of(*assets.load(a)), text_of(*assets.load(b))) << a;
    // A name in both icon folders is two different drawings; the full path decides.
    for (std::string_view name : { "chevron_down.svg", "code.svg", "database.svg", "file.svg", "folder.svg", "lock.svg", "plus.svg", "terminal.svg" })
        EXPECT_NE(text_of(*assets.load("icons/" + std::string(name))), text_of(*assets.load("icons/file_icons/" + std::string(name)))) << name;
}

TEST(QuillmereAssets, EveryIconRendersOnItsCanvas)
{
    QuillmereAssets const assets;
    std::set<std::string_view> const small { "icons/arrow_down_to_line.svg", "icons/arrow_up_to_line.svg", "icons/github.svg",
        "icons/merge_append_left.svg", "icons/merge_append_right.svg", "icons/merge_apply_left.svg", "icons/merge_apply_right.svg",
        "icons/merge_ignore.svg", "icons/squash_arrow.svg" };
    std::set<std::string_view> const wide { "icons/file_icons/diff.svg", "icons/file_icons/puppet.svg", "icons/file_icons/roc.svg",
        "icons/file_icons/v.svg" };
    auto check = [&](std::string const& path, toolkit::SvgSize expected, bool current_color) {
        auto const svg = assets.load(path);
        ASSERT_TRUE(svg.has_value()) << path;
        auto const size = toolkit::svg_intrinsic_size(*svg);
        ASSERT_TRUE(size.has_value()) << path;
        EXPECT_EQ(size->width, expected.width) << path;
        EXPECT_EQ(size->height, expected.height) << path;
        EXPECT_EQ(text_of(*svg).find("currentColor") != std::string_view::npos, current_color) << path;
        auto const mask = toolkit::rasterize_svg(*svg, 32, 32);
        ASSERT_TRUE(mask.has_value()) << path;
        EXPECT_TRUE(std::any_of(mask->coverage.begin(), mask->coverage.end(), [](uint8_t c) { return c > 128; })) << path << " draws nothing";
    };
    for (auto const& path : listed_files(assets, "icons")) {
        toolkit::SvgSize canvas { 24, 24 };
        if (small.contains(path))
            canvas = { 16, 16 };
        if (path == "icons/tutorial_cursor.svg")
            canvas = { 18, 21 };
        check(path, canvas, true);
    }
    for (auto const& path : listed_files(assets, "icons/file_icons"))
        check(path, { wide.contains(path) ? 17.0 : 16.0, 16 }, false);
}

TEST(QuillmereAssets, PicturesHaveTheirSizes)
{
    QuillmereAssets const assets;
    std::pair<std::string_view, int> const pictures[] = { { "quillmere-window-icon.png", 32 }, { "quillmere-256.png", 256 },
        { "quillmere-128.png", 128 }, { "quillmere-32.png", 32 }, { "tallowick-icon.png", 64 }, { "vintrel-icon.png", 128 } };
    for (auto const& [path, side] : pictures) {
        auto const image = toolkit::decode_image(*assets.load(path));
        ASSERT_TRUE(image.has_value()) << path;
        EXPECT_EQ((*image)->width(), side) << path;
        EXPECT_EQ((*image)->height(), side) << path;
    }
}

TEST(QuillmereAssets, InstalledIconsAreDrawnFromTheProgram)
{
    toolkit::HeadlessPlatform platform;
    toolkit::App app { platform };
    ui::assets::install_quillmere_assets(app);
    auto handle = toolkit::open_function_window(app, { 200, 100 }, [](toolkit::Window&, toolkit::Context<toolkit::FunctionView>&) {
        return toolkit::into_any(toolkit::div().child(toolkit::svg("icons/warning.svg").size(toolkit::px(24)))
                .child(toolkit::svg("icons/file_icons/rust.svg").size(toolkit::px(16)))
                .child(toolkit::svg("icons/not_an_icon.svg").size(toolkit::px(16))));
    });
    ASSERT_TRUE(handle.has_value());
    toolkit::TestWindow window(app, handle->id);
    window.draw();
    auto const& sprites = window.window().scene().monochrome_sprites();
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[0].tile.width, 24);
    EXPECT_EQ(sprites[1].tile.width, 16);
    ASSERT_NE(app.global<toolkit::AppAssets>().source, nullptr);
    EXPECT_TRUE(app.global<toolkit::AppAssets>().source->load("quillmere-128.png").has_value());
}

}
