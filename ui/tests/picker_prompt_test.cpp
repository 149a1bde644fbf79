#include "ui/view/components/picker_prompt.h"
#include "ui/view/components/repository_badge.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

PickerPromptItem item(std::string label, std::optional<std::string> section = std::nullopt, std::string secondary = {})
{
    auto built = PickerPromptItem::from_parts({ { .text = label, .searchable = true } });
    if (!secondary.empty())
        built = std::move(built).secondary_parts({ { .text = secondary, .searchable = true } });
    if (section)
        built.section = foundation::SharedString(*section);
    return built;
}

std::vector<std::string> labels(std::vector<PickerPromptItem> const& items, PickerPromptLayout const& layout)
{
    std::vector<std::string> out;
    for (size_t row : layout.rows)
        out.emplace_back(items[row].label.view());
    return out;
}

}

TEST(RepositoryBadge, InitialsOfNames)
{
    struct Case {
        char const* name;
        char const* initials;
    };
    Case const cases[] = { { "my-repo", "MR" }, { "MyRepo", "MR" }, { "my_cool_repo", "MC" }, { "repo", "RE" }, { "repo2", "RE" },
        { "2fa-tool", "2T" }, { "x", "X" }, { "---", "?" }, { "", "?" }, { "ßeta", "SS" }, { "élan-vital", "ÉV" }, { "日本語", "日本" } };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(repository_badge::repository_initials(c.name), c.initials);
    }
}

TEST(PickerPrompt, PartsMakeTheLabelAndTheSearchText)
{
    auto built = PickerPromptItem::from_parts({ { .text = "main", .searchable = true }, { .text = " · ", .muted = true },
                                                  { .text = "origin", .searchable = true } })
                     .secondary_parts({ { .text = "last commit", .searchable = true } });
    EXPECT_EQ(built.label.view(), "main · origin");
    EXPECT_EQ(built.search_text.view(), "mainoriginlast commit");
    EXPECT_EQ(built.parts[2].search_range, (PickerRange { 4, 10 }));
    EXPECT_FALSE(built.parts[1].search_range);
    EXPECT_EQ(built.secondary[0].search_range, (PickerRange { 10, 21 }));
}

TEST(PickerPrompt, QueriesFilterAndOrderWithinSections)
{
    std::vector<PickerPromptItem> items = { item("feature/login", "Local"), item("main", "Local"), item("xaby", "Local"),
        item("AB-test", "Local"), item("origin/main", "Remote"), item("é-branch", "Remote") };
    // An empty query keeps the order and marks nothing.
    auto all = picker_prompt_layout_with_collapsed(items, "", {});
    EXPECT_EQ(labels(items, all), (std::vector<std::string> { "feature/login", "main", "xaby", "AB-test", "origin/main", "é-branch" }));
    EXPECT_TRUE(std::all_of(all.match_ranges.begin(), all.match_ranges.end(), [](auto const& r) { return !r; }));
    ASSERT_EQ(all.sections.size(), 2u);
    EXPECT_TRUE(all.sections[0].first);
    EXPECT_EQ(all.sections[1].start_row, 4u);
    EXPECT_EQ(all.row_positions, (std::vector<size_t> { 1, 2, 3, 4, 6, 7 }));

    // ASCII case folds; by section, then position of the match, then label length.
    auto ab = picker_prompt_layout_with_collapsed(items, "ab", {});
    EXPECT_EQ(labels(items, ab), (std::vector<std::string> { "AB-test", "xaby" }));
    EXPECT_EQ(ab.match_ranges[1], (PickerRange { 1, 3 }));
    auto main = picker_prompt_layout_with_collapsed(items, "MAIN", {});
    EXPECT_EQ(labels(items, main), (std::vector<std::string> { "main", "origin/main" }));
    // No folding outside ASCII.
    EXPECT_TRUE(picker_prompt_layout_with_collapsed(items, "É", {}).rows.empty());
    EXPECT_EQ(picker_prompt_layout_with_collapsed(items, "é", {}).rows.size(), 1u);
    // The search text, not the label, must hold the query.
    EXPECT_TRUE(picker_prompt_layout_with_collapsed({ PickerPromptItem::from_parts({ { .text = "a much longer label" } }) }, "a", {}).rows.empty());
}

TEST(PickerPrompt, SectionsRepeatAndCollapse)
{
    std::vector<PickerPromptItem> items = { item("one", "A"), item("two"), item("three", "A"), item("four", "A") };
    auto layout = picker_prompt_layout_with_collapsed(items, "", {});
    EXPECT_EQ(layout.sections.size(), 2u);
    auto collapsed = picker_prompt_layout_with_collapsed(items, "", { "A" });
    EXPECT_EQ(labels(items, collapsed), (std::vector<std::string> { "two" }));
    ASSERT_EQ(collapsed.sections.size(), 2u);
    EXPECT_TRUE(collapsed.sections[0].first);
    EXPECT_FALSE(collapsed.sections[1].first);
    EXPECT_EQ(collapsed.sections[1].hidden_rows, 2u);
}

TEST(PickerPrompt, GeometryAndVisibleWindow)
{
    std::vector<PickerPromptItem> none;
    auto empty = PickerPromptGeometry::new_(none, {}, 100, 1.0f);
    EXPECT_EQ(empty.total_height, 0);
    EXPECT_EQ(empty.window(0, 300), (PickerPromptWindow {}));

    std::vector<PickerPromptItem> items = { item("a", "S"), item("b", "S", "second line"), item("c", "T") };
    auto layout = picker_prompt_layout_with_collapsed(items, "", {});
    auto g = PickerPromptGeometry::new_(items, layout, 100, 1.0f);
    EXPECT_EQ(g.row_heights, (std::vector<float> { 31, 50, 31 }));
    EXPECT_EQ(g.headers_before, (std::vector<float> { 30, 0, 35 }));
    EXPECT_EQ(g.row_tops, (std::vector<float> { 30, 61, 146 }));
    EXPECT_EQ(g.total_height, 177);
    EXPECT_FLOAT_EQ(PickerPromptGeometry::new_(items, layout, 80, 0.8f).row_heights[0], 24.4f);
    EXPECT_EQ(PickerPromptGeometry::new_(items, layout, 200, 2.0f).row_heights[0], 61);

    // A long list builds the rows in view and four beyond each edge.
    std::vector<PickerPromptItem> many;
    for (int i = 0; i < 100; ++i)
        many.push_back(item("row " + std::to_string(i)));
    auto long_layout = picker_prompt_layout_with_collapsed(many, "", {});
    auto lg = PickerPromptGeometry::new_(many, long_layout, 100, 1.0f);
    EXPECT_EQ(lg.window(0, 3100).end, 100u); // shorter than two viewports: every row
    auto w = lg.window(31 * 50 + 4, 310);
    EXPECT_EQ(w.start, 46u);
    EXPECT_EQ(w.end, 64u);
    EXPECT_EQ(w.top_spacer, 46 * 31);
    EXPECT_EQ(w.bottom_spacer, (100 - 64) * 31);
    auto end = lg.window(100 * 31, 310);
    EXPECT_EQ(end.end, 100u);
    EXPECT_EQ(end.bottom_spacer, 0);
}
