// A read-only single-line input that fits its text to its width: what it
// shows, and clicks and carets mapped through the ellipsis to the source.

#include "text_input_fixture.h"

#include "toolkit/element/div.h"
#include "toolkit/element/view.h"
#include "toolkit/testing/function_view.h"

using namespace widget_kit;
using namespace toolkit;
using widget_kit::testing::TextInputFixture;

TEST_F(TextInputFixture, AReadOnlyLineIsTruncatedAndMapsBackToItsSource)
{
    input = make({ .read_only = true, .truncation = TruncationMode::Middle });
    set_text("0123456789abcdefghij");
    // 8 px a character: the 120 px text area holds 15 of them.
    auto tw = open_test_window(app, { 400, 100 }, [this](Window&, Context<FunctionView>&) {
        return into_any(div().p(px(10)).child(div().w(px(120 + 2 * 9)).child(view(input))));
    });
    std::vector<std::string> texts;
    for (auto const& t : tw.window().scene().texts())
        texts.push_back(t.text);
    EXPECT_EQ(texts, (std::vector<std::string> { "0123456…defghij" }));
    auto const& layout = std::get<TruncatedInputLayout>(*state().layout.current);
    EXPECT_TRUE(layout.line->truncated);
    auto const& p = *layout.line->projection;
    auto const& line = *layout.line->line;
    // Offsets inside the elided "789abc" sit at the ellipsis's start for the first half, its end after.
    EXPECT_EQ(truncated_line_x_for_source_offset(p, line, 7), 56);
    EXPECT_EQ(truncated_line_x_for_source_offset(p, line, 9), 56);
    EXPECT_EQ(truncated_line_x_for_source_offset(p, line, 10), 64);
    EXPECT_EQ(truncated_line_x_for_source_offset(p, line, 15), 80);
    // Clicks: left half of the ellipsis at the elided text's start, right half at its end.
    EXPECT_EQ(truncated_line_source_offset_for_x(p, line, 58), 7u);
    EXPECT_EQ(truncated_line_source_offset_for_x(p, line, 62), 13u);
    EXPECT_EQ(truncated_line_source_offset_for_x(p, line, -5), 0u);
    EXPECT_EQ(truncated_line_source_offset_for_x(p, line, 1000), 20u);

    // A click through the window puts the caret at the source offset.
    auto bounds = *tw.bounds_of(ElementId("text-input", uint64_t(input.id())));
    tw.click({ bounds.origin.x + 9 + 62, bounds.origin.y + 10 });
    EXPECT_EQ(selected(), (ByteRange { 13, 13 }));
}
