// The widget kit's gallery: a search field, a commit message box with
// highlights and a read-only field, under the built-in themes. Keys: the
// usual editing keys, ctrl+z / ctrl+shift+z, ctrl+a, ctrl+c/x/v; the button
// (or ctrl+t) switches between Midnight and Light.

#include "widget-kit/kit/text_input/text_input.h"
#include "widget-kit/theme/theme_catalog.h"

#include "toolkit/platform/sdl_platform.h"
#include "toolkit/text/bundled_fonts.h"
#include "toolkit/text/native_text_backend.h"
#include "toolkit/toolkit.h"

#include <cstdio>
#include <cstring>

using namespace toolkit;
using namespace widget_kit;

namespace {

struct SwitchTheme : ActionOf<SwitchTheme> {
    static constexpr std::string_view action_name = "widget_kit_gallery::SwitchTheme";
};
ActionRegistration<SwitchTheme> const register_switch_theme;

void bind_keys(KeyboardGlobals& keyboard)
{
    using namespace widget_kit::text_input;
    std::string const context(text_input_key_context);
    auto bind = [&](char const* keys, std::unique_ptr<Action> action) {
        if (!keyboard.keymap.bind(keys, std::move(action), context))
            std::fprintf(stderr, "widget_kit_gallery: cannot bind %s\n", keys);
    };
    bind("left", std::make_unique<Left>());
    bind("right", std::make_unique<Right>());
    bind("up", std::make_unique<Up>());
    bind("down", std::make_unique<Down>());
    bind("home", std::make_unique<Home>());
    bind("end", std::make_unique<End>());
    bind("ctrl-left", std::make_unique<WordLeft>());
    bind("ctrl-right", std::make_unique<WordRight>());
    bind("shift-left", std::make_unique<SelectLeft>());
    bind("shift-right", std::make_unique<SelectRight>());
    bind("shift-up", std::make_unique<SelectUp>());
    bind("shift-down", std::make_unique<SelectDown>());
    bind("shift-home", std::make_unique<SelectHome>());
    bind("shift-end", std::make_unique<SelectEnd>());
    bind("ctrl-shift-left", std::make_unique<SelectWordLeft>());
    bind("ctrl-shift-right", std::make_unique<SelectWordRight>());
    bind("ctrl-a", std::make_unique<SelectAll>());
    bind("backspace", std::make_unique<Backspace>());
    bind("delete", std::make_unique<Delete>());
    bind("ctrl-backspace", std::make_unique<DeleteWordLeft>());
    bind("ctrl-delete", std::make_unique<DeleteWordRight>());
    bind("ctrl-x", std::make_unique<Cut>());
    bind("ctrl-c", std::make_unique<Copy>());
    bind("ctrl-v", std::make_unique<Paste>());
    bind("ctrl-z", std::make_unique<Undo>());
    bind("ctrl-shift-z", std::make_unique<Redo>());
    bind("enter", std::make_unique<Enter>());
    bind("shift-enter", std::make_unique<ShiftEnter>());
    if (!keyboard.keymap.bind("ctrl-t", std::make_unique<SwitchTheme>()))
        std::fprintf(stderr, "widget_kit_gallery: cannot bind ctrl-t\n");
}

class KitPage {
public:
    Entity<TextInput> search, message, viewer;
    AppTheme theme = AppTheme::default_dark();
    FocusHandle page_focus, switch_button;

    void apply_theme(App& app)
    {
        for (auto const& input : { search, message, viewer })
            input.update(app, [&](TextInput& t, Context<TextInput>& cx) { t.set_theme(theme, cx); });
    }

    void switch_theme(App& app)
    {
        bool dark = theme.appearance == ThemeAppearance::Dark;
        theme = AppTheme::default_for_appearance(dark ? WindowAppearance::Light : WindowAppearance::Dark);
        apply_theme(app);
    }

