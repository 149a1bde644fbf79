#include "app/difftool/difftool_mode.h"
#include "app/difftool/staging.h"

#include "run_quillmere.h"
#include "test-support/temp_dir.h"
#include "test-support/test_repo.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace app;
using app_tests::run_quillmere;
namespace fs = std::filesystem;

namespace {

void write(fs::path const& path, std::string const& content)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

}

TEST(Difftool, RelabelsHeadersButNotHunkLines)
{
    std::string git = "diff --git a/x b/y\nindex 1..2 100644\n--- a/tmp/x\n+++ b/tmp/y\n@@ -1,2 +1,2 @@\n"
                      "---- removed line that looks like a header\n+++++ added\n";
    auto out = difftool_mode::relabel_headers(git, "left", "b/src/f.c");
    EXPECT_EQ(out, "diff --git a/x b/y\nindex 1..2 100644\n--- left\n+++ b/src/f.c\n@@ -1,2 +1,2 @@\n"
                   "---- removed line that looks like a header\n+++++ added\n");
    EXPECT_EQ(difftool_mode::relabel_headers("--- a\n+++ b", "L", "R"), "--- L\n+++ R");
    EXPECT_EQ(difftool_mode::relabel_headers("", "L", "R"), "");
}

TEST(Difftool, FilesThroughTheExecutable)
{
    test_support::TempDir dir;
    write(dir / "old.txt", "one\ntwo\n");
    write(dir / "new.txt", "one\nthree\n");
    write(dir / "same.txt", "one\ntwo\n");

    auto same = run_quillmere({ "difftool", "--local", (dir / "old.txt").string(), "--remote",
        (dir / "same.txt").string() });
    EXPECT_EQ(same.exit_code, 0);
    EXPECT_EQ(same.out, "");

    auto labelled = run_quillmere({ "difftool", "--local", (dir / "old.txt").string(), "--remote",
                                      (dir / "new.txt").string(), "--label-left", "before" },
        { {}, { { "MERGED", "docs/readme.txt" }, { "GIT_EXTERNAL_DIFF", "false" } }, {} });
    EXPECT_EQ(labelled.exit_code, 0) << labelled.err;
    EXPECT_NE(labelled.out.find("\n--- before\n+++ b/docs/readme.txt\n@@ -1,2 +1,2 @@\n one\n-two\n+three\n"),
        std::string::npos)
        << labelled.out;

    auto mismatch = run_quillmere({ "difftool", "--local", (dir / "old.txt").string(), "--remote", dir.path().string() });
    EXPECT_EQ(mismatch.exit_code, 2);
    EXPECT_EQ(mismatch.err,
        "Difftool input kind mismatch: local is a file and remote is a directory. Use two files or two directories.\n");
}

TEST(Difftool, EmptySidesNamesAndLabelsAsGitWritesThem)
{
    test_support::TempDir dir;
    write(dir / "new.txt", "one\n");
    struct Case {
        std::vector<std::string> args;
        std::string headers;
    } const cases[] = {
        { { "--local", "/dev/null", "--remote", (dir / "new.txt").string(), "--path", "added.txt" },
            "--- /dev/null\n+++ b/added.txt\n@@ -0,0 +1 @@\n+one\n" },
        { { "--local", (dir / "new.txt").string(), "--remote", "/dev/null", "--path", "gone.txt" },
            "--- a/gone.txt\n+++ /dev/null\n@@ -1 +0,0 @@\n-one\n" },
        { { "--local", "/dev/null", "--remote", (dir / "new.txt").string(), "--path", "caf\xe9.txt" },
            "--- /dev/null\n+++ \"b/caf\\351.txt\"\n" },
        { { "--local", "/dev/null", "--remote", (dir / "new.txt").string(), "--label-left", "x\n+++ injected",
              "--label-right", "caf\xc3\xa9 \"q\"\t" },
            "--- \"x\\n+++ injected\"\n+++ \"caf\xc3\xa9 \\\"q\\\"\\t\"\n" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.headers);
        auto args = c.args;
        args.insert(args.begin(), "difftool");
        auto result = run_quillmere(args);
        EXPECT_EQ(result.exit_code, 0) << result.err;
        EXPECT_NE(result.out.find(c.headers), std::string::npos) << result.out;
    }
}

