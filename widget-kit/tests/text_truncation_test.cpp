// The truncation engine on the headless window's text backend, where every
// character (code point) advances half the font size: at 10 px, 5 px each,
// "…" included, so the tables can say exactly what fits.

#include "widget-kit/kit/text_truncation/text_truncation.h"

#include "toolkit/element/div.h"
#include "toolkit/testing/function_view.h"
#include "toolkit/testing/headless_platform.h"

#include <gtest/gtest.h>

using namespace widget_kit;
using namespace widget_kit::text_truncation;

namespace {

struct TruncationTest : ::testing::Test {
    toolkit::HeadlessPlatform platform;
    toolkit::App app { platform };
    toolkit::TestWindow tw = toolkit::open_test_window(app, { 400, 300 },
        [](toolkit::Window&, toolkit::Context<toolkit::FunctionView>&) { return toolkit::into_any(toolkit::div()); });
    toolkit::TextStyle style = [] {
        toolkit::TextStyle s;
        s.font_size = 10;
        s.line_height = 13.6f;
        return s;
    }();

    SharedTruncatedLayout layout(TruncationRequest const& request)
    {
        return shape_truncated_line_cached_with_path_anchor(tw.window(), style, request);
    }
    std::string shown(std::string_view text, std::optional<float> width, TruncationMode mode,
        std::optional<TruncationRange> focus = std::nullopt)
    {
        return std::string(layout({ .text = text, .max_width = width, .mode = mode, .focus = focus })->display_text.view());
    }
    TruncationShaper shaper() { return { tw.window(), style }; }
};

HighlightStyle bold() { return { .font_weight = toolkit::FontWeight::bold() }; }
HighlightStyle red() { return { .color = toolkit::TextColor { 1, 0, 0, 1 } }; }

}

TEST(TextRuns, HighlightsBecomeRunsCoveringTheLine)
{
    toolkit::TextStyle base;
    struct Case {
        char const* name;
        std::string text;
        HighlightList highlights;
        std::vector<std::pair<size_t, bool>> runs; // (length, highlighted)
    };
    Case const cases[] = {
        { "empty, no highlights", "", {}, { { 0, false } } },
        { "empty with highlights", "", { { 0, 1, bold() } }, {} },
        { "gap before and after", "abcdef", { { 2, 4, bold() } }, { { 2, false }, { 2, true }, { 2, false } } },
        { "end beyond the text is cut", "abc", { { 1, 9, bold() } }, { { 1, false }, { 2, true } } },
        { "start at the end is dropped", "abc", { { 3, 5, bold() } }, { { 3, false } } },
        { "inside a character grows to it", "aéb", { { 2, 3, bold() } }, { { 1, false }, { 2, true }, { 1, false } } },
        { "same start: the shorter styles first", "abcdef", { { 1, 5, red() }, { 1, 3, bold() } },
            { { 1, false }, { 2, true }, { 2, true }, { 1, false } } },
        { "identical bounds: the first wins", "abcd", { { 0, 2, bold() }, { 0, 2, red() } }, { { 2, true }, { 2, false } } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto runs = text_runs::text_runs_for_highlights(c.text, base, c.highlights);
        ASSERT_EQ(runs.size(), c.runs.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].len, c.runs[i].first) << i;
            bool styled = runs[i].font.weight.value != 400 || runs[i].color != (toolkit::TextColor { base.color.r, base.color.g, base.color.b, base.color.a });
            EXPECT_EQ(styled, c.runs[i].second) << i;
        }
    }
    // The same runs whatever the order of distinct ranges, and a colour is laid over the base.
    auto forward = text_runs::text_runs_for_highlights("abcdef", base, { { 0, 2, bold() }, { 3, 5, red() } });
    auto backward = text_runs::text_runs_for_highlights("abcdef", base, { { 3, 5, red() }, { 0, 2, bold() } });
    EXPECT_EQ(forward, backward);
    auto translucent = text_runs::text_runs_for_highlights("ab", base, { { 0, 1, { .color = toolkit::TextColor { 1, 1, 1, 0.5f } } } });
    EXPECT_FLOAT_EQ(translucent[0].color.r, 0.5f);
    EXPECT_FLOAT_EQ(translucent[0].color.a, 1.0f);
}

