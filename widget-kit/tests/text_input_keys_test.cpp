// Every default keystroke of the text input reaches its action through the
// window's keymap: pressing it leaves the input exactly as running the
// action's command directly does.

#include "text_input_fixture.h"

#include "widget-kit/kit/text_input/key_bindings.h"

#include "toolkit/element/div.h"
#include "toolkit/element/view.h"
#include "toolkit/input/key_dispatch.h"
#include "toolkit/testing/function_view.h"

#include <set>

using namespace widget_kit;
using namespace toolkit;
using widget_kit::testing::TextInputFixture;

namespace {

struct Outcome {
    std::string text;
    ByteRange selected;
    bool reversed = false;
    std::optional<std::string> clipboard;
    std::array<bool, 9> signals {};
    friend bool operator==(Outcome const&, Outcome const&) = default;
};

struct TextInputKeysTest : TextInputFixture {
    void SetUp() override { input = make({ .multiline = true }); }

    /// A text of three lines with one typed character on the undo history,
    /// the caret inside the middle line and "clip" on the clipboard.
    void prepare(TestWindow& tw, TextInputCommand command)
    {
        set_text("ab cd\nef gh\nij kl");
        caret(8);
        type("x");
        if (command == TextInputCommand::Redo)
            run(TextInputCommand::Undo);
        if (command == TextInputCommand::Cut || command == TextInputCommand::Copy)
            select(1, 4);
        platform.write_clipboard_text("clip");
        with([](TextInput& t, TextInputContext&) { t.interaction = {}; });
        tw.window().focus(state().focus_handle);
        tw.draw();
    }

    Outcome outcome()
    {
        auto const& i = state().interaction;
        return { text(), selected(), state().selection.selection_reversed, platform.read_clipboard_text(),
            { i.enter_pressed, i.escape_pressed, i.up_pressed, i.down_pressed, i.left_pressed, i.right_pressed, i.page_up_pressed,
                i.page_down_pressed, i.tab_pressed } };
    }
};

}

TEST_F(TextInputKeysTest, EveryDefaultKeystrokeRunsItsAction)
{
    ASSERT_TRUE(bind_text_input_keys(app.global<KeyboardGlobals>().keymap));
    auto tw = open_test_window(app, { 400, 300 }, [this](Window&, Context<FunctionView>&) {
        return into_any(div().size_full().p(px(10)).child(div().w(px(300)).child(view(input))));
    });
    std::set<TextInputCommand> bound;
    for (auto const& binding : default_text_input_key_bindings()) {
        SCOPED_TRACE(binding.keystroke);
        bound.insert(binding.command);
        prepare(tw, binding.command);
        auto before = outcome();
        EXPECT_TRUE(tw.press(binding.keystroke));
        auto pressed = outcome();

        prepare(tw, binding.command);
        with([&](TextInput& t, TextInputContext& cx) { t.run_command(binding.command, cx); });
        tw.draw();
        EXPECT_EQ(pressed, outcome());
        // Each of these moves, edits, copies or signals something from this state.
        EXPECT_NE(pressed, before);
    }
    // Every action but the character palette has a keystroke.
    EXPECT_EQ(bound.size(), 32u);
    EXPECT_FALSE(bound.contains(TextInputCommand::ShowCharacterPalette));
}
