#include "toolkit/testing/function_view.h"
#include "toolkit/toolkit.h"

#include <gtest/gtest.h>

using namespace toolkit;

namespace {

struct TextInputFixture : ::testing::Test {
    HeadlessPlatform platform;
    App app { platform };
    FocusHandle field;
    std::shared_ptr<TextInputBuffer> buffer = std::make_shared<TextInputBuffer>();

    TestWindow open_field()
    {
        auto handle = open_function_window(app, { 400, 300 }, [this](Window&, Context<FunctionView>&) {
            return into_any(div().size_full().p(px(10)).child(
                canvas([this](Bounds bounds, Window& window, App&) {
                    buffer->set_layout(bounds, 8);
                    window.handle_input(field, buffer);
                }).h(px(20)).w(px(200))));
        });
        EXPECT_TRUE(handle.has_value());
        TestWindow tw(app, handle->id);
        tw.window().focus(field);
        tw.draw();
        return tw;
    }
};

}

TEST_F(TextInputFixture, ComposedStringReplacesTheMarkedRange)
{
    buffer->set_text("ab");
    auto tw = open_field();
    Window& w = tw.window();
    w.dispatch_text_editing("k", 1);
    EXPECT_EQ(buffer->text(), "abk");
    EXPECT_EQ(buffer->marked(), (Utf16Range { 2, 3 }));
    w.dispatch_text_editing("か", 1);
    EXPECT_EQ(buffer->text(), "abか");
    EXPECT_EQ(buffer->marked(), (Utf16Range { 2, 3 }));
    w.dispatch_text_editing("漢字", 2);
    EXPECT_EQ(buffer->text(), "ab漢字");
    EXPECT_EQ(buffer->selection().range, (Utf16Range { 4, 4 }));
    // The candidate window goes under the caret: x = 10 + 4 units × 8.
    auto area = w.ime_cursor_bounds();
    ASSERT_TRUE(area.has_value());
    EXPECT_EQ(area->origin, (Point { 42, 10 }));
    EXPECT_EQ(area->size.height, 20);

    w.dispatch_text_input("漢字");
    EXPECT_EQ(buffer->text(), "ab漢字");
    EXPECT_FALSE(buffer->marked().has_value());
    w.dispatch_text_input("!");
    EXPECT_EQ(buffer->text(), "ab漢字!");
}

TEST_F(TextInputFixture, CancelledCompositionLeavesTheTextAsItWas)
{
    buffer->set_text("x");
    auto tw = open_field();
    tw.window().dispatch_text_editing("ni", 2);
    EXPECT_EQ(buffer->text(), "xni");
    tw.window().dispatch_text_editing("", 0);
    EXPECT_EQ(buffer->text(), "x");
    EXPECT_FALSE(buffer->marked().has_value());
}

TEST_F(TextInputFixture, OnlyTheFocusedElementReceivesText)
{
    auto tw = open_field();
    tw.window().blur();
    tw.draw();
    tw.window().dispatch_text_input("lost");
    EXPECT_EQ(buffer->text(), "");
    EXPECT_FALSE(tw.window().ime_cursor_bounds().has_value());
}

TEST(TextInputBuffer, CountsUtf16UnitsOfAstralCharacters)
{
    TextInputBuffer b;
    b.set_text("a😀b");
    EXPECT_EQ(b.selection().range, (Utf16Range { 4, 4 }));
    EXPECT_EQ(utf8_offset_of_utf16(b.text(), 3), 5u);
    b.backspace();
    b.backspace();
    EXPECT_EQ(b.text(), "a");
    EXPECT_EQ(b.selection().range, (Utf16Range { 1, 1 }));
}
