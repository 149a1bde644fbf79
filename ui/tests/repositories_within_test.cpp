// A folder handed in to open turns into the repositories to open.

#include "ui/app/repositories_within.h"

#include "test-support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;
using ui::app::repositories_within;

namespace {

void make_repo(fs::path const& path, bool git_file = false)
{
    fs::create_directories(path);
    if (git_file)
        std::ofstream(path / ".git") << "gitdir: /elsewhere\n";
    else
        fs::create_directories(path / ".git");
}

}

TEST(RepositoriesWithin, FolderCases)
{
    test_support::TempDir dir;
    fs::path root = dir.path();
    // A repository that also holds repositories is only itself.
    make_repo(root / "outer");
    make_repo(root / "outer" / "inner");
    // Repositories side by side, a plain folder, a file, a hidden one, a worktree's .git file.
    make_repo(root / "many" / "b-repo");
    make_repo(root / "many" / "a-repo");
    make_repo(root / "many" / ".hidden");
    make_repo(root / "many" / "worktree", true);
    make_repo(root / "many" / "c" / "nested");
    std::ofstream(root / "many" / "notes.txt") << "x";
    fs::create_directory_symlink(root / "outer", root / "many" / "link");
    fs::create_directory_symlink(root / "gone", root / "many" / "broken");
    fs::create_directories(root / "files");
    std::ofstream(root / "files" / "a.txt") << "a";

    struct Case {
        fs::path folder;
        std::vector<fs::path> expected;
    };
    Case const cases[] = {
        { root / "outer", { root / "outer" } },
        { root / "many",
            { root / "many" / ".hidden", root / "many" / "a-repo", root / "many" / "b-repo", root / "many" / "link",
                root / "many" / "worktree" } },
        { root / "files", { root / "files" } },
        { root / "missing", { root / "missing" } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.folder.string());
        EXPECT_EQ(repositories_within(c.folder), c.expected);
    }
}
