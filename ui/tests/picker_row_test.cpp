// Picker rows in a headless window (8 px per character at the window's 16 px text).

#include "ui/view/components/picker_row.h"

#include "toolkit/testing/function_view.h"
#include "toolkit/testing/headless_platform.h"

#include <gtest/gtest.h>

using namespace ui;
using namespace toolkit;

namespace {

struct PickerRowTest : ::testing::Test {
    HeadlessPlatform platform;
    App app { platform };
    widget_kit::AppTheme theme = widget_kit::AppTheme::default_dark();
    std::vector<size_t> activated, removed;

    TestWindow draw(std::vector<PickerRow> rows)
    {
        return open_test_window(app, { 500, 400 }, [rows = std::move(rows)](Window&, Context<FunctionView>& cx) {
            auto list = div().w(px(400)).flex_col();
            for (auto const& row : rows)
                list.add_child(row.render(cx.entity_id()));
            return into_any(std::move(list));
        });
    }
    PickerRow row(PickerPromptItem const& item, size_t index)
    {
        PickerRow r;
        r.theme = theme;
        r.item = &item;
        r.index = index;
        r.app = &app;
        r.on_activate = std::make_shared<std::function<void(size_t, Window&, App&)>>([this](size_t i, Window&, App&) { activated.push_back(i); });
        r.on_remove = std::make_shared<std::function<void(size_t, Window&, App&)>>([this](size_t i, Window&, App&) { removed.push_back(i); });
        return r;
    }
    static std::vector<std::string> texts(TestWindow& tw)
    {
        std::vector<std::string> out;
        for (auto const& t : tw.window().scene().texts())
            out.push_back(t.text);
        return out;
    }
};

}

TEST_F(PickerRowTest, InitialsCheckMarksAndRemoveButtons)
{
    auto repo = PickerPromptItem::from_parts({ { .text = "quillmere", .searchable = true } }).repository_initials("quillmere");
    repo.removable = true;
    auto branch = PickerPromptItem::from_parts({ { .text = "main", .searchable = true } });
    auto current_repo = row(repo, 7);
    current_repo.current = true;
    auto current_branch = row(branch, 2);
    current_branch.current = true;
    auto tw = draw({ current_repo, current_branch });
    EXPECT_EQ(texts(tw), (std::vector<std::string> { "QU", "quillmere", "main" }));
    // Only the removable row has the remove button and the row identifier.
    EXPECT_TRUE(tw.bounds_of(ElementId("picker_prompt_row_7")));
    EXPECT_FALSE(tw.bounds_of(ElementId("picker_prompt_row_2")));
    EXPECT_TRUE(tw.click_element(ElementId("picker_prompt_item_remove", 7)));
    EXPECT_EQ(removed, (std::vector<size_t> { 7 }));
    EXPECT_TRUE(activated.empty());
    EXPECT_TRUE(tw.click_element(ElementId("picker_prompt_item", 2)));
    EXPECT_EQ(activated, (std::vector<size_t> { 2 }));
}

TEST(PickerRowParts, AQueryAcrossTwoPartsHighlightsBothAndNeverAnUnsearchablePart)
{
    auto item = PickerPromptItem::from_parts({ { .text = "feature", .searchable = true }, { .text = " · ", .muted = true },
        { .text = "login", .searchable = true } });
    std::vector<PickerPromptItem> items { item };
    auto layout = picker_prompt_layout_with_collapsed(items, "urelog", {});
    ASSERT_EQ(layout.rows.size(), 1u);
    auto match = layout.match_ranges[0];
    EXPECT_EQ(part_match(match, item.parts[0].search_range), (PickerRange { 4, 7 }));
    EXPECT_FALSE(part_match(match, item.parts[1].search_range));
    EXPECT_EQ(part_match(match, item.parts[2].search_range), (PickerRange { 0, 3 }));
    EXPECT_FALSE(part_match(std::nullopt, item.parts[0].search_range));
}