TEST(Difftool, GitDifftoolGoesOnPastAddedAndDeletedFiles)
{
    test_support::isolate_git_environment();
    app_tests::SetUpHome home;
    auto const& env = home.env;

    auto repo = test_support::TestRepo::init();
    repo.commit_file("gone.txt", "old\n", "first");
    repo.commit_file("kept.txt", "a\n", "second");
    repo.git({ "rm", "-q", "gone.txt" });
    repo.write("added.txt", "new\n");
    repo.write("kept.txt", "b\n");
    repo.git({ "add", "added.txt", "kept.txt" });
    auto diff = test_support::run_process({ "git", "difftool", "--no-prompt", "--cached" }, { repo.path(), env, {} });
    EXPECT_EQ(diff.exit_code, 0) << diff.err;
    for (auto part : { "+++ b/added.txt\n@@ -0,0 +1 @@\n+new\n", "--- a/gone.txt\n", "-old\n", "-a\n+b\n" })
        EXPECT_NE(diff.out.find(part), std::string::npos) << part << "\n" << diff.out;
}

TEST(Difftool, GitDifftoolRunsItAfterSetup)
{
    test_support::isolate_git_environment();
    test_support::TempDir home;
    std::map<std::string, std::string> env { { "HOME", home.path().string() },
        { "XDG_CONFIG_HOME", (home / ".config").string() }, { "GIT_CONFIG_GLOBAL", (home / ".gitconfig").string() } };
    auto setup = run_quillmere({ "setup" }, { {}, env, {} });
    ASSERT_EQ(setup.exit_code, 0) << setup.err;

    auto repo = test_support::TestRepo::init();
    repo.commit_file("notes.txt", "alpha\nbeta\n", "first");
    repo.write("notes.txt", "alpha\ngamma\n");
    env["DISPLAY"] = "";
    env["WAYLAND_DISPLAY"] = "";
    env["SENTRY_DSN"] = "";
    auto diff = test_support::run_process({ "git", "difftool", "--no-prompt" }, { repo.path(), env, {} });
    EXPECT_EQ(diff.exit_code, 0) << diff.err;
    EXPECT_NE(diff.out.find("--- a/notes.txt\n+++ b/notes.txt\n"), std::string::npos) << diff.out;
    EXPECT_NE(diff.out.find("-beta\n+gamma\n"), std::string::npos) << diff.out;
}

TEST(DifftoolStaging, DirectoriesWithoutLinksAreNotStaged)
{
    test_support::TempDir dir;
    write(dir / "l/a.txt", "1\n");
    write(dir / "r/a.txt", "2\n");
    EXPECT_EQ(difftool_mode::staging::contains_a_link(dir / "l"), false);
    fs::create_symlink(dir / "l", dir / "l-link");
    EXPECT_EQ(difftool_mode::staging::contains_a_link(dir / "l-link"), true);
}

TEST(DifftoolStaging, LinksAreResolvedInsideTheRootsAndRefusedOutside)
{
    test_support::TempDir outside;
    write(outside / "secret.txt", "not yours\n");
    test_support::TempDir dir;
    write(dir / "l/a.txt", "left\n");
    write(dir / "r/a.txt", "right\n");
    fs::create_symlink(dir / "r/a.txt", dir / "l/to-other-side");
    fs::create_symlink("nowhere", dir / "l/dangling");
    fs::create_directories(dir / "r/sub");
    fs::create_symlink(dir / "r", dir / "r/sub/loop");

    fs::path cwd = fs::current_path();
    fs::current_path(dir.path()); // not inside any repository

    auto cycle = difftool_mode::staging::stage(dir / "l", dir / "r");
    ASSERT_FALSE(cycle);
    EXPECT_EQ(cycle.error(),
        "Detected symlink cycle while staging directory diff inputs at " + fs::canonical(dir / "r").string());
    fs::remove(dir / "r/sub/loop");

    auto staged = difftool_mode::staging::stage(dir / "l", dir / "r");
    ASSERT_TRUE(staged) << staged.error();
    auto area = *staged->staging_dir();
    EXPECT_TRUE(fs::path(area).filename().string().starts_with("quillmere-difftool-"));
    std::ifstream followed(staged->left() / "to-other-side");
    std::string content((std::istreambuf_iterator<char>(followed)), {});
    EXPECT_EQ(content, "right\n");
    std::ifstream dangling(staged->left() / "dangling");
    std::string target((std::istreambuf_iterator<char>(dangling)), {});
    EXPECT_EQ(target, "nowhere");
    { auto moved = std::move(*staged); }
    staged = std::unexpected(std::string());
    EXPECT_FALSE(fs::exists(area));

    fs::create_symlink(outside / "secret.txt", dir / "l/escape");
    auto refused = difftool_mode::staging::stage(dir / "l", dir / "r");
    fs::current_path(cwd);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().starts_with("Refusing to dereference path outside allowed roots while staging "
                                            "directory diff inputs: " + (dir / "l/escape").string() + " resolved to "
        + fs::canonical(outside / "secret.txt").string() + " (allowed roots: "))
        << refused.error();
}

