#include "toolkit/image/image_cache.h"
#include "toolkit/image/svg_renderer.h"
#include "toolkit/tests/image_fixture.h"

#include "test-support/temp_dir.h"

#include <gtest/gtest.h>
#include <png.h>

#include <atomic>
#include <cstring>
#include <fstream>

namespace toolkit {
namespace {

std::vector<std::byte> bytes_of(std::string_view text)
{
    auto const* p = reinterpret_cast<std::byte const*>(text.data());
    return { p, p + text.size() };
}

// A disc in the left half of a 2:1 document, painted with the text colour.
constexpr std::string_view disc_svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="16" viewBox="0 0 32 16">
  <circle cx="8" cy="8" r="7" fill="currentColor"/>
</svg>)";

TEST(SvgRenderer, RendersCoverageAtEachSizeKeepingTheAspectRatio)
{
    auto const svg = bytes_of(disc_svg);
    auto const size = svg_intrinsic_size(svg);
    ASSERT_TRUE(size.has_value()) << size.error().display_text();
    EXPECT_EQ(size->width, 32);
    EXPECT_EQ(size->height, 16);
    struct Case {
        int width;
        int height;
    };
    for (auto const c : { Case { 32, 16 }, Case { 64, 32 }, Case { 64, 64 } }) {
        SCOPED_TRACE(c.width);
        auto bitmap = rasterize_svg(svg, c.width, c.height);
        ASSERT_TRUE(bitmap.has_value()) << bitmap.error().display_text();
        ASSERT_EQ(bitmap->coverage.size(), size_t(c.width * c.height));
        float const scale = std::min(c.width / 32.0f, c.height / 16.0f);
        float const top = (c.height - 16 * scale) / 2;
        auto const at = [&](float x, float y) { return bitmap->coverage[size_t(int(top + y * scale)) * size_t(c.width) + size_t(int(x * scale))]; };
        EXPECT_EQ(at(8, 8), 255);  // inside the disc
        EXPECT_EQ(at(24, 8), 0);   // the empty right half
        EXPECT_EQ(at(0.2f, 0.2f), 0);
    }
}

TEST(SvgRenderer, BadDocumentsAndSizesAreErrors)
{
    auto bad = rasterize_svg(bytes_of("<svg><circle"), 16, 16);
    ASSERT_FALSE(bad.has_value());
    EXPECT_NE(bad.error().display_text().find("cannot read SVG image"), std::string::npos) << bad.error().display_text();
    auto zero = rasterize_svg(bytes_of(disc_svg), 0, 16);
    ASSERT_FALSE(zero.has_value());
    EXPECT_NE(zero.error().display_text().find("at 0x16 pixels"), std::string::npos);
}

TEST(SvgAtlas, RendersEachIconOncePerSize)
{
    int loads = 0;
    SvgAtlas atlas([&](std::string const& key) -> foundation::Result<std::vector<std::byte>> {
        ++loads;
        if (key != "icons/disc.svg")
            return std::unexpected(foundation::Error::backend("no such asset: " + key));
        return bytes_of(disc_svg);
    });
    auto a = atlas.tile("icons/disc.svg", 32, 16);
    ASSERT_TRUE(a.has_value()) << a.error().display_text();
    auto again = atlas.tile("icons/disc.svg", 32, 16);
    EXPECT_EQ(again->tile, a->tile);
    auto bigger = atlas.tile("icons/disc.svg", 64, 32);
    EXPECT_NE(bigger->tile, a->tile);
    EXPECT_EQ(bigger->tile.width, 64);
    EXPECT_EQ(loads, 2);
    auto missing = atlas.tile("icons/none.svg", 16, 16);
    ASSERT_FALSE(missing.has_value());
    EXPECT_NE(missing.error().display_text().find("no such asset: icons/none.svg"), std::string::npos);
    atlas.with_atlas([](TextureAtlas& t) {
        ASSERT_EQ(t.page_count(), 1u);
        EXPECT_TRUE(t.page(0).dirty());
    });
}

TEST(TextureAtlas, PacksWithoutOverlapAndOpensPagesWhenFull)
{
    TextureAtlas atlas(AtlasPageKind::Polychrome, 64);
    std::vector<uint8_t> const pixels(20 * 20 * 4, 7);
    std::vector<AtlasPageTile> tiles;
    for (int i = 0; i < 12; ++i) {
        auto tile = atlas.insert(20, 20, pixels);
        ASSERT_TRUE(tile.has_value());
        tiles.push_back(*tile);
    }
    EXPECT_EQ(atlas.page_count(), 2u); // nine 21x21 cells fit a 64x64 page
    for (size_t i = 0; i < tiles.size(); ++i)
        for (size_t j = i + 1; j < tiles.size(); ++j) {
            auto const& a = tiles[i];
            auto const& b = tiles[j];
            bool const apart = a.page != b.page || a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
            EXPECT_TRUE(apart) << i << " overlaps " << j;
        }
    AtlasPage const& page = atlas.page(tiles[0].page);
    EXPECT_EQ(page.pixels[size_t((tiles[0].y * 64 + tiles[0].x) * 4)], 7);
    EXPECT_TRUE(page.dirty());
    atlas.mark_uploaded(0);
    EXPECT_FALSE(atlas.page(0).dirty());
    EXPECT_FALSE(atlas.insert(65, 10, std::vector<uint8_t>(65 * 10 * 4)).has_value());
}

std::string png_file(test_support::TempDir const& dir, char const* name)
{
    return testing::write_png(dir, name, 2, 2);
}

class FakeHttp : public HttpClient {
public:
    explicit FakeHttp(std::string body)
        : m_body(std::move(body))
    {
    }
    foundation::Result<std::string> get(std::string const& uri) override
    {
        requests.push_back(uri);
        return m_body;
    }
    std::vector<std::string> requests;

private:
    std::string m_body;
};

TEST(ImageCache, LoadsFromPathsAndUrisOnWorkersAndCachesBySource)
{
    test_support::TempDir dir;
    std::string const path = png_file(dir, "a.png");
    std::ifstream in(path, std::ios::binary);
    auto http = std::make_shared<FakeHttp>(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    std::atomic<int> finished = 0;
    ImageCache cache(http, 2, [&] { ++finished; });

    auto from_path = cache.load(ImagePath { path });
    auto from_uri = cache.load(ImageUri { "https://example.invalid/avatar.png" });
    EXPECT_EQ(cache.load(ImagePath { path }), from_path);
    auto a = from_path->wait();
    ASSERT_TRUE(a.has_value()) << a.error().display_text();
    EXPECT_EQ((*a)->width(), 2);
    auto b = from_uri->wait();
    ASSERT_TRUE(b.has_value()) << b.error().display_text();
    EXPECT_EQ(http->requests, std::vector<std::string> { "https://example.invalid/avatar.png" });

    auto decoded = std::make_shared<RenderImage>();
    decoded->frames.push_back({ 1, 1, { 1, 2, 3, 4 }, 0 });
    auto direct = cache.load(RenderImagePtr(decoded));
    EXPECT_TRUE(direct->is_ready());
    EXPECT_EQ(*direct->wait(), decoded);
    EXPECT_EQ(cache.size(), 3u);
    cache.remove(ImagePath { path });
    EXPECT_NE(cache.load(ImagePath { path }), from_path);
    cache.load(ImagePath { path })->wait();
    EXPECT_GE(finished.load(), 2);
}

TEST(ImageCache, FailuresAreReportedOnTheLoad)
{
    test_support::TempDir dir;
    ImageCache cache(nullptr, 1);
    struct Case {
        ImageSource source;
        char const* message;
    };
    Case const cases[] = {
        { ImagePath { (dir.path() / "missing.png").string() }, "not found" },
        { ImageUri { "https://example.invalid/a.png" }, "no HTTP client is set for image URIs" },
        { ImageUri { "ftp://example.invalid/a.png" }, "unsupported image URI: ftp://example.invalid/a.png" },
        { RenderImagePtr {}, "the image has no frames" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.message);
        auto result = cache.load(c.source)->wait();
        ASSERT_FALSE(result.has_value());
        EXPECT_NE(result.error().display_text().find(c.message), std::string::npos) << result.error().display_text();
    }
}

}
}

namespace toolkit {
namespace {

TEST(ImageCache, JobsCanRunOnTheApplicationsExecutor)
{
    test_support::TempDir dir;
    std::string const path = png_file(dir, "b.png");
    std::vector<std::function<void()>> queued;
    int loaded = 0;
    ImageCache cache(nullptr, [&](std::function<void()> job) { queued.push_back(std::move(job)); }, [&] { ++loaded; });
    auto load = cache.load(ImagePath { path });
    EXPECT_FALSE(load->is_ready());
    ASSERT_EQ(queued.size(), 1u);
    queued[0]();
    ASSERT_TRUE(load->is_ready());
    EXPECT_EQ(load->wait().value()->height(), 2);
    EXPECT_EQ(loaded, 1);

    // A job that runs after its cache is gone still finishes its load.
    std::shared_ptr<ImageLoad> orphan;
    {
        ImageCache gone(nullptr, [&](std::function<void()> job) { queued.push_back(std::move(job)); });
        orphan = gone.load(ImagePath { path + ".missing" });
    }
    queued.back()();
    EXPECT_FALSE(orphan->wait().has_value());
}

}
}
