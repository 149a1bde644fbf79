#include "text_input_fixture.h"

#include "widget-kit/theme/theme_catalog.h"

using namespace widget_kit;
using widget_kit::testing::TextInputFixture;
using C = TextInputCommand;

namespace {

/// One step of an editing script: type text, run a command, or place the selection.
struct Step {
    enum Kind { Type, Command, Select } kind;
    std::string text;
    C command = C::Left;
    ByteRange range;

    static Step type(std::string t) { return { Type, std::move(t), C::Left, {} }; }
    static Step cmd(C c) { return { Command, "", c, {} }; }
    static Step sel(size_t a, size_t b) { return { Select, "", C::Left, { a, b } }; }
};

struct Script {
    char const* name;
    bool multiline;
    std::string initial;
    std::vector<Step> steps;
    std::string expected_text;
    ByteRange expected_selection;
};

}

TEST_F(TextInputFixture, EditingScripts)
{
    using S = Step;
    std::string const cafe = "cafe\u0301";      // e + combining acute: one cluster
    std::string const family = "\U0001F468\u200D\U0001F469\u200D\U0001F467"; // one emoji sequence (18 bytes)
    std::string const flags = "\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA";     // two flags (16 bytes)
    Script scripts[] = {
        { "typing appends at the caret", false, "", { S::type("ab"), S::type("c") }, "abc", { 3, 3 } },
        { "typing replaces the selection", false, "hello world", { S::sel(0, 5), S::type("bye") }, "bye world", { 3, 3 } },
        { "backspace deletes one cluster", false, cafe, { S::cmd(C::Backspace) }, "caf", { 3, 3 } },
        { "backspace over an emoji sequence", false, "a" + family, { S::cmd(C::Backspace) }, "a", { 1, 1 } },
        { "delete from the start of a flag pair", false, flags, { S::sel(0, 0), S::cmd(C::Delete) }, "\U0001F1E9\U0001F1EA", { 0, 0 } },
        { "left steps over a combining mark", false, cafe + "x", { S::cmd(C::Left), S::cmd(C::Left), S::type("!") }, "caf!e\u0301x", { 4, 4 } },
        { "right steps over a whole flag", false, flags, { S::sel(0, 0), S::cmd(C::Right), S::type("|") }, "\U0001F1EB\U0001F1F7|\U0001F1E9\U0001F1EA", { 9, 9 } },
        { "left collapses a selection to its start", false, "abcdef", { S::sel(2, 4), S::cmd(C::Left) }, "abcdef", { 2, 2 } },
        { "select left twice from the end", false, "abc", { S::cmd(C::SelectLeft), S::cmd(C::SelectLeft) }, "abc", { 1, 3 } },
        { "word moves in mixed scripts", false, "alpha, βήτα 42", { S::sel(0, 0), S::cmd(C::WordRight), S::cmd(C::WordRight), S::cmd(C::WordRight), S::cmd(C::SelectWordRight) }, "alpha, βήτα 42", { 7, 15 } },
        { "delete word left passes punctuation", false, "alpha, beta", { S::cmd(C::DeleteWordLeft), S::cmd(C::DeleteWordLeft) }, "", { 0, 0 } },
        { "delete word right", false, "foo bar", { S::sel(0, 0), S::cmd(C::DeleteWordRight) }, " bar", { 0, 0 } },
        // The row's end is the LF's position: a CR before it belongs to the row.
        { "end of a CRLF row is before the LF", true, "ab\r\ncd", { S::sel(1, 1), S::cmd(C::End), S::type("X") }, "ab\rX\ncd", { 4, 4 } },
        { "home goes to the row start", true, "ab\r\ncd", { S::cmd(C::Home), S::type(">") }, "ab\r\n>cd", { 5, 5 } },
        { "enter inserts the line ending", true, "ab", { S::cmd(C::Enter), S::type("c") }, "ab\nc", { 4, 4 } },
        { "enter in a single line does not insert", false, "ab", { S::cmd(C::Enter) }, "ab", { 2, 2 } },
        { "a pasted CRLF becomes a space on one line", false, "", { S::type("a\r\nb"), S::type("\r\r") }, "a b  ", { 5, 5 } },
        { "a lone line break is dropped on one line", false, "x", { S::type("\r\n"), S::type("\n"), S::type("\r") }, "x", { 1, 1 } },
        { "undo restores text and selection", false, "hello", { S::sel(0, 5), S::type("x"), S::cmd(C::Undo) }, "hello", { 0, 5 } },
        { "redo after undo", false, "", { S::type("a"), S::type("b"), S::cmd(C::Undo), S::cmd(C::Undo), S::cmd(C::Redo) }, "a", { 1, 1 } },
        { "typing after undo keeps redo", false, "", { S::type("a"), S::type("b"), S::cmd(C::Undo), S::type("c"), S::cmd(C::Redo) }, "ab", { 2, 2 } },
        { "every keystroke is one undo step", false, "", { S::type("a"), S::type("b"), S::type("c"), S::cmd(C::Undo) }, "ab", { 2, 2 } },
        { "select all then delete", true, "one\ntwo", { S::cmd(C::SelectAll), S::cmd(C::Delete) }, "", { 0, 0 } },
        { "left at the start only raises a flag", false, "ab", { S::sel(0, 0), S::cmd(C::Left) }, "ab", { 0, 0 } },
    };
    for (auto const& script : scripts) {
        SCOPED_TRACE(script.name);
        input = make({ .multiline = script.multiline });
        set_text(script.initial);
        for (auto const& step : script.steps) {
            if (step.kind == Step::Type)
                type(step.text);
            else if (step.kind == Step::Command)
                run(step.command);
            else
                select(step.range.start, step.range.end);
        }
        EXPECT_EQ(text(), script.expected_text);
        EXPECT_EQ(selected(), script.expected_selection);
    }
}

