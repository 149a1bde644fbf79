#include "foundation/util/path_utils.h"

#include <gtest/gtest.h>

using foundation::path_utils::compare_components;
using foundation::path_utils::same_components;

TEST(PathComponents, SpellingsOfOnePathAreEqualAndOrderGoesByComponent)
{
    struct Case {
        char const* a;
        char const* b;
        std::strong_ordering order;
    };
    Case cases[] = {
        { "src/a.rs", "src//a.rs", std::strong_ordering::equal },
        { "src/a.rs", "src/./a.rs", std::strong_ordering::equal },
        { "src/a.rs", "src/a.rs/", std::strong_ordering::equal },
        { "a/b", "a/b/c", std::strong_ordering::less },
        { "a/b/c", "a-b", std::strong_ordering::less },
        { "/z", "a", std::strong_ordering::less },
        { "b", "a", std::strong_ordering::greater },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(compare_components(c.a, c.b), c.order);
        EXPECT_EQ(same_components(c.a, c.b), c.order == 0);
    }
}