TEST(TruncationCandidates, CharBoundariesAndPlans)
{
    EXPECT_EQ(char_boundaries("aé"), (std::vector<size_t> { 0, 1, 3 }));
    EXPECT_EQ(char_boundaries(""), (std::vector<size_t> { 0, 0 }));

    // Eliding the middle of a highlighted word keeps the highlight on both pieces, not on "…".
    auto c = candidate_from_segments("abcdefgh",
        { { CandidateSpan::Kind::Keep, { 0, 3 } }, { CandidateSpan::Kind::Elide, { 3, 6 } }, { CandidateSpan::Kind::Keep, { 6, 8 } } },
        { { 1, 7, bold() } });
    EXPECT_EQ(c.text.view(), "abc…gh");
    EXPECT_TRUE(c.truncated);
    EXPECT_EQ(c.highlights, (HighlightList { { 1, 3, bold() }, { 6, 7, bold() } }));
    auto const& p = *c.projection;
    EXPECT_EQ(p.source_len, 8u);
    EXPECT_EQ(p.display_len, 8u);
    // A click on the ellipsis's left half lands at the start of the elided text, its right half at the end.
    EXPECT_EQ(p.display_to_source(3, false), 3u);
    EXPECT_EQ(p.display_to_source(3, true), 6u);
    EXPECT_EQ(p.display_to_source(7), 7u);
    EXPECT_EQ(p.source_to_display(4), 3u);
    EXPECT_EQ(p.source_to_display(5), 6u);
    EXPECT_EQ(p.source_to_display(8), 8u);
}

