#pragma once

// A text input entity in a headless app, driven by its commands.

#include "widget-kit/kit/text_input/text_input.h"

#include "toolkit/testing/headless_platform.h"

#include <gtest/gtest.h>

namespace widget_kit::testing {

struct TextInputFixture : ::testing::Test {
    toolkit::HeadlessPlatform platform;
    toolkit::App app { platform };
    toolkit::Entity<TextInput> input = make({});
    size_t notifications = 0;
    toolkit::Subscription counting = app.observe(input, [this](toolkit::App&) {
        ++notifications;
        return true;
    });

    toolkit::Entity<TextInput> make(TextInputOptions options)
    {
        return app.new_entity<TextInput>([&](TextInputContext& cx) { return TextInput::from_options(options, cx.app()); });
    }

    template<typename F>
    auto with(F&& fn)
    {
        return input.update(app, [&](TextInput& t, TextInputContext& cx) { return fn(t, cx); });
    }

    TextInput const& state() const { return input.read(app); }
    std::string text() const { return std::string(state().text()); }
    ByteRange selected() const { return state().selection.selected_range; }

    void set_text(std::string_view text) { with([&](TextInput& t, TextInputContext& cx) { t.set_text(text, cx); }); }
    void type(std::string_view text) { with([&](TextInput& t, TextInputContext& cx) { t.replace_text_in_range(std::nullopt, text, cx); }); }
    void run(TextInputCommand command) { with([&](TextInput& t, TextInputContext& cx) { t.run_command(command, cx); }); }
    void select(size_t start, size_t end) { with([&](TextInput& t, TextInputContext& cx) { t.set_selected_range({ start, end }, false, cx); }); }
    void caret(size_t offset) { with([&](TextInput& t, TextInputContext& cx) { t.set_cursor_offset(offset, cx); }); }
};

}
