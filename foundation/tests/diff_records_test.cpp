#include "foundation/domain/diff.h"
#include "foundation/services/repo_data.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

using namespace foundation;

namespace {
SharedLineText line_over(std::string text, uint32_t start, uint32_t len)
{
    auto storage = std::make_shared<SharedLineTextStorage const>(SharedLineTextStorage { std::move(text) });
    return SharedLineText { storage, start, len };
}
}

TEST(SharedLineText, Slice)
{
    auto line = line_over("xx0123456789yy", 2, 10);
    ASSERT_EQ(line.as_ref(), "0123456789");

    auto middle = line.slice(2, 5);
    ASSERT_TRUE(middle);
    EXPECT_EQ(middle->start, 4u);
    EXPECT_EQ(middle->len, 3u);
    EXPECT_EQ(middle->as_ref(), "234");
    EXPECT_EQ(middle->storage, line.storage);

    EXPECT_FALSE(line.slice(5, 2));
    EXPECT_FALSE(line.slice(0, 11));
    auto end = line.slice(10, 10);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->len, 0u);
    EXPECT_EQ(end->as_ref(), "");
}

TEST(SharedLineText, SliceRefusesOffsetsBeyond32Bits)
{
    auto line = line_over("abc", 4294967290u, 10);
    EXPECT_FALSE(line.slice(8, 9));
    // A record pointing outside its storage reads as empty rather than past the buffer.
    EXPECT_EQ(line.as_ref(), "");
}

TEST(DiffTarget, Equality)
{
    using WT = DiffTarget::WorkingTree;
    using C = DiffTarget::Commit;
    using CR = DiffTarget::CommitRange;
    CommitId a("aaaa"), b("bbbb");
    struct Case {
        char const* name;
        DiffTarget left, right;
        bool equal;
    };
    Case const cases[] = {
        { "doubled separator", { WT { "src//x.txt", DiffArea::Staged } }, { WT { "src/x.txt", DiffArea::Staged } }, true },
        { "interior dot", { WT { "src/./x.txt", DiffArea::Staged } }, { WT { "src/x.txt", DiffArea::Staged } }, true },
        { "other area", { WT { "src/x.txt", DiffArea::Staged } }, { WT { "src/x.txt", DiffArea::Unstaged } }, false },
        { "path against none", { C { a, std::nullopt } }, { C { a, "x.txt" } }, false },
        { "same commit", { C { a, "x.txt" } }, { C { CommitId("aaaa"), "x.txt" } }, true },
        { "absent second commit", { CR { a, std::nullopt, std::nullopt } }, { CR { a, b, std::nullopt } }, false },
        { "other variant", { C { a, std::nullopt } }, { CR { a, std::nullopt, std::nullopt } }, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.left == c.right, c.equal);
    }
}

TEST(BlameSource, Equality)
{
    BlameSource head { BlameSource::Revision { std::nullopt } };
    EXPECT_EQ(head, (BlameSource { BlameSource::Revision { std::nullopt } }));
    EXPECT_NE(head, (BlameSource { BlameSource::Revision { "HEAD" } }));
    EXPECT_NE((BlameSource { BlameSource::WorkingTree { DiffArea::Staged } }),
        (BlameSource { BlameSource::WorkingTree { DiffArea::Unstaged } }));
}

TEST(BlameLine, ListsCompareFieldByField)
{
    BlameLine line { "c1", "Ada", 10, "Subject", std::nullopt, "text", true, std::filesystem::path("old//a.txt"), SharedString("c0") };
    BlameLine same = line;
    same.source_path = "old/a.txt";
    std::vector<BlameLine> left { line }, right { same };
    EXPECT_EQ(left, right);
    same.body = SharedString("");
    right = { same };
    EXPECT_NE(left, right);
    EXPECT_NE(left, (std::vector<BlameLine> { line, line }));
}

TEST(DiffRecords, DiagnosticForms)
{
    DiffTarget target { DiffTarget::WorkingTree { "a.txt", DiffArea::Unstaged } };
    EXPECT_EQ(target.debug_text(), "WorkingTree { path: \"a.txt\", area: Unstaged }");
    auto diff = Diff::from_unified_owned(target, "+x\n");
    EXPECT_EQ(diff.debug_text(),
        "Diff { target: WorkingTree { path: \"a.txt\", area: Unstaged }, lines: [DiffLine { kind: Add, text: "
        "SharedLineText { storage: SharedLineTextStorage { text: <3 bytes> }, start: 0, len: 2 } }] }");

    auto source = FileDiffTextSource::with_identity("a.txt", "blob:1234");
    FileDiffText text { "a.txt", source, std::nullopt, SharedString("old\n"), std::nullopt, 7 };
    EXPECT_EQ(text.debug_text(),
        "FileDiffText { path: \"a.txt\", old_source: Some(FileDiffTextSource { path: \"a.txt\", identity: \"blob:1234\" }), "
        "new_source: None, old: Some(\"old\\n\"), new: None, content_signature: 7 }");
    EXPECT_EQ((FileDiffImage { "i.png", std::string("\x89PNG"), std::nullopt }).debug_text(),
        "FileDiffImage { path: \"i.png\", old: Some(<4 bytes>), new: None }");
    EXPECT_EQ((BlameSource { BlameSource::Revision { "v1" } }).debug_text(), "Revision(Some(\"v1\"))");
}
