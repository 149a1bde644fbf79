#include "app/fixtures/extract_merge_fixtures.h"

#include "run_quillmere.h"
#include "test-support/temp_dir.h"
#include "test-support/test_repo.h"

#include <gtest/gtest.h>

#include <fstream>

using app_tests::run_quillmere;
namespace fs = std::filesystem;

namespace {

std::string read(fs::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Two branches that changed other lines of one file, merged cleanly.
test_support::TestRepo repo_with_one_merge()
{
    test_support::isolate_git_environment();
    auto repo = test_support::TestRepo::init();
    repo.commit_file("docs/notes.txt", "one\ntwo\nthree\n", "base");
    repo.branch("side");
    repo.commit_file("docs/notes.txt", "ONE\ntwo\nthree\n", "main");
    repo.checkout("side");
    repo.commit_file("docs/notes.txt", "one\ntwo\nTHREE\n", "side");
    repo.checkout("main");
    EXPECT_TRUE(repo.merge("side").ok());
    return repo;
}

}

TEST(ExtractMergeFixtures, Slugs)
{
    EXPECT_EQ(app::fixture_slug("docs/notes.txt"), "docs_notes_txt");
    EXPECT_EQ(app::fixture_slug("__init__.py"), "init_py");
    EXPECT_EQ(app::fixture_slug("+-/."), "file");
    EXPECT_EQ(app::fixture_slug("caf\xc3\xa9.md"), "caf_md");
}

TEST(ExtractMergeFixtures, RealMergesBecomeFixturesAndASecondRunDoesNotOverwrite)
{
    test_support::isolate_git_environment();
    auto repo = test_support::TestRepo::init();
    repo.commit_file("docs/notes.txt", "one\ntwo\nthree\n", "base");
    repo.commit_file("same.txt", "s\n", "same base");
    repo.branch("side");
    repo.commit_file("docs/notes.txt", "ONE\ntwo\nthree\n", "main");
    repo.commit_file("same.txt", "S\n", "main same");
    repo.checkout("side");
    repo.commit_file("docs/notes.txt", "one\ntwo\nTHREE\n", "side");
    repo.commit_file("same.txt", "S\n", "side same");
    repo.checkout("main");
    ASSERT_TRUE(repo.merge("side").ok());
    auto id = repo.head().substr(0, 8);

    test_support::TempDir out;
    auto result = run_quillmere({ "extract-merge-fixtures", "--repo", repo.path().string(), "--out",
        (out / "fx").string() });
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, "Extracted 1 merge case(s) from " + repo.path().string() + ".\nWrote fixtures to "
            + (out / "fx").string() + ".\n");
    auto stem = out / "fx" / (id + "_docs_notes_txt");
    EXPECT_EQ(read(stem.string() + "_base.txt"), "one\ntwo\nthree\n");
    EXPECT_EQ(read(stem.string() + "_contrib1.txt"), "ONE\ntwo\nthree\n");
    EXPECT_EQ(read(stem.string() + "_contrib2.txt"), "one\ntwo\nTHREE\n");
    EXPECT_EQ(read(stem.string() + "_expected_result.txt"), "ONE\ntwo\nTHREE\n");

    auto again = run_quillmere({ "extract-merge-fixtures", "--repo", repo.path().string(), "--out",
        (out / "fx").string() });
    ASSERT_EQ(again.exit_code, 0);
    EXPECT_TRUE(fs::exists(stem.string() + "_1_base.txt"));
}

TEST(ExtractMergeFixtures, AMergeWithoutABaseIsSkippedWithALine)
{
    auto repo = repo_with_one_merge();
    // A second, newer merge with a history of its own: it has no merge base.
    repo.git({ "checkout", "-q", "--orphan", "other" });
    repo.git({ "rm", "-rqf", "." });
    repo.commit_file("other.txt", "o\n", "unrelated");
    repo.checkout("main");
    repo.git({ "merge", "-q", "--allow-unrelated-histories", "-m", "join", "other" });
    auto unrelated = repo.head().substr(0, 8);

    test_support::TempDir out;
    auto result = run_quillmere({ "extract-merge-fixtures", "--repo", repo.path().string(), "--out",
        (out / "fx").string() });
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_TRUE(result.out.starts_with("Extracted 1 merge case(s) from ")) << result.out;
    EXPECT_TRUE(result.err.starts_with("Skipped merge " + unrelated + ": its merge base cannot be found (git merge-base "))
        << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
}

TEST(ExtractMergeFixtures, NoMergesAndNoRepository)
{
    test_support::isolate_git_environment();
    auto repo = test_support::TestRepo::init();
    repo.commit_file("a", "a\n", "only");
    test_support::TempDir out;
    auto none = run_quillmere({ "extract-merge-fixtures", "--repo", repo.path().string(), "--out", (out / "x").string() });
    EXPECT_EQ(none.exit_code, 0);
    EXPECT_EQ(none.out, "No non-trivial merge cases found in " + repo.path().string() + ".\nDestination: "
            + (out / "x").string() + "\n");
    EXPECT_TRUE(fs::is_directory(out / "x"));

    auto not_repo = run_quillmere({ "extract-merge-fixtures", "--repo", out.path().string(), "--out", "y" },
        { out.path(), {}, {} });
    EXPECT_EQ(not_repo.exit_code, 2);
    EXPECT_TRUE(not_repo.err.starts_with("Failed to extract merge cases from " + out.path().string() + ": "
        + out.path().string() + " is not a git repository: fatal: not a git repository"))
        << not_repo.err;
}