    AnyElement render(Window&, Context<KitPage>& cx)
    {
        auto self = cx.weak_entity();
        bool dark = theme.appearance == ThemeAppearance::Dark;
        auto label = [&](char const* text) { return div().text_color(theme.foreground.secondary).child(toolkit::text(text)); };
        auto const& m = message.read(cx.app());
        std::string status = "Message: " + std::to_string(m.text().size()) + " bytes, selection " + std::to_string(m.selection.selected_range.start)
            + ".." + std::to_string(m.selection.selected_range.end) + ", " + std::to_string(m.selection.undo_stack.size()) + " undo steps";
        return into_any(div().id("kit-page").track_focus(page_focus).size_full().flex_col().gap(px(12)).p(px(24))
                            .bg(theme.surface.canvas).text_color(theme.foreground.primary).font_family("IBM Plex Sans")
                            .on_action<SwitchTheme>([self](SwitchTheme const&, Window&, App& app) {
                                (void)self.update(app, [&](KitPage& p, Context<KitPage>& cx) { p.switch_theme(app); cx.notify(); });
                            })
                            .child(div().flex_row().items_center().gap(px(12))
                                       .child(div().text_size(px(20)).child(toolkit::text("Text input")))
                                       .child(div().id("switch-theme").track_focus(switch_button).px(px(12)).h(px(30)).flex_row().items_center()
                                                  .rounded(px(theme.radii.control)).bg(theme.accent.solid).text_color(theme.accent.on_solid)
                                                  .cursor_pointer()
                                                  .on_click([self](ClickEvent const&, Window&, App& app) {
                                                      (void)self.update(app, [&](KitPage& p, Context<KitPage>& cx) { p.switch_theme(app); cx.notify(); });
                                                  })
                                                  .child(toolkit::text(dark ? "Switch to Light" : "Switch to Midnight"))))
                            .child(label("Search"))
                            .child(div().w(px(420)).child(view(search)))
                            .child(label("Commit message (multi-line, soft wrap, highlights)"))
                            .child(div().w(px(640)).font_family("Lilex").child(view(message)))
                            .child(div().text_color(theme.foreground.secondary).child(toolkit::text(status)))
                            .child(label("Read-only"))
                            .child(div().w(px(640)).child(view(viewer))));
    }
};

Entity<TextInput> make_input(App& app, TextInputOptions options, std::string_view text)
{
    auto input = app.new_entity<TextInput>([&](Context<TextInput>& cx) { return TextInput::from_options(std::move(options), cx.app()); });
    input.update(app, [&](TextInput& t, Context<TextInput>& cx) { t.set_text(text, cx); });
    return input;
}

}

int main(int argc, char** argv)
{
    int quit_after_ms = 0;
    bool light = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quit-after-ms") == 0 && i + 1 < argc)
            quit_after_ms = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--light") == 0)
            light = true;
    }
    SdlPlatform platform;
    if (!platform.is_ready()) {
        std::fprintf(stderr, "widget_kit_gallery: no display: %s\n", platform.error().c_str());
        return 1;
    }
    App app(platform);
    auto engine = std::make_shared<TextEngine>();
    if (auto added = add_bundled_fonts(*engine); !added)
        std::fprintf(stderr, "widget_kit_gallery: bundled fonts: %s\n", added.error().display_text().c_str());
    bind_keys(app.global<KeyboardGlobals>());

    auto search = make_input(app, { .icon = "icons/zoom.svg", .placeholder = "Search commits" }, "");
    auto message = make_input(app, { .min_rows = 4, .multiline = true, .soft_wrap = true }, "Fix the caret after combining marks: cafe\u0301\n\nThe rope keeps chunks of at most 512 bytes; long lines wrap at the width of the box, and the rows of a long text are estimated in the background.\nemoji 👍🏽 and flags 🇫🇷 move as one.");
    auto viewer = make_input(app, { .read_only = true }, "Read-only: select and copy, but not edit.");
    message.update(app, [](TextInput& t, Context<TextInput>& cx) {
        HighlightStyle keyword, code;
        keyword.color = TextColor::rgb(0xc792ea);
        keyword.font_weight = FontWeight::bold();
        code.background_color = TextColor { 0.5f, 0.5f, 0.5f, 0.25f };
        t.set_highlights({ { 0, 3, keyword }, { 85, 89, code } }, cx);
    });

    WindowOptions options;
    options.title = "Widget kit gallery";
    options.placement = WindowPlacement::centered(Size { 900, 560 });
    std::optional<Entity<KitPage>> created;
    auto handle = app.open_window<KitPage>(options, [&](Window&, App& a) {
        created = a.new_entity<KitPage>([&](Context<KitPage>&) { KitPage page;
            page.search = search;
            page.message = message;
            page.viewer = viewer;
            return page; });
        return *created;
    });
    if (!handle) {
        std::fprintf(stderr, "widget_kit_gallery: %s (%s)\n", handle.error().message.c_str(), platform.error().c_str());
        return 1;
    }
    auto page = *created;
    if (light)
        page.update(app, [&](KitPage& p, Context<KitPage>&) { p.switch_theme(app); });
    else
        page.update(app, [&](KitPage& p, Context<KitPage>&) { p.apply_theme(app); });
    auto* window = app.window(handle->id);
    window->set_text_backend(std::make_shared<NativeTextBackend>(engine));
    auto focus = search.read(app).focus_handle;
    window->focus(focus);
    Task quit_timer;
    if (quit_after_ms > 0)
        quit_timer = app.timer(std::chrono::milliseconds(quit_after_ms), [](App& a) { a.quit(); });
    platform.run(app);
    return 0;
}
