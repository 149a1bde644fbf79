#include "state/tab_group/tab_group.h"

#include <gtest/gtest.h>

using namespace state::tab_group;

TEST(TabGroup, ColorKeysAreExact)
{
    EXPECT_EQ(color_from_key("grey"), TabGroupColor::Grey);
    EXPECT_EQ(color_from_key("orange"), TabGroupColor::Orange);
    for (auto text : { "Grey", " grey", "gray", "" })
        EXPECT_FALSE(color_from_key(text)) << text;
}

TEST(TabGroup, DisplayLabelFallsBackToTheColourName)
{
    EXPECT_EQ((TabGroup { { 1 }, "  Work \u3000", TabGroupColor::Red, false }).display_label(), "Work");
    EXPECT_EQ((TabGroup { { 1 }, "   ", TabGroupColor::Pink, false }).display_label(), "Pink");
    EXPECT_EQ((TabGroup { { 1 }, "", TabGroupColor::Pink, false }).display_label(), "Pink");
    EXPECT_EQ((TabGroup { { 1 }, "x", TabGroupColor::Pink, false }).display_label(), "x");
}

TEST(TabGroup, NextUnusedColor)
{
    auto group = [](TabGroupColor color) { return TabGroup { { 1 }, "", color, false }; };
    EXPECT_EQ(TabGroups::next_unused_color({}), TabGroupColor::Grey);
    EXPECT_EQ(TabGroups::next_unused_color({ group(TabGroupColor::Grey), group(TabGroupColor::Red) }),
        TabGroupColor::Blue);
    EXPECT_EQ(TabGroups::next_unused_color({ group(TabGroupColor::Grey), group(TabGroupColor::Blue) }),
        TabGroupColor::Red);
    std::vector<TabGroup> all;
    for (auto color : ALL_COLORS)
        all.push_back(group(color));
    all.push_back(group(TabGroupColor::Grey));
    EXPECT_EQ(TabGroups::next_unused_color(all), TabGroupColor::Blue);
}
