#include "foundation/diff/headers.h"
#include "foundation/diff/quoting.h"
#include "foundation/domain/diff.h"
#include "test-support/test_repo.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace foundation;

namespace {

DiffTarget any_target()
{
    return DiffTarget { DiffTarget::WorkingTree { "a.txt", DiffArea::Unstaged } };
}

struct Line {
    DiffLineKind kind;
    std::string text;
    bool operator==(Line const&) const = default;
};

std::vector<Line> parse(std::string text)
{
    std::vector<Line> out;
    for (auto const& line : Diff::from_unified_owned(any_target(), std::move(text)).lines)
        out.push_back({ line.kind, std::string(line.text.as_ref()) });
    return out;
}

std::string describe(std::vector<Line> const& lines)
{
    std::string out;
    for (auto const& line : lines)
        out += std::string(debug_name(line.kind)) + ":" + line.text + "|";
    return out;
}

constexpr auto H = DiffLineKind::Header;
constexpr auto K = DiffLineKind::Hunk;
constexpr auto A = DiffLineKind::Add;
constexpr auto R = DiffLineKind::Remove;
constexpr auto C = DiffLineKind::Context;

}

TEST(UnifiedDiff, SplitsLines)
{
    struct Case {
        char const* name;
        std::string text;
        std::vector<Line> lines;
    };
    Case const cases[] = {
        { "empty text", "", {} },
        { "one line", "x\n", { { C, "x" } } },
        { "empty line between", "x\n\ny", { { C, "x" }, { C, "" }, { C, "y" } } },
        { "single line feed", "\n", { { C, "" } } },
        { "empty first line", "\nx\n", { { C, "" }, { C, "x" } } },
        { "carriage return before line feed", "+a\r\n-b\r\n", { { A, "+a" }, { R, "-b" } } },
        { "lone carriage return line", "\r\nx", { { C, "" }, { C, "x" } } },
        { "carriage return at the end stays", "x\r", { { C, "x\r" } } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto lines = parse(c.text);
        EXPECT_EQ(lines, c.lines) << describe(lines);
    }
}

TEST(UnifiedDiff, ClassifiesLines)
{
    struct Case {
        char const* text;
        DiffLineKind kind;
    };
    Case const cases[] = {
        { "+++ b/src/a.txt", H },
        { "+++", A },
        { "++x", A },
        { "+", A },
        { "--- a/src/a.txt", H },
        { "---", R },
        { "--x", R },
        { "@@ -1 +1 @@ fn", K },
        { "@@", K },
        { "@", C },
        { "@x", C },
        { "diff --git a/x b/x", H },
        { "index 83db48f..bf269f4 100644", H },
        { "old mode 100644", H },
        { "new mode 100755", H },
        { "new file mode 100644", H },
        { "deleted file mode 100644", H },
        { "similarity index 90%", H },
        { "rename from a.txt", H },
        { "rename to b.txt", H },
        { "Binary files a/x.png and b/x.png differ", H },
        { "copy from a.txt", C },
        { "copy to b.txt", C },
        { "dissimilarity index 80%", C },
        { "\\ No newline at end of file", C },
        { " context", C },
        { "index", C },
        { "diff", C },
        { "anything else", C },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        auto lines = parse(c.text);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].kind, c.kind);
        EXPECT_EQ(lines[0].text, c.text);
    }
}

TEST(UnifiedDiff, LinesShareOneStorage)
{
    auto diff = Diff::from_unified_owned(any_target(), "diff --git a/x b/x\n@@ -1 +1 @@\n-a\n+b\n");
    ASSERT_EQ(diff.lines.size(), 4u);
    for (auto const& line : diff.lines)
        EXPECT_EQ(line.text.storage, diff.lines[0].text.storage);
    EXPECT_EQ(diff.lines[3].text.start, 34u);
    Diff copy = diff;
    EXPECT_EQ(copy.lines[0].text.storage, diff.lines[0].text.storage);
}