TEST_F(TextInputFixture, CompositionStartUpdateCommitAndCancel)
{
    set_text("ab");
    auto compose = [&](std::string_view text, std::optional<std::pair<size_t, size_t>> sel) {
        with([&](TextInput& t, TextInputContext& cx) { t.replace_and_mark_text_in_range(std::nullopt, text, sel, cx); });
    };
    compose("k", std::nullopt);
    EXPECT_EQ(text(), "abk");
    EXPECT_EQ(state().selection.marked_range, (ByteRange { 2, 3 }));
    compose("か", std::nullopt);
    EXPECT_EQ(text(), "abか");
    EXPECT_EQ(state().selection.marked_range, (ByteRange { 2, 5 }));
    compose("漢字", std::pair<size_t, size_t> { 1, 1 });
    EXPECT_EQ(text(), "ab漢字");
    EXPECT_EQ(selected(), (ByteRange { 5, 5 })); // the input method's caret, in UTF-16 units within the new text
    EXPECT_EQ(with([](TextInput& t, TextInputContext&) { return TextInput::range_to_utf16(t.content, *t.selection.marked_range); }),
        (std::pair<size_t, size_t> { 2, 4 }));
    // Commit: the committed text replaces the marked text and unmarks.
    type("漢字");
    EXPECT_EQ(text(), "ab漢字");
    EXPECT_FALSE(state().selection.marked_range.has_value());
    EXPECT_EQ(selected(), (ByteRange { 8, 8 }));

    // Cancel: an empty composition removes the marked text.
    compose("x", std::nullopt);
    compose("", std::nullopt);
    EXPECT_EQ(text(), "ab漢字");
    EXPECT_FALSE(state().selection.marked_range.has_value());
}

TEST_F(TextInputFixture, Utf16RangesOverAstralCharacters)
{
    set_text("a\U0001F600b");
    auto range = with([](TextInput& t, TextInputContext&) { return TextInput::range_from_utf16(t.content, { 1, 3 }); });
    EXPECT_EQ(range, (ByteRange { 1, 5 }));
    with([](TextInput& t, TextInputContext& cx) { t.replace_text_in_range(std::pair<size_t, size_t> { 1, 2 }, "x", cx); });
    EXPECT_EQ(text(), "axb"); // a range ending inside the pair covers the character
}

