#include "app/cli/input_resolution.h"

#include "test-support/temp_dir.h"
#include "test-support/test_repo.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sys/stat.h>

using namespace app::cli;
namespace fs = std::filesystem;

namespace {

EnvLookup env_of(std::map<std::string, std::string> values)
{
    return [values](char const* name) -> std::optional<std::string> {
        auto it = values.find(name);
        if (it == values.end())
            return std::nullopt;
        return it->second;
    };
}

DifftoolArgs sides(std::optional<fs::path> local = {}, std::optional<fs::path> remote = {})
{
    DifftoolArgs args;
    args.local = std::move(local);
    args.remote = std::move(remote);
    return args;
}

void touch(fs::path const& path, std::string const& content = "x\n")
{
    std::ofstream(path) << content;
}

}

TEST(InputResolution, DifftoolSidesAndMessages)
{
    test_support::TempDir dir;
    touch(dir / "a");
    touch(dir / "b");
    fs::create_directory(dir / "d");
    fs::create_symlink(dir / "missing", dir / "dangling");
    auto a = (dir / "a").string(), b = (dir / "b").string(), d = (dir / "d").string();

    struct Case {
        DifftoolArgs args;
        std::map<std::string, std::string> env;
        std::string error;
    };
    Case const cases[] = {
        { sides("", b), { { "LOCAL", a } }, "Invalid local path: value is empty. Use a non-empty path." },
        { sides(), {}, "Missing required input: --local flag or LOCAL environment variable" },
        { sides(a), {}, "Missing required input: --remote flag or REMOTE environment variable" },
        { sides(a, d), {},
            "Difftool input kind mismatch: local is a file and remote is a directory. Use two files or two "
            "directories." },
        { sides(a, dir / "nope"), {}, "Remote path does not exist: " + (dir / "nope").string() },
        { sides("/dev/zero", b), {}, "Local path must be a regular file or directory: /dev/zero" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.error);
        auto result = resolve_difftool_with_env(c.args, env_of(c.env));
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), c.error);
    }

    // git names the missing side of an added or deleted file /dev/null.
    for (auto const& [left, right] : { std::pair<fs::path, fs::path> { "/dev/null", b }, { a, "/dev/null" } }) {
        auto empty_side = resolve_difftool_with_env(sides(left, right), env_of({}));
        ASSERT_TRUE(empty_side) << empty_side.error();
        EXPECT_EQ(*empty_side->local, left);
    }
    auto no_directory = resolve_difftool_with_env(sides("/dev/null", d), env_of({}));
    ASSERT_FALSE(no_directory);
    EXPECT_EQ(no_directory.error(), "Difftool input kind mismatch: local is a file and remote is a directory. Use two "
                                    "files or two directories.");

    auto from_env = resolve_difftool_with_env(sides(), env_of({ { "LOCAL", (dir / "dangling").string() }, { "REMOTE", b } }));
    ASSERT_TRUE(from_env) << from_env.error();
    EXPECT_EQ(*from_env->local, dir / "dangling");
}

TEST(InputResolution, DisplayPathFallsBackToMergedThenBase)
{
    test_support::TempDir dir;
    touch(dir / "a");
    touch(dir / "b");
    auto args = sides(dir / "a", dir / "b");
    args.path = "";
    EXPECT_EQ(resolve_difftool_with_env(args, env_of({ { "MERGED", "src/m.c" } }))->path, "src/m.c");
    EXPECT_EQ(resolve_difftool_with_env(args, env_of({ { "MERGED", "\xff" }, { "BASE", "b.c" } }))->path, "b.c");
    EXPECT_FALSE(resolve_difftool_with_env(args, env_of({}))->path);
}

TEST(InputResolution, MergetoolChecksInOrder)
{
    test_support::TempDir dir;
    touch(dir / "l");
    touch(dir / "r");
    fs::create_directory(dir / "d");
    auto l = dir / "l", r = dir / "r";
    struct Case {
        MergetoolArgs args;
        std::string error;
    };
    MergetoolArgs zero;
    zero.marker_size = 0;
    MergetoolArgs dir_result;
    dir_result.merged = dir / "d";
    dir_result.local = l;
    dir_result.remote = r;
    MergetoolArgs bad_style = dir_result;
    bad_style.merged = dir / "new.txt";
    bad_style.conflict_style = "Diff3";
    MergetoolArgs bad_algorithm = bad_style;
    bad_algorithm.conflict_style = "diff3";
    bad_algorithm.diff_algorithm = "patience";
    MergetoolArgs dir_base = bad_algorithm;
    dir_base.diff_algorithm.reset();
    dir_base.base = dir / "d";
    Case const cases[] = {
        { zero, "Invalid marker size '0': expected a positive integer." },
        { {}, "Missing required input: --merged flag or MERGED environment variable" },
        { dir_result, "Merged path must be a file path, not a directory: " + (dir / "d").string() },
        { bad_style, "Unknown conflict style 'Diff3': expected merge, diff3, or zdiff3" },
        { bad_algorithm, "Unknown diff algorithm 'patience': expected myers or histogram" },
        { dir_base, "Base path must be a file, not a directory: " + (dir / "d").string() },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.error);
        auto result = resolve_mergetool_with_config(c.args, env_of({}));
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), c.error);
    }
}

TEST(InputResolution, MergetoolDefaultsComeFromTheRepositoryConfiguration)
{
    test_support::isolate_git_environment();
    auto repo = test_support::TestRepo::init();
    repo.write("l", "a\n");
    repo.write("r", "b\n");
    repo.git({ "config", "merge.conflictstyle", "zdiff3" });
    repo.git({ "config", "diff.algorithm", "patience" });

    MergetoolArgs args;
    args.merged = repo / "result.txt"; // need not exist yet
    args.local = repo / "l";
    args.remote = repo / "r";
    auto config = resolve_mergetool_with_config(args, env_of({ { "BASE", "" } }));
    ASSERT_TRUE(config) << config.error();
    EXPECT_EQ(config->conflict_style, ConflictStyle::Zdiff3);
    EXPECT_EQ(config->diff_algorithm, DiffAlgorithm::Histogram);
    EXPECT_EQ(config->marker_size, 7u);
    EXPECT_FALSE(config->base);

    repo.git({ "config", "merge.conflictstyle", "Diff3" });
    args.diff_algorithm = "myers";
    config = resolve_mergetool_with_config(args, env_of({}));
    ASSERT_TRUE(config);
    EXPECT_EQ(config->conflict_style, ConflictStyle::Merge);
    EXPECT_EQ(config->diff_algorithm, DiffAlgorithm::Myers);
}

TEST(GitRoot, MarkersOfRepositoriesAndWorktrees)
{
    test_support::TempDir dir;
    fs::create_directories(dir / "repo/.git");
    touch(dir / "repo/.git/HEAD", "ref: refs/heads/main\n");
    fs::create_directories(dir / "repo/sub/deeper");
    fs::create_directories(dir / "wt");
    touch(dir / "wt/.git", "gitdir: /somewhere/else\n");
    fs::create_directories(dir / "blank");
    touch(dir / "blank/.git", "gitdir:   \n");

    EXPECT_EQ(app::git_root::find_git_root(dir / "repo/sub/deeper/file.txt"), fs::canonical(dir / "repo"));
    EXPECT_EQ(app::git_root::find_git_root(dir / "wt"), fs::canonical(dir / "wt"));
    EXPECT_FALSE(app::git_root::is_git_root_marker(dir / "blank/.git"));
    EXPECT_TRUE(app::git_root::is_git_root_marker(dir / "wt/.git"));
}
