#include "ui/view/components/context_menu.h"

#include "toolkit/testing/function_view.h"
#include "toolkit/testing/headless_platform.h"

#include <gtest/gtest.h>

using namespace ui;
using namespace toolkit;

namespace {

std::string icon_of(std::string_view hint, std::string_view label)
{
    auto path = context_menu_icon_path(hint, label);
    return path ? *path : "none";
}

}

TEST(ContextMenuIcons, HintsAndLabelWordsChooseTheIcon)
{
    struct Case {
        char const* hint;
        char const* label;
        char const* icon;
    };
    Case const cases[] = {
        { " link ", "Anything", "icons/link.svg" },
        { "unlink", "Anything", "icons/unlink.svg" },
        { "icons/trash.svg", "Push to origin", "icons/trash.svg" },
        { "not-an-icon", "Copy SHA", "icons/copy.svg" },
        { "", "Pull from origin", "icons/arrow_down.svg" },
        { "", "Push Tag v1", "icons/arrow_up.svg" },
        { "", "Delete Tag v1", "icons/trash.svg" },
        { "", "Drop stash", "icons/trash.svg" },
        { "", "Open in editor", "icons/open_external.svg" },
        { "", "Open file location", "icons/folder.svg" },
        { "", "Unstage file", "icons/minus.svg" },
        { "", "stage file", "none" },
        { "", "Squash into parent", "icons/arrow_right.svg" },
        { "", "Resolve manually", "icons/pencil.svg" },
        { "", "Reset to here", "icons/refresh.svg" },
        { "", "Revert commit", "icons/undo.svg" },
        { "", "Cherry-pick", "none" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(icon_of(c.hint, c.label), c.icon);
    }
}

TEST(ContextMenuIcons, LabelWordsChooseTheColour)
{
    auto t = widget_kit::AppTheme::default_dark();
    auto color = [&](char const* label, std::optional<char const*> icon, bool disabled = false) {
        return context_menu_icon_color(t, disabled, label, icon);
    };
    EXPECT_EQ(color("Close", "icons/repo_tab_close.svg"), t.accent.foreground);
    EXPECT_EQ(color("Close others", "icons/repo_tab_close.svg"), t.status.danger.foreground);
    EXPECT_EQ(color("Delete branch", std::nullopt), t.status.danger.foreground);
    EXPECT_EQ(color("Delete branch", "icons/trash.svg", true), t.foreground.secondary);
    EXPECT_EQ(color("Force push", "icons/arrow_up.svg"), t.status.warning.foreground);
    EXPECT_EQ(color("Push", "icons/arrow_up.svg"), t.status.success.foreground);
    EXPECT_EQ(color("Unstage file", "icons/minus.svg"), t.status.warning.foreground);
    EXPECT_EQ(color("Stage file", "icons/plus.svg"), t.status.success.foreground);
    EXPECT_EQ(color("Copy SHA", "icons/copy.svg"), t.accent.foreground);
}

TEST(ContextMenuEntries, RowsAtScale)
{
    HeadlessPlatform platform;
    App app { platform };
    auto theme = widget_kit::AppTheme::default_dark();
    ContextMenuEntrySpec deleting;
    deleting.label.text = "Delete branch";
    deleting.id = "delete";
    deleting.shortcut = "Ctrl+D";
    deleting.icon.value = ContextMenuIconSlot::Icon { "" };
    deleting.key_caps = true;
    ContextMenuEntrySpec renaming;
    renaming.label.text = "Rename";
    renaming.label.max_lines = 0;
    renaming.id = "rename";
    renaming.icon.value = ContextMenuIconSlot::Blank {};
    auto tw = open_test_window(app, { 500, 400 }, [&](Window&, Context<FunctionView>& cx) {
        auto content = div().flex_col()
                           .child(context_menu_entry(deleting, theme, 100, cx.entity_id()))
                           .child(context_menu_entry(renaming, theme, 150, cx.entity_id()));
        return into_any(div().w(px(300)).child(context_menu(theme, into_any(std::move(content)))));
    });
    auto deleted = tw.bounds_of(ElementId("delete"));
    ASSERT_TRUE(deleted);
    EXPECT_EQ(deleted->size.width, 300);
    EXPECT_GE(deleted->size.height, 30);
    EXPECT_GE(tw.bounds_of(ElementId("rename"))->size.height, 45);
    std::vector<std::string> texts;
    for (auto const& t : tw.window().scene().texts())
        texts.push_back(t.text);
    EXPECT_EQ(texts, (std::vector<std::string> { "Delete branch", "Ctrl", "D", "Rename" }));
}
