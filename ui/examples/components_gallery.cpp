// The shared components on one page, drawn with the real text engine and
// the embedded icons. Options: --light for the light theme, --quit-after-ms N.

#include "ui/assets/quillmere_assets.h"
#include "ui/view/components/button.h"
#include "ui/view/components/containers.h"
#include "ui/view/components/context_menu.h"
#include "ui/view/components/modal.h"
#include "ui/view/components/picker_row.h"
#include "ui/view/components/truncated_text.h"
#include "ui/view/icons.h"
#include "ui/view/toast_host.h"
#include "ui/view/tooltip.h"

#include "widget-kit/kit/minimap.h"
#include "widget-kit/kit/text_input/key_bindings.h"
#include "widget-kit/theme/theme_catalog.h"

#include "toolkit/platform/sdl_platform.h"
#include "toolkit/text/bundled_fonts.h"
#include "toolkit/text/native_text_backend.h"
#include "toolkit/toolkit.h"

#include <cstdio>
#include <cstring>

using namespace toolkit;
using namespace ui;
using widget_kit::AppTheme;

namespace {

struct Gallery {
    AppTheme theme;
    Entity<ToastHost> toasts;
    Entity<TooltipBubbleView> bubble;
    Entity<widget_kit::TextInput> notes;
    std::vector<PickerPromptItem> items;
    widget_kit::SharedAlignmentGroup paths = widget_kit::PathTruncationAlignmentGroup::create();
    ScrollHandle notes_scroll;

    Div section(char const* title) const
    {
        return div().flex_col().gap(px(8)).child(
            div().text_size(rems(0.75f)).font_weight(600).whitespace_nowrap().text_color(theme.foreground.secondary).child(text(title)));
    }

