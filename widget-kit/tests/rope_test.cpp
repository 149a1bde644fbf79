#include "widget-kit/kit/rope.h"
#include "widget-kit/kit/text_model.h"

#include <gtest/gtest.h>

#include <random>

using namespace widget_kit;

TEST(Rope, SummaryCombinesRowsAcrossChunks)
{
    auto s = TextSummary::of("ab\ncdef\ng");
    EXPECT_EQ(s.lines, 2u);
    EXPECT_EQ(s.first_line_len, 2u);
    EXPECT_EQ(s.last_line_len, 1u);
    EXPECT_EQ(s.longest_row, 1u);
    EXPECT_EQ(s.longest_row_len, 4u);
    // Cutting the same text anywhere gives the same combined summary.
    std::string_view text = "ab\ncdef\ng";
    for (size_t cut = 0; cut <= text.size(); ++cut) {
        SCOPED_TRACE(cut);
        EXPECT_EQ(TextSummary::of(text.substr(0, cut)).then(TextSummary::of(text.substr(cut))), s);
    }
}

TEST(Rope, ChunksAreAtMost512BytesAndNeverSplitACharacter)
{
    EXPECT_EQ(Rope::from_text(std::string(512, 'a')).chunk_count(), 1u);
    auto two = Rope::from_text(std::string(513, 'a'));
    std::vector<size_t> sizes;
    two.for_each_chunk([&](std::string_view c) { sizes.push_back(c.size()); });
    EXPECT_EQ(sizes, (std::vector<size_t> { 257, 256 }));
    // A 600-byte text whose byte 300 lies inside a three-byte character.
    std::string text = std::string(299, 'a') + "€" + std::string(298, 'b');
    ASSERT_EQ(text.size(), 600u);
    sizes.clear();
    Rope::from_text(text).for_each_chunk([&](std::string_view c) { sizes.push_back(c.size()); });
    EXPECT_EQ(sizes.front(), 299u);
}

TEST(Rope, ConvertsOffsetsPointsAndUtf16)
{
    Rope empty;
    EXPECT_EQ(empty.offset_to_point(0), (TextPoint { 0, 0 }));
    EXPECT_EQ(empty.point_to_offset({ 5, 0 }), 0u);
    EXPECT_EQ(empty.offset_to_utf16(0), 0u);

    auto crlf = Rope::from_text("ab\r\ncd");
    EXPECT_EQ(crlf.offset_to_point(4), (TextPoint { 1, 0 }));
    EXPECT_EQ(crlf.offset_to_point(3), (TextPoint { 0, 3 }));
    EXPECT_EQ(crlf.point_to_offset({ 1, 0 }), 4u);

    auto astral = Rope::from_text("a\U0001F600b");
    EXPECT_EQ(astral.offset_to_utf16(5), 3u);
    EXPECT_EQ(astral.offset_from_utf16(2), 5u);
    EXPECT_EQ(astral.offset_from_utf16(1), 1u);
    EXPECT_EQ(astral.offset_from_utf16(99), 6u);

    auto euro = Rope::from_text("a€");
    EXPECT_EQ(euro.text_for_range(1, 3), "€");
    EXPECT_FALSE(euro.is_char_boundary(2));
    EXPECT_TRUE(euro.is_char_boundary(4));
    EXPECT_FALSE(euro.is_char_boundary(5));
}

