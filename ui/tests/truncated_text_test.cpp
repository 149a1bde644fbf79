// The truncated-text element in a headless window: every character advances
// half the font size (the window's 16 px text: 8 px each, 15 to a 120 px row).

#include "ui/view/components/truncated_text.h"

#include "toolkit/element/div.h"
#include "toolkit/element/view.h"
#include "toolkit/testing/function_view.h"
#include "toolkit/testing/headless_platform.h"

#include <gtest/gtest.h>

using namespace ui;
using namespace toolkit;
using namespace std::chrono_literals;
using widget_kit::TruncationMode;

namespace {

struct Rows {
    std::vector<std::string> texts;
    float width = 120;
    TruncationMode mode = TruncationMode::End;
    widget_kit::SharedAlignmentGroup group;
    std::optional<WeakEntity<TooltipHost>> tooltip;
    size_t renders = 0;

    AnyElement render(Window&, Context<Rows>& cx)
    {
        ++renders;
        auto column = div().flex_col().items_start();
        auto group_for_rows = group ? widget_kit::PathTruncationAlignmentGroup::visible_rows(group, texts.size()) : nullptr;
        for (size_t i = 0; i < texts.size(); ++i) {
            auto row = TruncatedText::new_(texts[i]).mode(mode).id(ElementId("row", i));
            if (group_for_rows)
                row = std::move(row).alignment_group(group_for_rows);
            if (tooltip)
                row = std::move(row).tooltip_host(*tooltip).tooltip_when_truncated();
            column.add_child(div().w(px(width)).flex_row().child(std::move(row).flex(TruncatedTextFlex::Fill).render(cx.entity_id())));
        }
        return into_any(div().size_full().child(std::move(column)));
    }
};

struct TruncatedTextTest : ::testing::Test {
    HeadlessPlatform platform;
    App app { platform };
    Entity<Rows> rows = app.new_entity<Rows>([](Context<Rows>&) { return Rows {}; });
    std::optional<TestWindow> tw;

    void open()
    {
        WindowOptions options;
        options.placement = WindowPlacement::centered({ 400, 300 });
        auto handle = app.open_window<Rows>(options, [this](Window&, App&) { return rows; });
        ASSERT_TRUE(handle);
        tw.emplace(app, handle->id);
        tw->draw();
    }
    std::vector<std::string> painted()
    {
        tw->draw();
        std::vector<std::string> out;
        for (auto const& t : tw->window().scene().texts())
            out.push_back(t.text);
        return out;
    }
    template<typename F>
    void change(F&& fn)
    {
        rows.update(app, [&](Rows& r, Context<Rows>& cx) {
            fn(r);
            cx.notify();
        });
    }
};

}

TEST_F(TruncatedTextTest, FitsTheOfferedWidth)
{
    change([](Rows& r) { r.texts = { "short", "a rather longer line of text" }; });
    open();
    EXPECT_EQ(painted(), (std::vector<std::string> { "short", "a rather longe…" }));
    // The element takes the full definite width even when its text is shorter.
    EXPECT_EQ(tw->bounds_of(ElementId("row", 0))->size.width, 120);

    change([](Rows& r) { r.mode = TruncationMode::Middle; });
    EXPECT_EQ(painted(), (std::vector<std::string> { "short", "a rathe…of text" }));
}

TEST_F(TruncatedTextTest, PathEllipsesLineUpAcrossTheRowsOfAGroup)
{
    change([](Rows& r) {
        r.texts = { "src/toolkit/element/div.cpp", "app/some/much/deeper/folder/x.h" };
        r.mode = TruncationMode::Path;
        r.width = 160;
        r.group = widget_kit::PathTruncationAlignmentGroup::create();
    });
    open();
    app.run_until_parked();
    auto texts = painted();
    ASSERT_EQ(texts.size(), 2u);
    // From the second render on both ellipses start at the smaller x of the first.
    auto ellipsis_x = [](std::string const& s) { return s.find("…"); };
    EXPECT_EQ(ellipsis_x(texts[0]), ellipsis_x(texts[1])) << texts[0] << " / " << texts[1];
    EXPECT_TRUE(rows.read(app).group->anchor.has_value());

    // A new width starts over and realigns.
    change([](Rows& r) { r.width = 150; });
    app.run_until_parked();
    texts = painted();
    EXPECT_EQ(ellipsis_x(texts[0]), ellipsis_x(texts[1])) << texts[0] << " / " << texts[1];
}

TEST_F(TruncatedTextTest, HoveringATruncatedLineShowsItsFullText)
{
    auto host = app.new_entity<TooltipHost>([](TooltipHostContext&) { return TooltipHost(widget_kit::AppTheme::default_dark()); });
    change([&](Rows& r) {
        r.texts = { "fits", "a line that does not fit in its row" };
        r.tooltip = host.downgrade();
    });
    open();
    auto row = [&](size_t i) { return tw->bounds_of(ElementId("row", i))->center(); };
    tw->mouse_move(row(0));
    EXPECT_FALSE(host.read(app).hovered_text);
    tw->mouse_move(row(1));
    EXPECT_EQ(host.read(app).hovered_text, foundation::SharedString("a line that does not fit in its row"));
    tw->mouse_move({ 390, 290 });
    EXPECT_FALSE(host.read(app).hovered_text);
}
