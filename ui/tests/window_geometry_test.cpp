// A new window's size and scale from the saved session.

#include "ui/app/open_window.h"

#include <gtest/gtest.h>

using ui::app::window_geometry;

TEST(WindowGeometry, SessionSizesAndScales)
{
    struct Case {
        std::optional<uint32_t> width, height;
        uint32_t percent;
        toolkit::Size size, minimum;
        float scale;
    };
    Case const cases[] = {
        { {}, {}, 100, { 1100, 720 }, { 820, 560 }, 1 },
        { {}, {}, 150, { 1650, 1080 }, { 1230, 840 }, 1.5f },
        { {}, {}, 300, { 2200, 1440 }, { 1640, 1120 }, 2 },
        { {}, {}, 50, { 880, 576 }, { 656, 448 }, 0.8f },
        { 600, {}, 100, { 820, 720 }, { 820, 560 }, 1 },
        { 2000, 1500, 100, { 2000, 1500 }, { 820, 560 }, 1 },
        // A stored size is not multiplied by the scale.
        { 1300, 900, 150, { 1300, 900 }, { 1230, 840 }, 1.5f },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.percent);
        auto g = window_geometry(c.width, c.height, c.percent);
        EXPECT_FLOAT_EQ(g.size.width, c.size.width);
        EXPECT_FLOAT_EQ(g.size.height, c.size.height);
        EXPECT_FLOAT_EQ(g.minimum.width, c.minimum.width);
        EXPECT_FLOAT_EQ(g.minimum.height, c.minimum.height);
        EXPECT_FLOAT_EQ(g.scale, c.scale);
    }
}
