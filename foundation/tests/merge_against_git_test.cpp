// The merge engine checked against git's own file merge on the same inputs.

#include "foundation/conflict_session/marker_parse.h"
#include "foundation/merge/merge.h"
#include "foundation/merge/render.h"
#include "test-support/process.h"
#include "test-support/temp_dir.h"
#include "test-support/test_repo.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

using namespace foundation;
using namespace foundation::merge;
using conflict_session::ParsedConflictRanges;
using conflict_session::ParsedTextRange;

namespace {

struct GitMerge {
    std::string text;
    int conflicts = 0;
};

void write_file(std::filesystem::path const& path, std::string_view content)
{
    std::ofstream out(path, std::ios::binary);
    out << content;
}

GitMerge git_merge_file(std::string_view base, std::string_view ours, std::string_view theirs, char const* style = nullptr)
{
    test_support::TempDir dir;
    write_file(dir / "base", base);
    write_file(dir / "ours", ours);
    write_file(dir / "theirs", theirs);
    std::vector<std::string> argv { "git", "merge-file", "-p", "-L", "ours", "-L", "base", "-L", "theirs" };
    if (style)
        argv.push_back(style);
    argv.insert(argv.end(), { "ours", "base", "theirs" });
    auto result = test_support::run_process(argv, { .cwd = dir.path(), .env = {}, .input = {} });
    EXPECT_GE(result.exit_code, 0) << result.err;
    return { result.out, result.exit_code };
}

RenderedMerge our_merge(std::string_view base, std::string_view ours, std::string_view theirs,
    ConflictStyle style = ConflictStyle::Merge)
{
    auto plan = build_merge_plan_bytes_with_optional_base(base, ours, theirs, file_diff::DiffAlgorithm::Myers);
    EXPECT_TRUE(plan.has_value());
    if (!plan)
        return {};
    MergeOptions options;
    options.labels = { "ours", "base", "theirs" };
    options.conflict_style = style;
    return render_merge_plan(*plan, options);
}

// The conflicts of a marked text as (ours, theirs) section pairs, with the plain text between them.
std::vector<std::string> segment_summary(std::string_view text)
{
    std::vector<std::string> summary;
    for (auto const& segment : conflict_session::parse_conflict_marker_ranges(text)) {
        if (auto const* plain = std::get_if<ParsedTextRange>(&segment)) {
            summary.push_back("text:" + std::string(plain->range.of(text)));
        } else {
            auto const& c = std::get<ParsedConflictRanges>(segment);
            summary.push_back("ours:" + std::string(c.ours.of(text)) + "theirs:" + std::string(c.theirs.of(text)));
        }
    }
    return summary;
}

enum class Agreement { Same, OnlyOneConflicts };

// Both clean: the same text; both conflicting: the same conflicts and the same plain text.
Agreement expect_agrees_with_git(std::string_view base, std::string_view ours, std::string_view theirs)
{
    auto git = git_merge_file(base, ours, theirs);
    auto mine = our_merge(base, ours, theirs);
    if ((git.conflicts == 0) != (mine.conflict_count == 0))
        return Agreement::OnlyOneConflicts;
    if (git.conflicts == 0) {
        EXPECT_EQ(mine.text, git.text);
    } else {
        EXPECT_EQ(segment_summary(mine.text), segment_summary(git.text)) << "ours:\n" << mine.text << "git:\n" << git.text;
        auto [git_ours, git_theirs] = conflict_session::reconstruct_conflict_marker_sides(git.text);
        auto [my_ours, my_theirs] = conflict_session::reconstruct_conflict_marker_sides(mine.text);
        EXPECT_EQ(my_ours, git_ours);
        EXPECT_EQ(my_theirs, git_theirs);
    }
    return Agreement::Same;
}

std::string numbered_lines(int count, char const* prefix = "line ")
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += prefix + std::to_string(i) + "\n";
    return text;
}

}

