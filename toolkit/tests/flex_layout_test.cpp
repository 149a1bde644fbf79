#include "toolkit/layout/flex_layout.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace toolkit;

namespace {

struct CaseNode {
    char const* id;
    int parent;
    LayoutStyle style;
    Bounds expected;
};

struct FlexCase {
    char const* name;
    std::vector<CaseNode> nodes;
};

#define FLEX_CASE(name, ...) FlexCase { name, __VA_ARGS__ },
std::vector<FlexCase> const flex_cases = {
#include "flex_cases.inc"
};
#undef FLEX_CASE

// Requests nodes children first, as elements do, and returns each case
// node's layout id.
std::vector<LayoutId> build(LayoutEngine& engine, std::vector<CaseNode> const& nodes)
{
    std::vector<LayoutId> ids(nodes.size());
    std::function<LayoutId(int)> request = [&](int index) {
        std::vector<LayoutId> children;
        for (int i = 0; i < int(nodes.size()); ++i)
            if (nodes[size_t(i)].parent == index)
                children.push_back(request(i));
        ids[size_t(index)] = engine.request_layout(nodes[size_t(index)].style, children);
        return ids[size_t(index)];
    };
    request(0);
    return ids;
}

Point absolute_origin(LayoutEngine const& engine, std::vector<CaseNode> const& nodes, std::vector<LayoutId> const& ids, int index)
{
    Point p;
    for (int i = index; i >= 0; i = nodes[size_t(i)].parent)
        p = p + engine.layout_bounds(ids[size_t(i)]).origin;
    return p;
}

}

TEST(FlexLayout, MatchesBrowserRectangles)
{
    for (auto const& c : flex_cases) {
        SCOPED_TRACE(c.name);
        LayoutEngine engine;
        auto ids = build(engine, c.nodes);
        engine.compute_layout(ids[0], { 800, 600 });
        for (size_t i = 0; i < c.nodes.size(); ++i) {
            SCOPED_TRACE(c.nodes[i].id);
            Point origin = absolute_origin(engine, c.nodes, ids, int(i));
            Size size = engine.layout_bounds(ids[i]).size;
            Bounds const& e = c.nodes[i].expected;
            EXPECT_NEAR(origin.x, e.origin.x, 0.05);
            EXPECT_NEAR(origin.y, e.origin.y, 0.05);
            EXPECT_NEAR(size.width, e.size.width, 0.05);
            EXPECT_NEAR(size.height, e.size.height, 0.05);
        }
    }
}

namespace {

// A leaf that behaves like a run of words: min-content is the longest word.
class WordsMeasure final : public LayoutMeasure {
public:
    Size measure(std::optional<float> known_width, std::optional<float>, AvailableSpace aw, AvailableSpace) override
    {
        float width = known_width.value_or(aw.is_definite() ? aw.value : aw.kind == AvailableSpace::Kind::MinContent ? 0.f : 1e9f);
        // Five words of 40px, separated by 10px.
        int per_line = std::max(1, int((width + 10) / 50));
        per_line = std::min(per_line, 5);
        int lines = (5 + per_line - 1) / per_line;
        float line_width = per_line * 40.f + (per_line - 1) * 10.f;
        return { known_width.value_or(line_width), lines * 20.f };
    }
};

}

TEST(FlexLayout, MeasuredLeafWrapsToItsShareOfTheRow)
{
    LayoutEngine engine;
    WordsMeasure words;
    LayoutStyle leaf;
    leaf.flex_grow = 1;
    leaf.flex_basis = Length::px(0);
    LayoutId text = engine.request_measured_layout(leaf, &words);
    LayoutStyle fixed;
    fixed.size = { Length::px(100), Length::px(10) };
    LayoutId side = engine.request_layout(fixed, {});
    LayoutStyle row;
    row.size.width = Length::px(220);
    row.align_items = AlignItems::Start;
    LayoutId children[] = { text, side };
    LayoutId root = engine.request_layout(row, children);
    engine.compute_layout(root, { 800, 600 });

    // 120px left for the text: two words a line, three lines.
    EXPECT_EQ(engine.layout_bounds(text).size, (Size { 120, 60 }));
    EXPECT_EQ(engine.layout_bounds(root).size, (Size { 220, 60 }));
}

TEST(FlexLayout, AutomaticMinimumKeepsTheLongestWord)
{
    LayoutEngine engine;
    WordsMeasure words;
    LayoutId text = engine.request_measured_layout(LayoutStyle {}, &words);
    LayoutStyle row;
    row.size.width = Length::px(20);
    LayoutId children[] = { text };
    LayoutId root = engine.request_layout(row, children);
    engine.compute_layout(root, { 800, 600 });
    // Shrinking stops at the min-content width: one 40px word a line.
    EXPECT_EQ(engine.layout_bounds(text).size, (Size { 40, 100 }));
}

TEST(FlexLayout, ContentSizeCoversOverflowingChildren)
{
    LayoutEngine engine;
    std::vector<LayoutId> rows;
    LayoutStyle row;
    row.size.height = Length::px(24);
    row.flex_shrink = 0;
    for (int i = 0; i < 100; ++i)
        rows.push_back(engine.request_layout(row, {}));
    LayoutStyle list;
    list.flex_direction = FlexDirection::Column;
    list.size = { Length::px(200), Length::px(100) };
    list.overflow_y = Overflow::Scroll;
    list.padding.bottom = Length::px(6);
    LayoutId root = engine.request_layout(list, rows);
    engine.compute_layout(root, { 800, 600 });
    EXPECT_EQ(engine.layout_bounds(rows.back()).origin.y, 99 * 24.f);
    EXPECT_EQ(engine.content_size(root), (Size { 200, 100 * 24.f + 6 }));
}

TEST(FlexLayout, DisplayNoneTakesNoSpace)
{
    LayoutEngine engine;
    LayoutStyle a;
    a.size = { Length::px(50), Length::px(10) };
    LayoutStyle gone = a;
    gone.display = Display::None;
    LayoutId ia = engine.request_layout(a, {});
    LayoutId ig = engine.request_layout(gone, {});
    LayoutId ib = engine.request_layout(a, {});
    LayoutStyle row;
    row.gap.width = Length::px(10);
    LayoutId children[] = { ia, ig, ib };
    LayoutId root = engine.request_layout(row, children);
    engine.compute_layout(root, { 800, 600 });
    EXPECT_EQ(engine.layout_bounds(ib).origin.x, 60);
    EXPECT_EQ(engine.layout_bounds(ig).size, (Size { 0, 0 }));
}
