#include "foundation/conflict_output/choice.h"
#include "foundation/conflict_output/conflict_output.h"
#include "foundation/conflict_session/marker_parse.h"

#include <gtest/gtest.h>

using namespace foundation::conflict_session;
using namespace foundation::conflict_output;

namespace {

std::vector<std::string> kinds_and_texts(std::string_view text)
{
    std::vector<std::string> out;
    for (auto const& segment : parse_conflict_marker_ranges(text)) {
        if (auto const* plain = std::get_if<ParsedTextRange>(&segment)) {
            out.push_back("T[" + std::string(plain->range.of(text)) + "]");
        } else {
            auto const& c = std::get<ParsedConflictRanges>(segment);
            std::string entry = "C[" + std::string(c.ours.of(text)) + "|";
            if (c.base)
                entry += "base:" + std::string(c.base->of(text)) + "|";
            entry += std::string(c.theirs.of(text)) + "]";
            out.push_back(entry);
        }
    }
    return out;
}

}

TEST(MarkerParse, Segments)
{
    struct Case {
        char const* text;
        std::vector<std::string> expected;
    };
    Case const cases[] = {
        { "", {} },
        { "plain\n", { "T[plain\n]" } },
        { "<<<<<<< a\nx\n=======\ny\n>>>>>>> b\n", { "C[x\n|y\n]" } },
        { "p\n<<<<<<< a\nx\n||||||| base\nb\n||||||| more\n=======\ny\n>>>>>>> b\nq\n",
            { "T[p\n]", "C[x\n|base:b\n||||||| more\n|y\n]", "T[q\n]" } },
        { "=======\n>>>>>>>\n", { "T[=======\n>>>>>>>\n]" } },
        { "a\n<<<<<<< open\nx\n=======\n", { "T[a\n]", "T[<<<<<<< open\nx\n=======\n]" } },
        { "<<<<<<\nx\n", { "T[<<<<<<\nx\n]" } },
        { "<<<<<<<<\nx\n========\ny\n>>>>>>>>", { "C[x\n|y\n]" } },
        { "<<<<<<< a\r\nx\r\n=======\r\ny\r\n>>>>>>> b\r\n", { "C[x\r\n|y\r\n]" } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(kinds_and_texts(c.text), c.expected);
    }
}

TEST(MarkerParse, BlockCoversTheMarkerLines)
{
    std::string_view text = "<<<<<<< a\nx\n=======\ny\n>>>>>>> b\n";
    auto segments = parse_conflict_marker_ranges(text);
    ASSERT_EQ(segments.size(), 1u);
    auto const& c = std::get<ParsedConflictRanges>(segments[0]);
    EXPECT_EQ(c.block, (ByteRange { 0, text.size() }));
    EXPECT_FALSE(c.base);
}

TEST(MarkerParse, ReconstructSides)
{
    auto [ours, theirs] = reconstruct_conflict_marker_sides("a\n<<<<<<< o\nx\n||||||| b\nz\n=======\ny\n>>>>>>> t\nb\n");
    EXPECT_EQ(ours, "a\nx\nb\n");
    EXPECT_EQ(theirs, "a\ny\nb\n");
    auto [same_ours, same_theirs] = reconstruct_conflict_marker_sides("no markers\n");
    EXPECT_EQ(same_ours, "no markers\n");
    EXPECT_EQ(same_theirs, "no markers\n");
}

TEST(ConflictOutput, WholeTextConflict)
{
    EXPECT_EQ(render_unresolved_marker_block({ "a\nb", "c\n", std::string_view("base\n") }, { "ours", "theirs", "base" }),
        "<<<<<<< ours\na\nb\n||||||| base\nbase\n=======\nc\n>>>>>>> theirs\n");
    EXPECT_EQ(render_unresolved_marker_block({ "", "c\r\n", std::nullopt }, { "", "theirs", "" }),
        "<<<<<<< \r\n=======\r\nc\r\n>>>>>>> theirs\r\n");
}

TEST(ConflictOutput, ToggleChoice)
{
    ConflictOutputChoice choice;
    choice.toggle(ConflictOutputSource::Ours);
    choice.toggle(ConflictOutputSource::Theirs);
    EXPECT_EQ(choice.count, 2);
    EXPECT_EQ(choice.slots[0], ConflictOutputSource::Ours);
    choice.toggle(ConflictOutputSource::Ours);
    EXPECT_EQ(choice.count, 1);
    EXPECT_EQ(choice.slots[0], ConflictOutputSource::Theirs);
    EXPECT_FALSE(choice.slots[1]);
    choice.toggle(ConflictOutputSource::Base);
    choice.toggle(ConflictOutputSource::Ours);
    ConflictOutputChoice full = choice;
    choice.toggle(ConflictOutputSource::Ours);
    EXPECT_EQ(choice.count, 2);
    full.toggle(ConflictOutputSource::Base);
    EXPECT_EQ(full.slots[1], ConflictOutputSource::Ours);
}