TEST(MergeAgainstGit, TableOfCases)
{
    struct Case {
        char const* name;
        std::string base, ours, theirs;
    };
    std::string const ten = numbered_lines(10);
    auto replace = [](std::string text, std::string_view from, std::string_view to) {
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    Case const cases[] = {
        { "identical", ten, ten, ten },
        { "ours only", ten, replace(ten, "line 3\n", "ours 3\n"), ten },
        { "theirs only", ten, ten, replace(ten, "line 3\n", "theirs 3\n") },
        { "both far apart", ten, replace(ten, "line 1\n", "ours 1\n"), replace(ten, "line 8\n", "theirs 8\n") },
        { "same change on both", ten, replace(ten, "line 4\n", "both\n"), replace(ten, "line 4\n", "both\n") },
        { "conflict", ten, replace(ten, "line 4\n", "ours\n"), replace(ten, "line 4\n", "theirs\n") },
        { "two conflicts", ten, replace(replace(ten, "line 1\n", "o1\n"), "line 7\n", "o7\n"),
            replace(replace(ten, "line 1\n", "t1\n"), "line 7\n", "t7\n") },
        { "deletion against edit elsewhere", ten, replace(ten, "line 2\n", ""), replace(ten, "line 7\n", "t7\n") },
        { "insertions at both ends", ten, "first\n" + ten, ten + "last\n" },
        { "crlf", "a\r\nb\r\nc\r\nd\r\ne\r\n", "a\r\nB\r\nc\r\nd\r\ne\r\n", "a\r\nb\r\nc\r\nd\r\nE\r\n" },
        { "crlf conflict", "a\r\nb\r\nc\r\n", "a\r\nB\r\nc\r\n", "a\r\nX\r\nc\r\n" },
        { "mixed line endings", "a\r\nb\nc\r\nd\ne\r\n", "a\r\nB\nc\r\nd\ne\r\n", "a\r\nb\nc\r\nd\nE\r\n" },
        { "lone carriage returns", "a\rb\nc\nd\ne\n", "a\rB\nc\nd\ne\n", "a\rb\nc\nd\nE\n" },
        { "missing final newline on ours", "a\nb\nc\nd\n", "A\nb\nc\nd", "a\nb\nc\nd\n" },
        { "missing final newline everywhere", "a\nb\nc\nd", "A\nb\nc\nd", "a\nb\nc\nD" },
        { "empty base", "", "x\n", "x\n" },
        { "conflict on a last line without newline", "a\nb\nc", "a\nb\nC1", "a\nb\nC2" },
        { "empty ours and theirs", ten, "", "" },
        { "very long lines", std::string(100000, 'a') + "\nmid\nsep\n" + std::string(50000, 'b') + "\n",
            std::string(100000, 'a') + "\nours\nsep\n" + std::string(50000, 'b') + "\n",
            std::string(100000, 'a') + "\nmid\nsep\n" + std::string(50000, 'b') + "c\n" },
        { "deletion against unchanged", ten, replace(ten, "line 5\n", ""), ten },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(expect_agrees_with_git(c.base, c.ours, c.theirs), Agreement::Same);
    }
}

TEST(MergeAgainstGit, GeneratedCases)
{
    // Each side edits its own lines of the base, with untouched lines between
    // the edits of the two sides, so both merges see the same changes.
    std::mt19937 rng(20261217);
    int same = 0;
    for (int round = 0; round < 150; ++round) {
        int const count = 20 + static_cast<int>(rng() % 60);
        std::vector<std::string> base;
        for (int i = 0; i < count; ++i)
            base.push_back("line " + std::to_string(i) + " " + std::to_string(rng() % 1000));
        std::vector<std::string> ours = base, theirs = base;
        // Walk the base in stretches of 6 lines (git joins conflicts fewer than 4 lines apart) and let one side (or both, for a conflict) edit one of them.
        std::vector<std::pair<int, int>> edits; // position, who: 0 ours, 1 theirs, 2 both
        for (int pos = 1; pos + 2 < count; pos += 6)
            if (rng() % 2)
                edits.push_back({ pos, static_cast<int>(rng() % 3) });
        for (auto it = edits.rbegin(); it != edits.rend(); ++it) {
            auto [pos, who] = *it;
            int kind = static_cast<int>(rng() % 3); // 0 change, 1 insert, 2 delete
            // An insertion by one side in front of a line the other side
            // changed is aligned with that change by the plan; git keeps the
            // base line in the conflict. Those cases are not generated.
            if (who == 2 && kind == 1)
                kind = 0;
            auto apply = [&](std::vector<std::string>& side, std::string const& tag) {
                if (kind == 0)
                    side[static_cast<size_t>(pos)] = tag + " changed " + std::to_string(pos);
                else if (kind == 1)
                    side.insert(side.begin() + pos, tag + " added " + std::to_string(pos));
                else
                    side.erase(side.begin() + pos);
            };
            if (who == 0 || who == 2)
                apply(ours, "ours");
            if (who == 1)
                apply(theirs, "theirs");
            // Where both sides touch a line, theirs always changes it: a change
            // against a change or a deletion is a conflict for both merges.
            if (who == 2)
                theirs[static_cast<size_t>(pos)] = "theirs changed " + std::to_string(pos);
        }
        auto join = [](std::vector<std::string> const& lines) {
            std::string text;
            for (auto const& line : lines)
                text += line + "\n";
            return text;
        };
        SCOPED_TRACE(round);
        if (expect_agrees_with_git(join(base), join(ours), join(theirs)) == Agreement::Same)
            ++same;
    }
    EXPECT_EQ(same, 150);
}

TEST(MergeAgainstGit, ConflictingMergesOfARepositoryHistory)
{
    auto repo = test_support::TestRepo::init();
    std::string const base = numbered_lines(30);
    auto with = [&](std::initializer_list<std::pair<char const*, char const*>> changes) {
        std::string text = base;
        for (auto [from, to] : changes)
            text.replace(text.find(from), std::string_view(from).size(), to);
        return text;
    };
    repo.commit_file("notes.txt", base, "base");
    repo.branch("topic");
    repo.commit_file("notes.txt", with({ { "line 2\n", "main two\n" }, { "line 12\n", "main twelve\n" } }), "main edits");
    repo.checkout("topic");
    repo.commit_file("notes.txt", with({ { "line 2\n", "topic two\n" }, { "line 20\n", "topic twenty\n" } }), "topic edits");
    repo.checkout("main");
    EXPECT_FALSE(repo.merge("topic").ok());
    repo.git({ "checkout", "--theirs", "--", "notes.txt" });
    repo.git({ "commit", "-qam", "merge topic" });
    repo.make_conflict("other.txt");
    repo.git({ "checkout", "--theirs", "--", "other.txt" });
    repo.git({ "add", "other.txt" });
    repo.git({ "commit", "-q", "--no-edit" });

    auto merges = repo.git({ "rev-list", "--merges", "--all" });
    std::istringstream lines(merges);
    std::string merge_commit;
    int checked = 0;
    while (std::getline(lines, merge_commit)) {
        std::string p1 = repo.rev_parse(merge_commit + "^1");
        std::string p2 = repo.rev_parse(merge_commit + "^2");
        std::string base = repo.git({ "merge-base", p1, p2 });
        base.erase(base.find_last_not_of('\n') + 1);
        std::istringstream files(repo.git({ "diff", "--name-only", base, p1 }));
        std::string path;
        while (std::getline(files, path)) {
            auto in_side = repo.try_git({ "diff", "--quiet", base, p2, "--", path });
            if (in_side.exit_code != 1)
                continue;
            auto show = [&](std::string const& rev) { return repo.git({ "show", rev + ":" + path }); };
            SCOPED_TRACE(path);
            EXPECT_EQ(expect_agrees_with_git(show(base), show(p1), show(p2)), Agreement::Same);
            ++checked;
        }
    }
    EXPECT_GE(checked, 1);
}

TEST(MergeAgainstGit, RowByRowDecisionsWhereGitConflictsOnWholeHunks)
{
    // The plan decides line by line: changes on neighbouring lines merge
    // cleanly, and a hunk of one side that spans a line the other side changed
    // conflicts only on that line. git's merge conflicts on the whole hunk.
    auto adjacent = our_merge("a\nb\nc\nd\n", "a\nB\nc\nd\n", "a\nb\nC\nd\n");
    EXPECT_EQ(adjacent.conflict_count, 0u);
    EXPECT_EQ(adjacent.text, "a\nB\nC\nd\n");
    EXPECT_GT(git_merge_file("a\nb\nc\nd\n", "a\nB\nc\nd\n", "a\nb\nC\nd\n").conflicts, 0);

    // Lines added on both sides are paired row by row; what one side adds beyond
    // the other is a clean addition after the conflict.
    auto added = our_merge("", "x\ny\n", "z\n");
    EXPECT_EQ(added.text, "<<<<<<< ours\nx\n=======\nz\n>>>>>>> theirs\ny\n");

    auto spanning = our_merge("a\nb\nc\nd\n", "a\nB\nC\nD\n", "a\nb\nX\nd\n");
    EXPECT_EQ(spanning.conflict_count, 1u);
    EXPECT_EQ(spanning.text, "a\nB\n<<<<<<< ours\nC\n=======\nX\n>>>>>>> theirs\nD\n");
}

TEST(MergeAgainstGit, Diff3StyleMatchesOnASimpleConflict)
{
    std::string base = "a\nb\nc\n", ours = "a\nO\nc\n", theirs = "a\nT\nc\n";
    auto git = git_merge_file(base, ours, theirs, "--diff3");
    auto mine = our_merge(base, ours, theirs, ConflictStyle::Diff3);
    EXPECT_EQ(mine.text, git.text);
}

TEST(MarkerRoundTrip, RenderThenParseGivesTheSides)
{
    std::mt19937 rng(42);
    for (int round = 0; round < 300; ++round) {
        auto random_text = [&](int lines) {
            std::string text;
            for (int i = 0; i < lines; ++i)
                text += std::string(1, static_cast<char>('a' + rng() % 4)) + "\n";
            return text;
        };
        std::string base = random_text(static_cast<int>(rng() % 10));
        std::string ours = random_text(static_cast<int>(rng() % 10));
        std::string theirs = random_text(static_cast<int>(rng() % 10));
        bool two_way = rng() % 4 == 0;
        auto plan = build_merge_plan_with_alignments(two_way ? std::nullopt : std::optional<std::string_view>(base), ours,
            theirs, rng() % 2 ? file_diff::DiffAlgorithm::Myers : file_diff::DiffAlgorithm::Histogram, true, {});
        MergeOptions options;
        options.conflict_style = static_cast<ConflictStyle>(rng() % 3);
        auto rendered = render_merge_plan(plan, options);
        options.favor = MergeFavor::Ours;
        auto as_ours = render_merge_plan(plan, options).text;
        options.favor = MergeFavor::Theirs;
        auto as_theirs = render_merge_plan(plan, options).text;
        auto [parsed_ours, parsed_theirs] = conflict_session::reconstruct_conflict_marker_sides(rendered.text);
        SCOPED_TRACE(round);
        EXPECT_EQ(parsed_ours, as_ours) << rendered.text;
        EXPECT_EQ(parsed_theirs, as_theirs) << rendered.text;
    }
}