TEST_F(TruncationTest, EndMiddleAndPathOverMixedScripts)
{
    struct Case {
        char const* text;
        std::optional<float> width;
        TruncationMode mode;
        char const* expected;
    };
    Case const cases[] = {
        // Without a width, or when it fits exactly, the text is whole.
        { "hello world", std::nullopt, TruncationMode::End, "hello world" },
        { "abcd", 20, TruncationMode::End, "abcd" },
        // No room at all: the ellipsis alone, even for an empty text.
        { "abcd", 0, TruncationMode::Middle, "…" },
        { "abcd", -0.0f, TruncationMode::End, "…" },
        { "", -5, TruncationMode::Path, "…" },
        { "a", 3, TruncationMode::End, "…" },
        { "abc", 5, TruncationMode::End, "…" },
        // End keeps the longest prefix.
        { "hello world", 30, TruncationMode::End, "hello…" },
        { "日本語のテキスト", 25, TruncationMode::End, "日本語の…" },
        { "Ünïcødé ✓ text", 40, TruncationMode::End, "Ünïcødé…" },
        // Middle balances prefix and suffix bytes; of two equally balanced, the
        // shorter prefix. Cuts fall between code points, not grapheme clusters.
        { "abcdefghij", 30, TruncationMode::Middle, "ab…hij" },
        { "αβγδεζηθικ", 30, TruncationMode::Middle, "αβ…θικ" },
        { "👍🏽 emoji at both ends 👍🏽", 50, TruncationMode::Middle, "👍🏽 e…ds 👍🏽" },
        // Paths keep the head, then the parent and the file name, then less.
        { "a/bb/cc/dd/file.txt", 80, TruncationMode::Path, "a/…/dd/file.txt" },
        { "a/bb/cc/dd/file.txt", 65, TruncationMode::Path, "a/…/file.txt" },
        { "a/bb/cc/dd/file.txt", 50, TruncationMode::Path, "…/file.txt" },
        { "a/bb/cc/dd/file.txt", 40, TruncationMode::Path, "…ile.txt" },
        { "/home/user/projects/quill/main.cpp", 110, TruncationMode::Path, "/home/…/quill/main.cpp" },
        { "C:\\Users\\me\\Documents\\report.docx", 130, TruncationMode::Path, "C:\\Users\\me\\…\\report.docx" },
        { "\\\\server\\share", 30, TruncationMode::Path, "…share" },
        { "документы/проекты/файл.txt", 100, TruncationMode::Path, "документы/…/файл.txt" },
        { "写真/2024/旅行/🎉party.png", 75, TruncationMode::Path, "写真/…/🎉party.png" },
        { "no-separators-here", 50, TruncationMode::Path, "no-s…-here" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        auto result = layout({ .text = c.text, .max_width = c.width, .mode = c.mode });
        EXPECT_EQ(result->display_text.view(), c.expected);
        EXPECT_EQ(result->truncated, std::string_view(c.text) != c.expected);
        if (c.width && *c.width > 5) {
            EXPECT_LE(result->line->width(), *c.width);
        }
        // The projection tiles both texts.
        auto const& p = *result->projection;
        EXPECT_EQ(p.source_len, std::string_view(c.text).size());
        EXPECT_EQ(p.display_len, result->display_text.size());
        size_t source = 0, display = 0;
        for (auto const& s : p.segments) {
            EXPECT_EQ(s.source.start, source);
            EXPECT_EQ(s.display.start, display);
            source = s.source.end;
            display = s.display.end;
        }
        EXPECT_EQ(source, p.source_len);
        EXPECT_EQ(display, p.display_len);
    }
}

TEST_F(TruncationTest, FocusRangesStayInView)
{
    struct Case {
        char const* text;
        float width;
        TruncationRange focus;
        char const* expected;
    };
    Case const cases[] = {
        // A focus at the end keeps the longest fitting tail that holds it.
        { "hello world", 35, { 6, 11 }, "… world" },
        // One at the start keeps the start.
        { "hello world", 35, { 0, 5 }, "hello …" },
        // Wider than the room: a window around the focus's middle, never beyond it.
        { "abcdefghij", 25, { 0, 10 }, "…def…" },
        // A focus end inside a character grows to its end; the widest window holding it wins.
        { "ab日本語cdefgh", 30, { 2, 6 }, "ab日本語…" },
        // An empty focus, or one past the text, is ignored.
        { "hello world", 30, { 3, 3 }, "hello…" },
        { "hello world", 30, { 11, 20 }, "hello…" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shown(c.text, c.width, TruncationMode::End, c.focus), c.expected);
    }
}

TEST_F(TruncationTest, PathAnchorPrefersTheEllipsisClosestFromTheLeft)
{
    // Two fitting heads, "p/" and "p/qqqq/", whose ellipses start at 10 and 35 px.
    std::string_view text = "p/qqqq/rrrr/ssss/f";
    auto with_anchor = [&](std::optional<float> anchor) {
        return std::string(path_truncation_candidate(shaper(), text, {}, 80, anchor).text.view());
    };
    EXPECT_EQ(with_anchor(std::nullopt), "p/qqqq/…/ssss/f");
    EXPECT_EQ(with_anchor(20), "p/…/ssss/f");
    EXPECT_EQ(with_anchor(50), "p/qqqq/…/ssss/f");
    EXPECT_EQ(with_anchor(5), "p/…/ssss/f");
}

TEST_F(TruncationTest, CacheSharesLayoutsAndKeysOnlyWhatMatters)
{
    TruncationRequest request { .text = "some/longer/path/name.txt", .max_width = 60, .mode = TruncationMode::End };
    auto first = layout(request);
    EXPECT_EQ(layout(request), first);
    // The anchor counts only for paths; widths of -0 and +0 share one entry.
    request.path_anchor = 12;
    EXPECT_EQ(layout(request), first);
    request.mode = TruncationMode::Path;
    auto path = layout(request);
    EXPECT_NE(path, first);
    request.path_anchor = 30;
    EXPECT_NE(layout(request), path);
    EXPECT_EQ(layout({ .text = "x", .max_width = 0.0f }), layout({ .text = "x", .max_width = -0.0f }));
    // Unsorted, overlapping highlights key like their normalised form.
    EXPECT_EQ(layout({ .text = "abcdef", .max_width = 100, .highlights = { { 2, 4, bold() }, { 0, 3, red() } } }),
        layout({ .text = "abcdef", .max_width = 100, .highlights = { { 0, 3, red() }, { 3, 4, bold() } } }));

    // The least recently used layout goes once the cache is full; a held one stays usable.
    for (size_t i = 0; i < layout_cache_capacity + 1; ++i)
        layout({ .text = "row " + std::to_string(i), .max_width = 40 });
    EXPECT_EQ(cached_layout_count(), layout_cache_capacity);
    EXPECT_NE(layout(request), path);
    EXPECT_EQ(first->display_text.view(), "some/longer…");
}

TEST_F(TruncationTest, BackgroundsAreReported)
{
    EXPECT_FALSE(layout({ .text = "plain", .max_width = 100 })->has_background);
    HighlightStyle marked { .background_color = toolkit::TextColor { 1, 1, 0, 1 } };
    EXPECT_TRUE(layout({ .text = "marked", .max_width = 100, .highlights = { { 0, 2, marked } } })->has_background);
    // A background on elided text does not count.
    EXPECT_FALSE(layout({ .text = "abcdefghij", .max_width = 30, .highlights = { { 8, 10, marked } } })->has_background);
}