TEST(Rope, AgreesWithAPlainStringOverManyEdits)
{
    std::mt19937 random(7);
    std::string reference;
    auto model = TextModel::from_large_text("");
    std::string_view alphabet[] = { "a", "b", "\n", "é", "€", "\U0001F600", "\r\n", " " };
    for (int step = 0; step < 2000; ++step) {
        size_t len = reference.size();
        size_t a = random() % (len + 1), b = random() % (len + 1);
        std::string insert;
        for (size_t n = random() % (step % 50 == 0 ? 900 : 6); n > 0; --n)
            insert += alphabet[random() % std::size(alphabet)];
        auto range = model.replace_range({ a, b }, insert);
        // The model moves both ends back to character boundaries.
        auto floor = [&](size_t x) {
            while (x > 0 && x < reference.size() && (uint8_t(reference[x]) & 0xc0) == 0x80)
                --x;
            return x;
        };
        size_t fa = floor(a), fb = floor(b);
        reference.replace(std::min(fa, fb), std::max(fa, fb) - std::min(fa, fb), insert);
        ASSERT_EQ(range.start, std::min(fa, fb));
        ASSERT_EQ(model.len(), reference.size());
    }
    EXPECT_EQ(model.snapshot().as_ref(), reference);
    auto const& rope = model.rope();
    size_t rows = 1;
    for (size_t i = 0; i < reference.size(); ++i) {
        if (reference[i] == '\n') {
            ASSERT_EQ(rope.point_to_offset({ uint32_t(rows), 0 }), i + 1);
            ++rows;
        }
    }
    EXPECT_EQ(size_t(rope.lines()) + 1, rows);
    EXPECT_EQ(model.snapshot().shared_line_starts()->size(), rows);
    rope.for_each_chunk([](std::string_view c) { EXPECT_LE(c.size(), 512u); });
}

TEST(TextModel, ReplaceRangeOrdersClampsAndAligns)
{
    auto digits = TextModel::from_large_text("0123456789");
    auto id = digits.model_id();
    EXPECT_EQ(digits.replace_range({ 5, 2 }, "x"), (ByteRange { 2, 3 }));
    EXPECT_EQ(digits.snapshot().as_ref(), "01x56789");
    EXPECT_EQ(digits.revision(), 2u);
    EXPECT_EQ(digits.replace_range({ 3, 3 }, ""), (ByteRange { 3, 3 }));
    EXPECT_EQ(digits.revision(), 2u);
    EXPECT_EQ(digits.model_id(), id);

    auto euro = TextModel::from_large_text("ab€");
    EXPECT_EQ(euro.replace_range({ 4, 4 }, "x"), (ByteRange { 2, 3 }));
    EXPECT_EQ(euro.snapshot().as_ref(), "abx€");
    EXPECT_NE(TextModel::from_large_text("").model_id(), id);
}

TEST(TextModel, ASnapshotNeverSeesLaterEdits)
{
    auto model = TextModel::from_large_text("one\ntwo");
    auto before = model.snapshot();
    EXPECT_EQ(before.shared_line_starts()->size(), 2u);
    model.replace_range({ 3, 3 }, "\nthree");
    EXPECT_EQ(before.as_ref(), "one\ntwo");
    EXPECT_EQ(before.core().revision, 1u);
    EXPECT_EQ(before.shared_line_starts()->size(), 2u);
    EXPECT_EQ(model.revision(), 2u);
    EXPECT_EQ(model.model_id(), before.core().model_id);
    EXPECT_EQ(model.snapshot().as_ref(), "one\nthree\ntwo");
}

TEST(TextModel, LineStartsSlicesAndLineRanges)
{
    EXPECT_EQ(*TextModel::from_large_text("a\nb").snapshot().shared_line_starts(), (std::vector<size_t> { 0, 2 }));
    EXPECT_EQ(*TextModel::from_large_text("a\n").snapshot().shared_line_starts(), (std::vector<size_t> { 0, 2 }));
    EXPECT_EQ(*TextModel::from_large_text("").snapshot().shared_line_starts(), (std::vector<size_t> { 0 }));

    auto euro = TextModel::from_large_text("a€").snapshot();
    EXPECT_EQ(slice_view(euro.slice(1, 3)), "");
    EXPECT_EQ(slice_view(euro.slice(0, 4)), "a€");

    auto crlf = TextModel::from_large_text("ab\r\ncd").snapshot();
    EXPECT_EQ(crlf.line_range(0), (ByteRange { 0, 3 }));
    EXPECT_EQ(crlf.line_range(1), (ByteRange { 4, 6 }));
    EXPECT_EQ(crlf.line_range(7), (ByteRange { 6, 6 }));
}
