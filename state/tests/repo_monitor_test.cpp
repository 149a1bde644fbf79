#include "state/store/repo_monitor/classify.h"
#include "state/store/repo_monitor/ignore.h"
#include "state/store/repo_monitor/watch.h"
#include "test-support/test_repo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <fstream>
#include <thread>

using namespace state;
using namespace state::store;
using namespace state::store::repo_monitor;
namespace fs = std::filesystem;

namespace {

fs::path real(fs::path const& path)
{
    return fs::canonical(path);
}

}

TEST(RepoMonitorClassify, PathsSetTheirFields)
{
    auto repo = test_support::TestRepo::init();
    repo.commit_file("src/tracked.o", "x", "tracked object");
    repo.commit_file(".gitignore", "build/\n*.o\n", "ignore rules");
    fs::path workdir = real(repo.path());
    fs::path git = workdir / ".git";
    auto rules = GitignoreRules::load(workdir);
    ASSERT_TRUE(rules.has_repository());

    struct Case {
        char const* name;
        fs::path path;
        fs_watch::EventKind kind;
        std::optional<RepoExternalChange> expected;
    };
    auto change = [](bool w, bool i, bool g, bool t, bool r) { return std::optional(RepoExternalChange { w, i, g, t, r }); };
    fs_watch::EventKind modify = fs_watch::ModifyEvent { fs_watch::ModifyKind::Data };
    Case const cases[] = {
        { "worktree file", workdir / "readme.md", modify, change(true, false, false, false, false) },
        { "ignored object", workdir / "src" / "x.o", modify, std::nullopt },
        { "tracked file matching a pattern", workdir / "src" / "tracked.o", modify, change(true, false, false, false, false) },
        { "ignored build folder file", workdir / "build" / "out.bin", fs_watch::CreateKind::File, std::nullopt },
        { "index lock", git / "index.lock", modify, std::nullopt },
        { "index", git / "index", fs_watch::ModifyEvent { fs_watch::ModifyKind::Name, {}, {}, fs_watch::RenameMode::To }, change(false, true, false, false, false) },
        { "tag", git / "refs" / "tags" / "v1", fs_watch::CreateKind::File, change(false, false, true, true, false) },
        { "packed refs", git / "packed-refs", modify, change(false, false, true, true, false) },
        { "config", git / "config", modify, change(false, false, true, false, true) },
        { "head", git / "HEAD", modify, change(false, false, true, false, false) },
        { "read close", workdir / "readme.md", fs_watch::AccessEvent { fs_watch::AccessKind::Close, fs_watch::AccessMode::Read }, std::nullopt },
        { "write close", workdir / "readme.md", fs_watch::AccessEvent { fs_watch::AccessKind::Close, fs_watch::AccessMode::Write }, change(true, false, false, false, false) },
        { "outside", fs::path("/elsewhere/file"), modify, change(true, false, false, false, false) },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        fs_watch::FileEvent event { c.kind, { c.path }, false };
        auto classified = classify_event(event, workdir, git, rules);
        EXPECT_EQ(classified.change, c.expected);
        EXPECT_FALSE(classified.rules_reloaded);
    }

    fs_watch::FileEvent lost { fs_watch::OtherEvent {}, {}, true };
    EXPECT_EQ(classify_event(lost, workdir, git, rules).change, RepoExternalChange::everything());
    fs_watch::FileEvent ignore_edit { modify, { workdir / ".gitignore" }, false };
    auto reloaded = classify_event(ignore_edit, workdir, git, rules);
    EXPECT_TRUE(reloaded.rules_reloaded);
    EXPECT_EQ(reloaded.change, change(true, false, false, false, false));
}

TEST(RepoMonitorIgnore, FolderHintAndAnswerLifetime)
{
    auto repo = test_support::TestRepo::init();
    repo.write(".gitignore", "generated/\n");
    repo.commit("ignore rules");
    fs::path workdir = real(repo.path());
    fs::create_directories(workdir / "generated");
    auto rules = GitignoreRules::load(workdir);
    auto now = Clock::now();
    EXPECT_TRUE(is_ignored_worktree_path_with_hint(workdir, rules, workdir / "generated", true, now));
    EXPECT_FALSE(is_ignored_worktree_path_with_hint(workdir, rules, workdir / "kept", true, now));
    ASSERT_TRUE(rules.cached({ "generated", true }));
    // An answer older than its lifetime is computed afresh.
    auto later = now + answer_lifetime + std::chrono::seconds(1);
    EXPECT_TRUE(is_ignored_worktree_path_with_hint(workdir, rules, workdir / "generated", true, later));
    EXPECT_EQ(rules.cached({ "generated", true })->at, later);
}

TEST(RepoMonitorWatch, GitDirFromAGitFileAndDenylist)
{
    test_support::TempDir dir;
    fs::create_directories(dir / "wt");
    std::ofstream(dir / "wt" / ".git") << "gitdir: ../real.git\n";
    EXPECT_EQ(locate_git_dir(dir / "wt"), dir / "wt" / "../real.git");
    std::ofstream(dir / "wt" / ".git", std::ios::trunc) << "something else\n";
    EXPECT_EQ(locate_git_dir(dir / "wt"), std::nullopt);
    EXPECT_TRUE(is_denylisted_git_subdir("/r/.git/objects", std::nullopt));
    EXPECT_TRUE(is_denylisted_git_subdir("/r/.git/lfs", std::nullopt));
    EXPECT_TRUE(is_denylisted_git_subdir("/r/.git/big", fs::path("/r/.git/big")));
    EXPECT_FALSE(is_denylisted_git_subdir("/r/.git/refs", std::nullopt));
}

TEST(RepoMonitorWatch, LfsStorageInsideTheGitDir)
{
    auto repo = test_support::TestRepo::init();
    fs::path git = real(repo.path()) / ".git";
    repo.git({ "config", "lfs.storage", "media/store" });
    EXPECT_EQ(configured_lfs_storage_subdir(git), git / "media");
    repo.git({ "config", "lfs.storage", "/outside/store" });
    EXPECT_EQ(configured_lfs_storage_subdir(git), std::nullopt);
}

TEST(RepoMonitorWatch, CollectSkipsIgnoredFoldersAndLinksAndStopsPastTheCap)
{
    auto repo = test_support::TestRepo::init();
    repo.write(".gitignore", "node_modules/\n");
    fs::path workdir = real(repo.path());
    fs::create_directories(workdir / "src" / "deep");
    fs::create_directories(workdir / "node_modules" / "pkg");
    fs::create_directory_symlink(workdir / "src", workdir / "link");
    auto rules = GitignoreRules::load(workdir);
    auto folders = collect_watchable_dirs_capped(workdir, workdir, workdir / ".git", rules, watch_budget);
    std::set<fs::path> found(folders.begin(), folders.end());
    EXPECT_EQ(folders.front(), workdir);
    EXPECT_EQ(found, (std::set<fs::path> { workdir, workdir / "src", workdir / "src" / "deep" }));

    for (int i = 0; i < 5; ++i)
        fs::create_directories(workdir / "many" / std::to_string(i));
    auto capped = collect_watchable_dirs_capped(workdir, workdir, workdir / ".git", rules, 3);
    EXPECT_EQ(capped.size(), 5u); // the root and cap + 1 folders: more than the cap below the root
}

