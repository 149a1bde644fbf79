#include "text_input_fixture.h"

using namespace widget_kit;
using widget_kit::testing::TextInputFixture;

TEST_F(TextInputFixture, GraphemeSteps)
{
    std::string const text = "e\u0301\U0001F1EB\U0001F1F7\U0001F44D\U0001F3FDx\r\n";
    set_text(text);
    std::vector<size_t> forward;
    for (size_t at = 0; at < text.size();)
        forward.push_back(at = state().next_boundary(at));
    EXPECT_EQ(forward, (std::vector<size_t> { 3, 11, 19, 20, 22 }));
    std::vector<size_t> back;
    for (size_t at = text.size(); at > 0;)
        back.push_back(at = state().previous_boundary(at));
    EXPECT_EQ(back, (std::vector<size_t> { 20, 19, 11, 3, 0 }));
    EXPECT_EQ(state().next_boundary(1), 3u); // inside a cluster: to the next one
    EXPECT_EQ(state().previous_boundary(5), 3u);
}

TEST_F(TextInputFixture, WordBoundaries)
{
    set_text("alpha, beta");
    struct Case {
        size_t from, next_end, previous_start;
    } cases[] = { { 0, 5, 0 }, { 5, 6, 0 }, { 6, 7, 0 }, { 7, 11, 0 }, { 11, 11, 7 } };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.from);
        EXPECT_EQ(state().next_word_end(c.from), c.next_end);
        EXPECT_EQ(state().previous_word_start(c.from), c.previous_start);
    }
    set_text("foo  ..  ");
    EXPECT_EQ(state().previous_word_start(9), 0u);
    set_text("snake_case ürün 42€x");
    EXPECT_EQ(state().next_word_end(0), 10u);
    EXPECT_EQ(state().next_word_end(11), 17u);
    EXPECT_EQ(state().next_word_end(18), 20u); // digits are word characters, the euro sign is not
}

TEST(TextSelection, TokenUnderAnOffset)
{
    struct Case {
        char const* text;
        size_t offset;
        ByteRange token;
    } cases[] = {
        { "foo.bar", 5, { 4, 7 } },
        { "foo.bar", 3, { 3, 4 } },
        { "foo.bar", 99, { 4, 7 } },
        { "a \n b", 2, { 1, 4 } },
        { "", 0, { 0, 0 } },
        { "日本語 text", 3, { 0, 9 } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(text_selection::token_range_for_offset(c.text, c.offset), c.token);
    }
}

TEST_F(TextInputFixture, SelectionSetters)
{
    set_text("0123456789");
    select(5, 2);
    EXPECT_EQ(selected(), (ByteRange { 2, 5 }));
    EXPECT_FALSE(state().selection.selection_reversed);
    size_t before = notifications;
    select(2, 5);
    EXPECT_EQ(notifications, before);

    with([](TextInput& t, TextInputContext& cx) { t.select_mouse_to_index(1, cx); });
    EXPECT_EQ(selected(), (ByteRange { 2, 5 })); // no drag anchor
    with([](TextInput& t, TextInputContext& cx) {
        t.interaction.drag_anchor = 6;
        t.select_mouse_to_index(3, cx);
    });
    EXPECT_EQ(selected(), (ByteRange { 3, 6 }));
    EXPECT_TRUE(state().selection.selection_reversed);

    set_text("a€");
    caret(3);
    EXPECT_EQ(selected(), (ByteRange { 1, 1 }));
}

TEST_F(TextInputFixture, HitTestingNeedsALayout)
{
    set_text("hello");
    EXPECT_EQ(state().index_for_position({ 10, 10 }), 0u);
    EXPECT_FALSE(state().try_index_for_mouse_position({ 10, 10 }).has_value());
    EXPECT_FALSE(state().hotspot_bounds(0, 3).has_value());
    set_text("");
    EXPECT_EQ(state().try_index_for_mouse_position({ 10, 10 }), 0u);
}
