#include "text_input_fixture.h"

#include "toolkit/element/div.h"
#include "toolkit/element/text_element.h"
#include "toolkit/element/view.h"
#include "toolkit/input/key_dispatch.h"
#include "toolkit/testing/function_view.h"

using namespace widget_kit;
using namespace toolkit;
using widget_kit::testing::TextInputFixture;

namespace {

struct TextInputViewTest : TextInputFixture {
    TestWindow open()
    {
        auto handle = open_function_window(app, { 600, 400 }, [this](Window&, Context<FunctionView>&) {
            return into_any(div().size_full().p(px(10)).flex_col().gap(px(12)).child(div().child(toolkit::text("Label"))).child(div().w(px(300)).child(view(input))).child(div().h(px(20))));
        });
        EXPECT_TRUE(handle.has_value());
        TestWindow tw(app, handle->id);
        tw.draw();
        return tw;
    }
    ElementId root_id() const { return ElementId("text-input", uint64_t(input.id())); }
};

}

TEST_F(TextInputViewTest, TypingSelectingAndUndoThroughTheWindow)
{
    input = make({ .multiline = true });
    set_text("one\ntwo");
    auto& keyboard = app.global<KeyboardGlobals>();
    ASSERT_TRUE(keyboard.keymap.bind("ctrl-z", std::make_unique<text_input::Undo>(), "TextInput"));
    ASSERT_TRUE(keyboard.keymap.bind("shift-left", std::make_unique<text_input::SelectLeft>(), "TextInput"));
    auto tw = open();
    auto bounds = tw.bounds_of(root_id());
    ASSERT_TRUE(bounds.has_value());
    // Two lines of 20 px, 8 px of padding above and below, and the border.
    EXPECT_EQ(bounds->size.height, 2 * 20 + 2 * 8 + 2);
    EXPECT_EQ(bounds->size.width, 300);

    // A click on the second line puts the caret there; typing goes in.
    tw.click({ bounds->origin.x + 9 + 8 * 2 + 1, bounds->origin.y + 9 + 20 + 10 });
    EXPECT_TRUE(tw.window().is_focused(state().focus_handle));
    EXPECT_EQ(selected(), (ByteRange { 6, 6 }));
    tw.window().dispatch_text_input("!");
    tw.draw();
    EXPECT_EQ(text(), "one\ntw!o");
    EXPECT_TRUE(tw.press("shift-left"));
    EXPECT_EQ(selected(), (ByteRange { 6, 7 }));
    EXPECT_TRUE(tw.press("ctrl-z"));
    EXPECT_EQ(text(), "one\ntwo");

    // A double click selects the word under the pointer.
    tw.advance_clock(std::chrono::seconds(1));
    tw.click({ bounds->origin.x + 9 + 8, bounds->origin.y + 9 + 10 });
    tw.click({ bounds->origin.x + 9 + 8, bounds->origin.y + 9 + 10 });
    EXPECT_EQ(selected(), (ByteRange { 0, 3 }));
}

TEST_F(TextInputViewTest, InputMethodCompositionThroughTheWindow)
{
    auto tw = open();
    tw.window().focus(state().focus_handle);
    tw.draw();
    tw.window().dispatch_text_editing("k", 1);
    EXPECT_EQ(text(), "k");
    EXPECT_EQ(state().selection.marked_range, (ByteRange { 0, 1 }));
    tw.window().dispatch_text_editing("漢", 1);
    tw.draw();
    EXPECT_EQ(text(), "漢");
    EXPECT_TRUE(tw.window().ime_cursor_bounds().has_value());
    tw.window().dispatch_text_input("漢");
    EXPECT_EQ(text(), "漢");
    EXPECT_FALSE(state().selection.marked_range.has_value());
}