TEST_F(TextInputFixture, ProtectedRanges)
{
    struct Case {
        char const* name;
        ByteRange edit;
        std::string text;
        char byte_at_4;
        bool allowed;
        std::optional<ByteRange> after;
    } cases[] = {
        { "insert at its start", { 10, 10 }, "x", 'a', false, ByteRange { 10, 20 } },
        { "replace before it ending in LF", { 5, 10 }, "xy\n", 'a', true, ByteRange { 8, 18 } },
        { "replace before it without LF", { 5, 10 }, "xy", 'a', false, ByteRange { 10, 20 } },
        { "delete before it after a LF", { 5, 10 }, "", '\n', true, ByteRange { 5, 15 } },
        { "delete before it mid-line", { 5, 10 }, "", 'a', false, ByteRange { 10, 20 } },
        { "insert at its end", { 20, 20 }, "x", 'a', true, ByteRange { 10, 20 } },
        { "insert before it", { 3, 3 }, "xyz", 'a', true, ByteRange { 13, 23 } },
        { "replace inside it", { 12, 15 }, "x", 'a', false, ByteRange { 10, 20 } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        input = make({ .multiline = true });
        std::string initial(30, 'a');
        initial[4] = c.byte_at_4;
        set_text(initial);
        with([&](TextInput& t, TextInputContext&) { t.protected_ranges = std::make_shared<std::vector<ByteRange> const>(std::vector<ByteRange> { { 10, 20 } }); });
        select(c.edit.start, c.edit.end);
        auto revision = state().content.revision();
        type(c.text);
        EXPECT_EQ(state().content.revision() != revision, c.allowed);
        ASSERT_EQ(state().protected_ranges->size(), 1u);
        EXPECT_EQ(state().protected_ranges->front(), *c.after);
    }
    // A programmatic replacement over a protected range goes through and drops them all.
    with([](TextInput& t, TextInputContext& cx) { t.replace_utf8_range({ 12, 15 }, "x", cx); });
    EXPECT_TRUE(state().protected_ranges->empty());
}

TEST_F(TextInputFixture, HistoryIsBoundedAndSetTextClearsIt)
{
    for (int i = 0; i < 101; ++i)
        type("x");
    EXPECT_EQ(state().selection.undo_stack.size(), 100u);
    for (int i = 0; i < 100; ++i)
        run(C::Undo);
    EXPECT_EQ(text(), "x"); // the oldest state is gone
    run(C::Redo);
    with([](TextInput& t, TextInputContext& cx) { t.replace_utf8_range({ 0, 0 }, "y", cx); });
    EXPECT_TRUE(state().selection.redo_stack.empty());

    set_text("fresh");
    run(C::Undo);
    EXPECT_EQ(text(), "fresh");
    EXPECT_EQ(selected(), (ByteRange { 5, 5 }));
}

TEST_F(TextInputFixture, SetTextAndThemeNotifyOnlyOnChange)
{
    EXPECT_EQ(text(), "");
    EXPECT_EQ(state().line_ending, "\n");
    EXPECT_EQ(state().style, TextInputStyle::from_theme(AppTheme::default_dark()));
    auto id = state().content.model_id();
    set_text("abc");
    EXPECT_NE(state().content.model_id(), id);
    size_t before = notifications;
    type("d");
    set_text("abcd");
    EXPECT_EQ(notifications, before + 1); // the same text again changes nothing
    EXPECT_EQ(state().selection.undo_stack.size(), 1u);

    before = notifications;
    auto epoch = state().layout.style_epoch;
    with([](TextInput& t, TextInputContext& cx) { t.set_theme(AppTheme::default_dark(), cx); });
    EXPECT_EQ(notifications, before);
    EXPECT_EQ(state().layout.style_epoch, epoch);
    auto rounder = AppTheme::default_dark();
    rounder.radii.control += 3;
    with([&](TextInput& t, TextInputContext& cx) { t.set_theme(rounder, cx); });
    EXPECT_EQ(notifications, before + 1);
    EXPECT_EQ(state().layout.style_epoch, epoch + 1);

    auto dark = AppTheme::default_dark();
    dark.accent.foreground.a = 0.2f;
    EXPECT_EQ(TextInputStyle::from_theme(dark).border_focused.a, 0.98f);
    auto light = *AppTheme::from_key("quillmere_light");
    EXPECT_EQ(TextInputStyle::from_theme(light).border_focused, light.interaction.focus_ring);
}

TEST_F(TextInputFixture, CopyCutAndPasteGoThroughTheClipboard)
{
    set_text("hello world");
    run(C::Copy); // nothing selected: nothing copied
    EXPECT_FALSE(platform.read_clipboard_text().has_value());
    select(0, 5);
    run(C::Cut);
    EXPECT_EQ(platform.read_clipboard_text(), "hello");
    EXPECT_EQ(text(), " world");
    caret(6);
    run(C::Paste);
    EXPECT_EQ(text(), " worldhello");

    auto viewer = make({ .read_only = true });
    input = viewer;
    set_text("fixed");
    select(0, 5);
    run(C::Cut);
    run(C::Paste);
    EXPECT_EQ(text(), "fixed");
}

TEST(EditDelta, BetweenTexts)
{
    EXPECT_EQ(editing::utf8_edit_delta_between_texts("abc", "abXc"), (EditDelta { { 2, 2 }, { 2, 3 } }));
    EXPECT_EQ(editing::utf8_edit_delta_between_texts("aéb", "aèb"), (EditDelta { { 1, 3 }, { 1, 3 } }));
    EXPECT_FALSE(editing::utf8_edit_delta_between_texts("same", "same").has_value());
    EXPECT_EQ(TextInput::detect_line_ending("a\rb\r\n"), "\r\n");
    EXPECT_EQ(TextInput::detect_line_ending("a\rb\n"), "\n");
}