    AnyElement render(Window&, Context<Gallery>& cx)
    {
        auto buttons = div().flex_row().flex_wrap().gap(px(8)).items_center();
        char const* names[] = { "Accent outline", "Outline", "Filled", "Ghost", "Subtle", "Danger", "Success", "Primary" };
        for (int v = 0; v < 8; ++v)
            buttons.add_child(Button::new_(std::string("variant_") + names[v], names[v]).variant(ButtonVariant(v)).render(theme, 1.0f));
        auto states = div().flex_row().gap(px(8)).items_center()
                          .child(Button::new_("selected", "Selected").variant(ButtonVariant::Outline).selected().render(theme, 1.0f))
                          .child(Button::new_("disabled", "Disabled").variant(ButtonVariant::Primary).disabled().render(theme, 1.0f))
                          .child(quillmere_tooltip(Button::new_("icon", "").icon(into_any(icons::svg_icon("icons/cog.svg", theme.foreground.primary, 14)))
                                                       .variant(ButtonVariant::Outline).render(theme, 1.0f),
                              "Settings", theme))
                          .child(Button::new_("split", "Fetch").icon(into_any(icons::svg_icon("icons/arrow_down.svg", theme.foreground.primary, 14)))
                                     .end_slot(into_any(icons::svg_icon("icons/chevron_down.svg", theme.foreground.secondary, 12)))
                                     .end_slot_separator().variant(ButtonVariant::Filled).render(theme, 1.0f))
                          .child(Button::new_("large", "Scale 125 %").variant(ButtonVariant::AccentOutline).render_percent(theme, 125));

        auto truncated = div().w(px(300)).flex_col().gap(px(4)).p(px(8)).rounded(px(theme.radii.row)).bg(theme.surface.panel);
        auto group = widget_kit::PathTruncationAlignmentGroup::visible_rows(paths, 1);
        truncated.add_child(TruncatedText::new_("End: the quick brown fox jumps over the lazy dog").render(cx.entity_id()));
        truncated.add_child(TruncatedText::new_("Middle: 日本語のテキストと English text mixed together").mode(widget_kit::TruncationMode::Middle)
                                .render(cx.entity_id()));
        for (char const* path : { "src/toolkit/element/anchored_overlay_element.cpp", "widget-kit/kit/text_truncation/path_alignment.h",
                 "/home/someone/projects/quillmere/ui/view/components/picker_row.cpp" })
            truncated.add_child(TruncatedText::new_(path).mode(widget_kit::TruncationMode::Path).alignment_group(group)
                                    .text_color(theme.foreground.secondary).render(cx.entity_id()));

        auto picker = div().w(px(340)).flex_col().p(px(4)).child(div().h(px(0)));
        for (size_t i = 0; i < items.size(); ++i) {
            PickerRow row;
            row.theme = theme;
            row.item = &items[i];
            row.index = i;
            row.app = &cx.app();
            row.current = i == 0;
            row.selected = i == 1;
            row.selection_bar = true;
            row.hint = "↵";
            if (i == 1)
                row.match_range = PickerRange { 0, 4 };
            picker.add_child(row.render(cx.entity_id()));
        }
        auto picker_surface = surface(theme, widget_kit::shadow_modal(theme)).w(px(360)).p(px(6)).child(std::move(picker));

        auto menu_content = div().flex_col().p(px(4));
        struct Entry {
            char const* label;
            char const* shortcut;
            bool disabled;
        };
        for (auto [label, shortcut, disabled] : { Entry { "Pull from origin", nullptr, false }, Entry { "Push to origin", "Ctrl+Shift+P", false },
                 Entry { "Copy commit SHA", "Ctrl+C", false }, Entry { "Open file location", nullptr, false }, Entry { "Delete branch", nullptr, false },
                 Entry { "Force push", nullptr, true } }) {
            ContextMenuEntrySpec spec;
            spec.label.text = label;
            spec.id = ElementId(std::string("menu_") + label);
            if (shortcut)
                spec.shortcut = shortcut;
            spec.key_caps = true;
            spec.icon.value = ContextMenuIconSlot::Icon { "" };
            spec.disabled = disabled;
            spec.highlighted = std::string_view(label) == "Copy commit SHA";
            menu_content.add_child(context_menu_entry(spec, theme, 100, cx.entity_id()));
        }
        auto menu = surface(theme, widget_kit::shadow_modal(theme)).w(px(300)).child(context_menu(theme, into_any(std::move(menu_content))));

        widget_kit::MinimapColumn minimap;
        std::vector<widget_kit::MinimapRowKind> kinds(200, widget_kit::MinimapRowKind::Plain);
        for (size_t i = 20; i < 34; ++i)
            kinds[i] = widget_kit::MinimapRowKind::Added;
        for (size_t i = 90; i < 96; ++i)
            kinds[i] = widget_kit::MinimapRowKind::Danger;
        for (size_t i = 140; i < 170; ++i)
            kinds[i] = widget_kit::MinimapRowKind::Muted;
        kinds[60] = widget_kit::MinimapRowKind::Accent;
        minimap.rows = std::make_shared<std::vector<widget_kit::MinimapRowKind> const>(std::move(kinds));

        auto modal_demo = div().position_relative().w(px(260)).h(px(150)).rounded(px(theme.radii.window)).bg(theme.surface.canvas)
                              .border(1).border_color(theme.stroke.default_).overflow_hidden()
                              .child(div().p(px(10)).text_color(theme.foreground.secondary).child(text("Window content")))
                              .child(modal_scrim(theme))
                              .child(div().absolute().top(px(30)).left(px(40)).child(surface(theme, widget_kit::shadow_modal(theme)).w(px(180)).p(px(12))
                                  .flex_col().gap(px(8)).child(text("Modal surface"))
                                  .child(Button::new_("modal_ok", "OK").variant(ButtonVariant::Primary).render(theme, 1.0f))));

        auto notes_box = ScrollContainer { "notes", "notes_bar", std::nullopt, notes_scroll, 90 }.render(theme, into_any(toolkit::view(notes)));

        auto left = div().flex_col().gap(px(18))
                        .child(section("BUTTONS").child(std::move(buttons)).child(std::move(states)))
                        .child(div().flex_row().gap(px(24))
                                   .child(section("TRUNCATED TEXT").child(std::move(truncated)))
                                   .child(section("TOOLTIP AND KEY CAPS").child(toolkit::view(bubble))))
                        .child(div().flex_row().gap(px(24)).items_start()
                                   .child(section("PICKER ROWS").child(std::move(picker_surface)))
                                   .child(section("CONTEXT MENU").child(std::move(menu))))
                        .child(div().flex_row().gap(px(24)).items_start()
                                   .child(section("MODAL SURFACE AND SCRIM").child(std::move(modal_demo)))
                                   .child(section("SCROLL CONTAINER").child(div().w(px(320)).child(std::move(notes_box)))));
        return into_any(div().size_full().bg(theme.surface.canvas).text_color(theme.foreground.primary).p(px(24)).flex_row().gap(px(24))
                            .child(std::move(left))
                            .child(section("MINIMAP").h(px(420)).child(std::move(minimap).render(theme)))
                            .child(section("TOASTS (THE LAYER OF A WINDOW)").child(
                                div().position_relative().w(px(440)).h(px(360)).border(1).border_color(theme.stroke.default_)
                                    .rounded(px(theme.radii.window)).child(toolkit::view(toasts)))));
    }
};

PickerPromptItem repository(char const* name, char const* path)
{
    return PickerPromptItem::from_parts({ { .text = name, .searchable = true } })
        .secondary_parts({ { .text = path, .fill = true, .searchable = true, .truncation = 2 } })
        .repository_initials(name);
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
        std::fprintf(stderr, "components_gallery: no display: %s\n", platform.error().c_str());
        return 1;
    }
    App app(platform);
    ui::assets::install_quillmere_assets(app);
    auto engine = std::make_shared<TextEngine>();
    if (auto added = add_bundled_fonts(*engine); !added)
        std::fprintf(stderr, "components_gallery: bundled fonts: %s\n", added.error().display_text().c_str());
    (void)widget_kit::bind_text_input_keys(app.global<KeyboardGlobals>().keymap);
    AppTheme theme = *AppTheme::from_key(light ? "quillmere_light" : "quillmere_dark");