TEST(UnifiedDiff, ModeChange)
{
    auto lines_of = [](std::string text) { return Diff::from_unified_owned(any_target(), std::move(text)).lines; };
    auto both = lines_of("diff --git a/x b/x\nold mode 100644\nnew mode 100755  \n");
    EXPECT_EQ(Diff::mode_change(both), (std::pair<std::string, std::string> { "100644", "100755" }));

    EXPECT_FALSE(Diff::mode_change(lines_of("diff --git a/x b/x\nnew mode 100755\n")));
    // Only the leading header lines count.
    EXPECT_FALSE(Diff::mode_change(lines_of("diff --git a/x b/x\nold mode 100644\n@@ -1 +1 @@\nnew mode 100755\n")));
    EXPECT_FALSE(Diff::mode_change(lines_of(" context\nold mode 100644\nnew mode 100755\n")));
    // A later line replaces an earlier one.
    auto twice = lines_of("old mode 100644\nold mode 100600\nnew mode 100755\n");
    EXPECT_EQ(Diff::mode_change(twice), (std::pair<std::string, std::string> { "100600", "100755" }));
}

TEST(DiffQuoting, SplitQuoted)
{
    using Split = std::optional<std::pair<std::string, std::string_view>>;
    struct Case {
        char const* name;
        std::string_view text;
        Split result;
    };
    Case const cases[] = {
        { "tab escape", "\"a\\tb\"", Split { { "a\tb", "" } } },
        { "octal utf-8 pair", "\"caf\\303\\251\" rest", Split { { "caf\xc3\xa9", " rest" } } },
        { "octal above a byte", "\"\\777\"", Split { { "?", "" } } },
        { "short octal", "\"\\1x\"", Split { { "\x01x", "" } } },
        { "escaped quote and backslash", "\"a\\\"b\\\\c\"", Split { { "a\"b\\c", "" } } },
        { "other escape stands for itself", "\"\\q\"", Split { { "q", "" } } },
        { "invalid utf-8 replaced", "\"\\377x\"", Split { { "\xef\xbf\xbdx", "" } } },
        { "no closing quote", "\"abc", std::nullopt },
        { "trailing backslash", "\"abc\\", std::nullopt },
        { "quote alone", "\"", std::nullopt },
        { "empty", "", std::nullopt },
        { "not quoted", "abc", std::nullopt },
        { "empty name", "\"\"", Split { { "", "" } } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(diff::quoting::split_quoted(c.text), c.result);
    }
}

TEST(DiffQuoting, Unquote)
{
    EXPECT_EQ(diff::quoting::unquote("\"a\\tb\""), "a\tb");
    EXPECT_EQ(diff::quoting::unquote("plain name"), "plain name");
    EXPECT_EQ(diff::quoting::unquote("\"a\" b"), "\"a\" b");
    EXPECT_EQ(diff::quoting::unquote("\"unterminated"), "\"unterminated");
}

TEST(DiffHeaders, HeaderLinePath)
{
    EXPECT_EQ(diff::headers::header_line_path("/dev/null"), std::nullopt);
    EXPECT_EQ(diff::headers::header_line_path("/dev/null\t"), std::nullopt);
    EXPECT_EQ(diff::headers::header_line_path("b/my file.txt\t"), "my file.txt");
    EXPECT_EQ(diff::headers::header_line_path("\"a/caf\\303\\251.txt\""), "caf\xc3\xa9.txt");
    EXPECT_EQ(diff::headers::header_line_path("src/x"), "src/x");
    EXPECT_EQ(diff::headers::header_line_path("a"), "a");
}

TEST(DiffHeaders, Agreed)
{
    EXPECT_EQ(diff::headers::agreed("a/src/x", "b/src/x"), "src/x");
    EXPECT_EQ(diff::headers::agreed("a/x", "b/y"), std::nullopt);
    EXPECT_EQ(diff::headers::agreed("x", "x"), "x");
}

namespace {

// The file sections of a parsed diff as git printed them, with the old and new
// path read back from the header lines.
struct Section {
    std::optional<std::string> old_path;
    std::optional<std::string> new_path;
    std::vector<DiffLine> lines;
};

std::vector<Section> sections_of(Diff const& diff)
{
    std::vector<Section> sections;
    for (auto const& line : diff.lines) {
        auto text = line.text.as_ref();
        if (line.kind == DiffLineKind::Header && text.starts_with("diff "))
            sections.emplace_back();
        if (sections.empty())
            continue;
        auto& section = sections.back();
        section.lines.push_back(line);
        if (line.kind == DiffLineKind::Header && text.starts_with("--- "))
            section.old_path = diff::headers::header_line_path(text.substr(4));
        if (line.kind == DiffLineKind::Header && text.starts_with("+++ "))
            section.new_path = diff::headers::header_line_path(text.substr(4));
    }
    return sections;
}

bool has_line(Section const& section, DiffLineKind kind, std::string_view prefix)
{
    for (auto const& line : section.lines) {
        if (line.kind == kind && line.text.as_ref().starts_with(prefix))
            return true;
    }
    return false;
}

}

TEST(UnifiedDiff, ParsesRealGitOutput)
{
    auto repo = test_support::TestRepo::init();
    repo.write("moved.txt", "one\ntwo\nthree\nfour\nfive\nsix\n");
    repo.write("tool.sh", "echo hi\n");
    repo.write("image.bin", std::string("\x00\x01\x02\xff", 4));
    repo.write("tail.txt", "start\n");
    repo.commit("base");

    repo.git({ "mv", "moved.txt", "renamed.txt" });
    repo.write("renamed.txt", "one\ntwo\nthree\nfour\nfive\nsix changed\n");
    std::filesystem::permissions(repo / "tool.sh", std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
    repo.write("image.bin", std::string("\x00\x01\x03\xff", 4));
    repo.write("tail.txt", "start\nno newline");
    repo.write("with space.txt", "spaced\n");
    repo.write("tab\there.txt", "tabbed\n");
    repo.write("bad\xff.txt", "latin\n");
    repo.git({ "add", "-A" });

    auto text = repo.git({ "diff", "--cached", "-M", "--no-color" });
    auto diff = Diff::from_unified_owned(DiffTarget { DiffTarget::CommitRange { CommitId(repo.head()), std::nullopt, std::nullopt } }, text);

    // Joined back together, the lines are the text git printed.
    std::string joined;
    for (auto const& line : diff.lines)
        joined += std::string(line.text.as_ref()) + "\n";
    EXPECT_EQ(joined, text);

    auto sections = sections_of(diff);
    auto find = [&](std::optional<std::string> const& path) -> Section const* {
        for (auto const& section : sections) {
            if (section.new_path == path || (!section.new_path && section.old_path == path))
                return &section;
        }
        return nullptr;
    };
    auto mode_section = [&](std::string_view name) -> Section const* {
        for (auto const& section : sections) {
            if (section.lines[0].text.as_ref() == fmt::format("diff --git a/{0} b/{0}", name))
                return &section;
        }
        return nullptr;
    };

    auto const* renamed = find("renamed.txt");
    ASSERT_NE(renamed, nullptr) << text;
    EXPECT_EQ(renamed->old_path, "moved.txt");
    EXPECT_TRUE(has_line(*renamed, DiffLineKind::Header, "rename from moved.txt"));
    EXPECT_TRUE(has_line(*renamed, DiffLineKind::Header, "similarity index "));
    EXPECT_TRUE(has_line(*renamed, DiffLineKind::Remove, "-six"));
    EXPECT_TRUE(has_line(*renamed, DiffLineKind::Add, "+six changed"));
    EXPECT_TRUE(has_line(*renamed, DiffLineKind::Hunk, "@@ "));

    auto const* tool = mode_section("tool.sh");
    ASSERT_NE(tool, nullptr) << text;
    EXPECT_EQ(Diff::mode_change(tool->lines), (std::pair<std::string, std::string> { "100644", "100755" }));

    auto const* image = mode_section("image.bin");
    ASSERT_NE(image, nullptr) << text;
    EXPECT_TRUE(has_line(*image, DiffLineKind::Header, "Binary files a/image.bin and b/image.bin differ"));

    auto const* tail = find("tail.txt");
    ASSERT_NE(tail, nullptr) << text;
    EXPECT_TRUE(has_line(*tail, DiffLineKind::Context, "\\ No newline at end of file"));
    EXPECT_TRUE(has_line(*tail, DiffLineKind::Add, "+no newline"));

    auto const* spaced = find("with space.txt");
    ASSERT_NE(spaced, nullptr) << text;
    EXPECT_EQ(spaced->old_path, std::nullopt);
    EXPECT_TRUE(has_line(*spaced, DiffLineKind::Header, "new file mode 100644"));

    // git quotes a name with a tab; the header decodes back to it.
    EXPECT_NE(find("tab\there.txt"), nullptr) << text;
    // A name that is not UTF-8 is quoted in octal and decodes with a replacement character.
    EXPECT_NE(find("bad\xef\xbf\xbd.txt"), nullptr) << text;
}