TEST(DifftoolStaging, BudgetLimits)
{
    difftool_mode::staging::Budget budget;
    budget.roots = { "/srv/repo" };
    EXPECT_TRUE(budget.allows("/srv/repo/a", "x"));
    EXPECT_FALSE(budget.allows("/srv/repository/a", "x"));

    EXPECT_TRUE(budget.one_more_file("big", difftool_mode::staging::MAX_BYTES));
    auto over = budget.one_more_file("one-more", 1);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error(), "Refusing to stage directory diff inputs: exceeded byte limit (536870912) at one-more");

    difftool_mode::staging::Budget files;
    files.files = difftool_mode::staging::MAX_FILES;
    EXPECT_EQ(files.one_more_file("f", 0).error(),
        "Refusing to stage directory diff inputs: exceeded file limit (50000) at f");
}

TEST(DifftoolStaging, DirectoryDiffThroughTheExecutableShowsLinkTargets)
{
    test_support::TempDir dir;
    write(dir / "l/a.txt", "same\n");
    write(dir / "r/a.txt", "same\n");
    write(dir / "r/b.txt", "linked content\n");
    fs::create_symlink("../r/b.txt", dir / "l/c.txt");
    write(dir / "r/c.txt", "linked content\n");
    auto result = run_quillmere({ "difftool", "--local", (dir / "l").string(), "--remote", (dir / "r").string() },
        { dir.path(), {}, {} });
    EXPECT_EQ(result.exit_code, 0) << result.err;
    // c.txt is equal once the link is followed; only b.txt differs.
    EXPECT_NE(result.out.find("b.txt"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("c.txt"), std::string::npos) << result.out;
}

TEST(DifftoolStaging, GitDirDiffWithLinksIntoTheWorkTree)
{
    test_support::isolate_git_environment();
    app_tests::SetUpHome home;
    auto const& env = home.env;

    auto repo = test_support::TestRepo::init();
    repo.commit_file("f.txt", "one\n", "f");
    repo.commit_file("sub/g.txt", "two\n", "g");
    repo.write("f.txt", "ONE\n");
    repo.write("sub/g.txt", "TWO\n");
    // git's directory diff links the work-tree side's files back into the work tree.
    auto diff = test_support::run_process({ "git", "difftool", "-d", "--no-prompt" }, { repo.path(), env, {} });
    EXPECT_EQ(diff.exit_code, 0) << diff.err;
    EXPECT_NE(diff.out.find("-one\n+ONE\n"), std::string::npos) << diff.out;
    EXPECT_NE(diff.out.find("-two\n+TWO\n"), std::string::npos) << diff.out;
}

TEST(DifftoolStaging, AnInterruptedDirectoryDiffRemovesItsStagingArea)
{
    test_support::TempDir dir;
    write(dir / "l/a.txt", "1\n");
    write(dir / "r/a.txt", "2\n");
    fs::create_symlink(dir / "r/a.txt", dir / "l/link"); // makes the diff stage both sides
    fs::create_directories(dir / "tmp");
    fs::create_directories(dir / "bin");
    // A git that reports when the diff starts, then waits to be interrupted.
    write(dir / "bin/git", "#!/bin/sh\nif [ \"$1\" = diff ]; then echo $$ > \"$GIT_STARTED\"; exec sleep 60; fi\n"
                           "exec /usr/bin/git \"$@\"\n");
    fs::permissions(dir / "bin/git", fs::perms(0755));

    for (int signal_number : { SIGTERM, SIGINT }) {
        SCOPED_TRACE(signal_number);
        auto started = dir / "started";
        fs::remove(started);
        std::vector<std::string> env_strings { "PATH=" + (dir / "bin").string() + ":/usr/bin:/bin",
            "TMPDIR=" + (dir / "tmp").string(), "GIT_STARTED=" + started.string(), "DISPLAY=", "WAYLAND_DISPLAY=",
            "SENTRY_DSN=" };
        std::vector<std::string> arg_strings { QUILLMERE_EXE, "difftool", "--local", (dir / "l").string(), "--remote",
            (dir / "r").string() };
        std::vector<char*> envp, argv;
        for (auto& e : env_strings)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        for (auto& a : arg_strings)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, QUILLMERE_EXE, nullptr, nullptr, argv.data(), envp.data()), 0);
        for (int i = 0; i < 600 && !fs::exists(started); ++i)
            ::usleep(50'000);
        ASSERT_TRUE(fs::exists(started));
        size_t staged = 0;
        for (auto const& entry : fs::directory_iterator(dir / "tmp"))
            staged += entry.path().filename().string().starts_with("quillmere-difftool-");
        EXPECT_EQ(staged, 1u);

        ::kill(pid, signal_number);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number);
        std::ifstream pid_file(started);
        pid_t fake_git = 0;
        pid_file >> fake_git;
        if (fake_git > 0)
            ::kill(fake_git, SIGKILL);
        EXPECT_TRUE(fs::is_empty(dir / "tmp"));
    }
}