    auto toasts = app.new_entity<ToastHost>([&](ToastHostContext&) { return ToastHost(theme, {}); });
    toasts.update(app, [&](ToastHost& host, ToastHostContext& cx) {
        host.push_toast_inner(ToastKind::Success, "Pushed main to origin", { { ToastAction::OpenUrl { "Open pull request", "https://example.com" } } },
            std::nullopt, cx);
        host.push_toast_inner(ToastKind::Warning, "Hook output:\n    npm test\n    2 tests failed", {}, std::nullopt, cx);
        state::GitHookOperation op;
        op.id = { 3 };
        state::GitHookRun run;
        run.name = "pre-commit";
        op.runs.push_back(run);
        host.sync_hook_progress({ { state::RepoId { 1 }, op } }, cx);
    });
    auto bubble = tooltip_bubble(theme, "Commit staged changes", std::string("Ctrl+Enter"), app);
    auto notes = app.new_entity<widget_kit::TextInput>([](widget_kit::TextInputContext& cx) {
        return widget_kit::TextInput::from_options({ .multiline = true }, cx.app());
    });
    notes.update(app, [&](widget_kit::TextInput& t, widget_kit::TextInputContext& cx) {
        t.set_theme(theme, cx);
        t.set_text("A text input in a scroll container:\nline two\nline three\nline four\nline five\nline six\nline seven", cx);
    });

    WindowOptions options;
    options.title = "Components gallery";
    options.placement = WindowPlacement::centered(Size { 1280, 820 });
    auto handle = app.open_window<Gallery>(options, [&](Window&, App& a) {
        return a.new_entity<Gallery>([&](Context<Gallery>&) {
            Gallery g;
            g.theme = theme;
            g.toasts = toasts;
            g.bubble = bubble;
            g.notes = notes;
            g.items = { repository("quillmere", "/home/someone/projects/quillmere"), repository("main-site", "/srv/www/main-site"),
                repository("libgit2", "/home/someone/src/libgit2") };
            g.items[2].trailing_icon = "icons/terminal_prompt.svg";
            g.items[2].busy = true;
            g.items[2].removable = true;
            return g;
        });
    });
    if (!handle) {
        std::fprintf(stderr, "components_gallery: %s (%s)\n", handle.error().message.c_str(), platform.error().c_str());
        return 1;
    }
    app.window(handle->id)->set_text_backend(std::make_shared<NativeTextBackend>(engine));
    Task quit_timer;
    if (quit_after_ms > 0)
        quit_timer = app.timer(std::chrono::milliseconds(quit_after_ms), [](App& a) { a.quit(); });
    platform.run(app);
    return 0;
}
