#include "text_input_fixture.h"

using namespace widget_kit;
using widget_kit::testing::TextInputFixture;

namespace {

HighlightStyle colored(uint32_t rgb)
{
    HighlightStyle style;
    style.color = toolkit::TextColor::rgb(rgb);
    return style;
}

std::vector<std::pair<size_t, size_t>> ranges(HighlightList const& list)
{
    std::vector<std::pair<size_t, size_t>> out;
    for (auto const& h : list)
        out.push_back({ h.start, h.end });
    return out;
}

}

TEST(Highlights, MapThroughAnEdit)
{
    struct Case {
        char const* name;
        std::optional<HighlightInterpolation::Edit> edit;
        size_t text_len;
        HighlightList list;
        std::vector<std::pair<size_t, size_t>> mapped;
    } cases[] = {
        { "insertion splits a spanning highlight", HighlightInterpolation::Edit { 5, 0, 3 }, 20, { { 0, 10, {} } }, { { 0, 5 }, { 8, 13 } } },
        { "deletion drops what it covered", HighlightInterpolation::Edit { 2, 6, 0 }, 14, { { 3, 6, {} }, { 1, 10, {} } }, { { 1, 2 }, { 2, 4 } } },
        { "no edit clips to the text", std::nullopt, 8, { { 6, 12, {} }, { 9, 12, {} } }, { { 6, 8 } } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        HighlightInterpolation interpolation { c.edit };
        EXPECT_EQ(ranges(interpolation.map_highlights(c.list, c.text_len)), c.mapped);
    }
}

TEST(Highlights, RunsOfALine)
{
    toolkit::Font font;
    font.family = "Lilex";
    auto base = toolkit::TextColor::rgb(0x000000);
    HighlightList nested { { 2, 8, colored(0xaa0000) }, { 4, 6, colored(0x00bb00) } };
    auto runs = highlight::runs_for_line(font, base, 0, 10, &nested);
    std::vector<size_t> lengths;
    for (auto const& r : runs)
        lengths.push_back(r.len);
    EXPECT_EQ(lengths, (std::vector<size_t> { 2, 2, 2, 2, 2 }));
    EXPECT_EQ(runs[1].color, toolkit::TextColor::rgb(0xaa0000));
    EXPECT_EQ(runs[2].color, toolkit::TextColor::rgb(0x00bb00));
    EXPECT_EQ(runs[3].color, toolkit::TextColor::rgb(0xaa0000));
    EXPECT_EQ(runs[4].color, base);

    HighlightList empty_at_4 { { 4, 4, colored(0xaa0000) } };
    lengths.clear();
    for (auto const& r : highlight::runs_for_line(font, base, 0, 10, &empty_at_4))
        lengths.push_back(r.len);
    EXPECT_EQ(lengths, (std::vector<size_t> { 4, 6 }));
    EXPECT_TRUE(highlight::runs_for_line(font, base, 0, 0, &nested).empty());

    // A line that starts inside a highlight continues it.
    auto second_line = highlight::runs_for_line(font, base, 5, 4, &nested);
    EXPECT_EQ(second_line[0].color, toolkit::TextColor::rgb(0x00bb00));

    HighlightStyle faded;
    faded.color = toolkit::TextColor { 1, 0, 0, 0.8f };
    faded.fade_out = 0.25f;
    auto color = base;
    EXPECT_NEAR(highlight::text_run_for_style(font, color, 1, &faded).color.a, 0.6f, 1e-6);
    faded.fade_out = 1.5f;
    EXPECT_EQ(highlight::text_run_for_style(font, color, 1, &faded).color.a, 0.0f);
}

TEST(Highlights, SanitizeClipsAlignsAndRemovesOverlaps)
{
    HighlightList widened { { 2, 3, {} } };
    text_runs::sanitize_highlights("a\xc3\xa9" "cd", widened);
    EXPECT_EQ(ranges(widened), (std::vector<std::pair<size_t, size_t>> { { 1, 3 } }));
    HighlightList overlapping { { 5, 15, {} }, { 0, 10, {} }, { 5, 5, {} }, { 0, 10, colored(1) } };
    text_runs::sanitize_highlights(std::string(20, 'x'), overlapping);
    EXPECT_EQ(ranges(overlapping), (std::vector<std::pair<size_t, size_t>> { { 0, 10 }, { 10, 15 } }));
    EXPECT_EQ(text_runs::hash_highlight_style(colored(5)), text_runs::hash_highlight_style(colored(5)));
    EXPECT_NE(text_runs::hash_highlight_style(colored(5)), text_runs::hash_highlight_style(colored(6)));
}

TEST_F(TextInputFixture, StaticHighlightsFollowEditsUntilReplaced)
{
    set_text("0123456789");
    HighlightList list { { 2, 4, colored(1) } };
    with([&](TextInput& t, TextInputContext& cx) { t.set_highlights(list, cx); });
    size_t before = notifications;
    with([&](TextInput& t, TextInputContext& cx) { t.set_highlights(list, cx); });
    EXPECT_EQ(notifications, before); // equal list, no edit: nothing happens

    caret(0);
    type("ab");
    auto shown = with([](TextInput& t, TextInputContext& cx) { return t.highlights_for_range(0, 12, cx); });
    EXPECT_EQ(ranges(*shown), (std::vector<std::pair<size_t, size_t>> { { 4, 6 } }));

    before = notifications;
    with([&](TextInput& t, TextInputContext& cx) { t.set_highlights(list, cx); });
    EXPECT_EQ(notifications, before + 1); // the same list after an edit drops the pending edit
    EXPECT_FALSE(state().highlight.interpolation.edit.has_value());
}

TEST_F(TextInputFixture, ProviderAnswersAreCachedAndASupersededSourceShowsMeanwhile)
{
    set_text(std::string(100, 'x'));
    with([&](TextInput& t, TextInputContext& cx) { t.set_highlights({ { 1, 3, colored(1) }, { 5, 6, colored(1) } }, cx); });
    int calls = 0;
    bool pending = true;
    HighlightProvider provider {
        [&](size_t start, size_t end) {
            ++calls;
            return std::pair { HighlightList { { start, std::min(end, start + 1), colored(2) } }, pending };
        },
        [] { return uint64_t(0); },
        [&] { return pending; },
    };
    with([&](TextInput& t, TextInputContext& cx) { t.set_highlight_provider_with_key(7, provider, cx); });
    ASSERT_TRUE(state().highlight.superseded.has_value());

    // Pending: the old static list is shown and the poll task starts.
    auto shown = with([](TextInput& t, TextInputContext& cx) { return t.highlights_for_range(0, 100, cx); });
    EXPECT_EQ(ranges(*shown), (std::vector<std::pair<size_t, size_t>> { { 1, 3 }, { 5, 6 } }));
    EXPECT_TRUE(state().highlight.poll_task.has_value());

    pending = false;
    with([](TextInput& t, TextInputContext&) { t.highlight.provider_cache.reset(); });
    shown = with([](TextInput& t, TextInputContext& cx) { return t.highlights_for_range(0, 100, cx); });
    EXPECT_EQ(ranges(*shown), (std::vector<std::pair<size_t, size_t>> { { 0, 1 } }));
    EXPECT_FALSE(state().highlight.superseded.has_value());

    int before = calls;
    with([](TextInput& t, TextInputContext&) {
        t.highlight.provider_cache.reset();
        t.resolve_provider_highlights(5, 30);
        t.resolve_provider_highlights(0, 100);
    });
    EXPECT_EQ(calls, before + 2);
    auto covered = with([](TextInput& t, TextInputContext&) { return t.resolve_provider_highlights(10, 20).first; });
    EXPECT_EQ(ranges(*covered), (std::vector<std::pair<size_t, size_t>> { { 5, 6 } })); // the shorter covering answer
    with([](TextInput& t, TextInputContext&) {
        for (size_t i = 0; i < 5; ++i)
            t.resolve_provider_highlights(200 + i, 201 + i);
    });
    EXPECT_EQ(state().highlight.provider_cache->entries.size(), 4u);

    // The same key again keeps the installed provider and its caches.
    with([&](TextInput& t, TextInputContext& cx) { t.set_highlight_provider_with_key(7, provider, cx); });
    EXPECT_EQ(state().highlight.provider_cache->entries.size(), 4u);
}

TEST_F(TextInputFixture, WindowRunsAreBuiltOnceForLongTexts)
{
    auto runs_for = [&](size_t lines, size_t first, size_t end) {
        std::string text;
        for (size_t i = 0; i < lines; ++i)
            text += i == 3 ? "\n" : "line\n";
        text.pop_back();
        set_text(text);
        auto starts = shaping::compute_line_starts(text);
        auto highlights = std::make_shared<HighlightList const>(HighlightList { { 1, 3, colored(1) }, { 12, 22, colored(2) } });
        return with([&](TextInput& t, TextInputContext&) {
            return t.streamed_highlight_runs_for_visible_window({ text, &starts }, first, end, toolkit::Font {}, toolkit::TextColor {}, highlights);
        });
    };
    EXPECT_EQ(runs_for(64, 0, 10), nullptr);
    auto runs = runs_for(65, 0, 5);
    ASSERT_NE(runs, nullptr);
    // Line 0: base, highlight, base; line 1 ("line" at 5..9): base only; line 2
    // (10..14) starts base then the second highlight; line 3 is empty.
    EXPECT_EQ(runs->line_run_offsets, (std::vector<size_t> { 0, 3, 4, 6, 6, 7 }));
    auto again = with([&](TextInput& t, TextInputContext&) {
        auto text = std::string(t.text());
        auto starts = shaping::compute_line_starts(text);
        return t.streamed_highlight_runs_for_visible_window({ text, &starts }, 0, 5, toolkit::Font {}, toolkit::TextColor {},
            std::make_shared<HighlightList const>(HighlightList { { 1, 3, colored(1) } }));
    });
    EXPECT_EQ(again, runs); // cached for the same window and versions
    type("x");
    EXPECT_FALSE(state().highlight.visible_runs.has_value()); // an edit drops them
}