TEST_F(TextInputViewTest, ContextMenuRowsFollowTheInputsState)
{
    input = make({ .read_only = true });
    set_text("read me");
    select(0, 4);
    auto tw = open();
    auto bounds = *tw.bounds_of(root_id());
    tw.click({ bounds.origin.x + 20, bounds.origin.y + 10 }, MouseButton::Right);
    ASSERT_TRUE(state().interaction.context_menu.has_value());
    EXPECT_EQ(selected(), (ByteRange { 0, 4 })); // the click was inside the selection
    EXPECT_FALSE(state().interaction.context_menu->paste_enabled);

    // A disabled row (Cut, for a read-only input) does nothing and keeps the menu.
    ASSERT_TRUE(tw.click_element("text-input-menu-Cut"));
    EXPECT_TRUE(state().interaction.context_menu.has_value());
    EXPECT_EQ(text(), "read me");

    ASSERT_TRUE(tw.click_element("text-input-menu-Copy"));
    EXPECT_FALSE(state().interaction.context_menu.has_value());
    EXPECT_EQ(platform.read_clipboard_text(), "read");

    tw.click({ bounds.origin.x + 60, bounds.origin.y + 10 }, MouseButton::Right);
    ASSERT_TRUE(tw.click_element("text-input-menu-Select all"));
    EXPECT_EQ(selected(), (ByteRange { 0, 7 }));
    EXPECT_FALSE(state().interaction.context_menu.has_value());
}

TEST_F(TextInputViewTest, SoftWrappedLinesTakeTheirRowsAndMoveByVisualRow)
{
    input = make({ .multiline = true, .soft_wrap = true });
    set_text(std::string(80, 'a') + "\nshort");
    auto tw = open();
    tw.draw(); // the first frame measures the rows, the second takes their height
    auto bounds = *tw.bounds_of(root_id());
    // 282 px of text at 8 px a character: 35 a row, so 80 characters take 3 rows.
    EXPECT_EQ(state().wrap.rows_per_line, (std::vector<size_t> { 3, 1 }));
    EXPECT_EQ(bounds.size.height, 4 * 20 + 2 * 8 + 2);

    tw.click({ bounds.origin.x + 9 + 5 * 8, bounds.origin.y + 9 + 20 + 10 });
    EXPECT_EQ(selected(), (ByteRange { 40, 40 }));
    EXPECT_EQ(state().row_boundaries(40), (std::pair<size_t, size_t> { 35, 70 }));
    run(TextInputCommand::End);
    EXPECT_EQ(selected(), (ByteRange { 70, 70 }));
    tw.draw();
    // At a wrap point the caret is drawn at the start of the next row, so
    // Down from there goes to the next logical line.
    run(TextInputCommand::Down);
    EXPECT_EQ(selected(), (ByteRange { 81, 81 }));
    tw.draw();
    run(TextInputCommand::Down);
    EXPECT_EQ(selected(), (ByteRange { 86, 86 }));
}

TEST_F(TextInputViewTest, ASingleLineScrollsToKeepTheCaretInViewAndTheCaretBlinks)
{
    auto tw = open();
    tw.window().focus(state().focus_handle);
    tw.draw();
    tw.window().dispatch_text_input(std::string(50, 'x'));
    tw.draw();
    auto bounds = *state().layout.bounds;
    auto caret = state().hotspot_position(50);
    ASSERT_TRUE(caret.has_value());
    EXPECT_GT(state().layout.scroll_x, 0);
    EXPECT_LE(caret->x, bounds.right());
    EXPECT_GE(caret->x, bounds.origin.x);
    EXPECT_EQ(state().index_for_position({ bounds.origin.x, bounds.origin.y + 5 }), size_t(state().layout.scroll_x / 8));

    EXPECT_TRUE(state().interaction.cursor_visible);
    tw.advance_clock(std::chrono::milliseconds(800));
    EXPECT_FALSE(state().interaction.cursor_visible);
    tw.advance_clock(std::chrono::milliseconds(800));
    EXPECT_TRUE(state().interaction.cursor_visible);
}
