#include "app/mergetool/mergetool_mode.h"

#include "run_quillmere.h"
#include "test-support/temp_dir.h"
#include "test-support/test_repo.h"

#include <gtest/gtest.h>

#include <fstream>

using app_tests::run_quillmere;
using app_tests::SetUpHome;
namespace fs = std::filesystem;

namespace {

void write(fs::path const& path, std::string const& content) { std::ofstream(path, std::ios::binary) << content; }

std::string read(fs::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

}

TEST(Mergetool, CleanTextMergeIsWrittenAndReported)
{
    test_support::TempDir dir;
    write(dir / "base", "a\nb\nc\n");
    write(dir / "local", "A\nb\nc\n");
    write(dir / "remote", "a\nb\nC\n");
    auto result = run_quillmere({ "mergetool", "--base", (dir / "base").string(), "--local", (dir / "local").string(),
        "--remote", (dir / "remote").string(), "-o", (dir / "out/dir/merged.txt").string() });
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Auto-merged merged.txt\n");
    EXPECT_EQ(read(dir / "out/dir/merged.txt"), "A\nb\nC\n");
}

TEST(Mergetool, ConflictsLeaveMarkersAndExitOne)
{
    test_support::TempDir dir;
    write(dir / "local", "x\nours\n");
    write(dir / "remote", "x\ntheirs\n");
    auto result = run_quillmere({ "mergetool", "--local", (dir / "local").string(), "--remote",
        (dir / "remote").string(), "--merged", (dir / "m.txt").string() });
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, "Auto-merging m.txt\nCONFLICT (content): Merge conflict in m.txt\nAutomatic merge failed; 1 "
                          "conflict(s) remain.\n");
    auto merged = read(dir / "m.txt");
    EXPECT_NE(merged.find("<<<<<<< local\n"), std::string::npos) << merged;
    EXPECT_NE(merged.find(">>>>>>> remote\n"), std::string::npos) << merged;
}

TEST(Mergetool, BinaryRules)
{
    test_support::TempDir dir;
    std::string a("bin\0a", 5), b("bin\0b", 5), c("bin\0c", 5);
    struct Case {
        std::optional<std::string> base;
        std::string ours, theirs;
        std::string written, report;
        int code;
    };
    std::string warning = "warning: Cannot merge binary files: m.bin\nCONFLICT (binary): m.bin \u2014 keeping local "
                          "version.\n";
    Case const cases[] = {
        { {}, a, a, a, "Auto-merged m.bin (binary identical on both sides)\n", 0 },
        { {}, a, b, a, warning, 1 },
        { a, a, b, b, "Auto-merged m.bin (binary remote changed from base)\n", 0 },
        { a, b, a, b, "Auto-merged m.bin (binary local changed from base)\n", 0 },
        { a, b, c, b, warning, 1 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.report);
        write(dir / "ours", c.ours);
        write(dir / "theirs", c.theirs);
        std::vector<std::string> args { "mergetool", "--local", (dir / "ours").string(), "--remote",
            (dir / "theirs").string(), "-o", (dir / "m.bin").string() };
        if (c.base) {
            write(dir / "base", *c.base);
            args.insert(args.end(), { "--base", (dir / "base").string() });
        }
        auto result = run_quillmere(args);
        EXPECT_EQ(result.exit_code, c.code);
        EXPECT_EQ(result.err, c.report);
        EXPECT_EQ(read(dir / "m.bin"), c.written);
    }
}

TEST(Mergetool, EmptySidesOfAFileThatStillHoldsConflictMarkersAreRefused)
{
    std::string const conflicted = "a\n<<<<<<< ours\nx\n=======\ny\n>>>>>>> theirs\nb\n";
    struct Case {
        char const* name;
        std::string merged;
        bool with_base;
        std::string local;
        int code;
    } const cases[] = {
        { "markers, every side empty", conflicted, true, "", 2 },
        { "markers, no base, both sides empty", conflicted, false, "", 2 },
        { "markers, one side has content", conflicted, true, "x\n", 0 },
        { "no markers, every side empty", "a\n", true, "", 0 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::TempDir dir;
        write(dir / "base", "");
        write(dir / "local", c.local);
        write(dir / "remote", "");
        write(dir / "-dash.txt", c.merged);
        std::vector<std::string> args { "mergetool", "--local", (dir / "local").string(), "--remote",
            (dir / "remote").string(), "--merged", (dir / "-dash.txt").string() };
        if (c.with_base) {
            args.push_back("--base");
            args.push_back((dir / "base").string());
        }
        auto result = run_quillmere(args);
        EXPECT_EQ(result.exit_code, c.code) << result.err;
        if (c.code == 2) {
            EXPECT_EQ(result.err, "Refusing to merge " + (dir / "-dash.txt").string()
                    + ": every side git handed over is empty, but the file still holds conflict markers; resolve it "
                      "by hand.\n");
            EXPECT_EQ(read(dir / "-dash.txt"), conflicted);
        }
    }
}

TEST(Mergetool, TheMergedFileIsReplacedWholeKeepingItsMode)
{
    test_support::TempDir dir;
    std::string const ours = std::string(4096, 'o') + "\nshared\n";
    std::string const theirs = "shared\n" + std::string(4096, 't') + "\n";
    write(dir / "base", "shared\n");
    write(dir / "theirs", theirs);

    // The result written over our side, as a failed write would leave it: the
    // file size limit stops the write after 1024 bytes.
    write(dir / "ours", ours);
    fs::permissions(dir / "ours", fs::perms(0755));
    auto cut = test_support::run_process({ "/bin/sh", "-c", "trap '' XFSZ; ulimit -f 2; exec \"$@\"", "sh", QUILLMERE_EXE,
                                              "mergetool", "--base", (dir / "base").string(), "--local",
                                              (dir / "ours").string(), "--remote", (dir / "theirs").string(),
                                              "--merged", (dir / "ours").string() },
        { {}, { { "DISPLAY", "" }, { "WAYLAND_DISPLAY", "" }, { "SENTRY_DSN", "" } }, {} });
    EXPECT_EQ(cut.exit_code, 2);
    EXPECT_TRUE(cut.err.starts_with("Failed to write merged output to " + (dir / "ours").string() + ": ")) << cut.err;
    EXPECT_EQ(read(dir / "ours"), ours);
    for (auto const& entry : fs::directory_iterator(dir.path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".ours.tmp")) << entry.path();

    auto merged = run_quillmere({ "mergetool", "--base", (dir / "base").string(), "--local", (dir / "ours").string(),
        "--remote", (dir / "theirs").string(), "--merged", (dir / "ours").string() });
    EXPECT_EQ(merged.exit_code, 0) << merged.err;
    EXPECT_EQ(read(dir / "ours"), std::string(4096, 'o') + "\nshared\n" + std::string(4096, 't') + "\n");
    EXPECT_EQ(fs::status(dir / "ours").permissions(), fs::perms(0755));
}

TEST(Mergetool, BadInputsExitTwoWithTheMessage)
{
    test_support::TempDir dir;
    write(dir / "local", "x\n");
    write(dir / "remote", "y\n");
    write(dir / "unreadable", "z\n");
    fs::permissions(dir / "unreadable", fs::perms::none);
    auto unreadable = run_quillmere({ "mergetool", "--local", (dir / "unreadable").string(), "--remote",
        (dir / "remote").string(), "-o", (dir / "m").string() });
    if (::geteuid() != 0) { // root reads it all the same
        EXPECT_EQ(unreadable.exit_code, 2);
        EXPECT_EQ(unreadable.err, "Failed to read local file " + (dir / "unreadable").string()
                + ": Permission denied (os error 13)\n");
    }

    auto missing_side = run_quillmere({ "mergetool", "--local", (dir / "nope").string(), "--remote",
        (dir / "remote").string(), "-o", (dir / "m").string() });
    EXPECT_EQ(missing_side.exit_code, 2);
    EXPECT_EQ(missing_side.err, "Local path does not exist: " + (dir / "nope").string() + "\n");

    auto non_utf8 = run_quillmere({ "mergetool", "--local", (dir / "\xff").string(), "--remote",
        (dir / "remote").string(), "-o", (dir / "m").string() });
    EXPECT_EQ(non_utf8.exit_code, 2);
    EXPECT_EQ(non_utf8.err, "Local path does not exist: " + dir.path().string() + "/\xEF\xBF\xBD\n");
}

TEST(Mergetool, GitMergetoolRunsItInPlaceOnARealConflict)
{
    SetUpHome home;
    test_support::isolate_git_environment();
    auto repo = test_support::TestRepo::init();
    repo.make_conflict("conflict.txt");

    auto run = test_support::run_process({ "git", "mergetool", "--no-prompt", "conflict.txt" }, { repo.path(), home.env, {} });
    EXPECT_NE(run.exit_code, 0); // the conflict stays, and git was told so
    auto merged = repo.read("conflict.txt");
    EXPECT_NE(merged.find("<<<<<<< "), std::string::npos) << merged;
    EXPECT_NE(merged.find("main's change"), std::string::npos);
    EXPECT_NE(merged.find("side's change"), std::string::npos);
    EXPECT_NE(repo.git({ "status", "--porcelain" }).find("UU conflict.txt"), std::string::npos);
}

TEST(Mergetool, GitMergetoolResolvesWhatGitLeftAsAConflict)
{
    SetUpHome home;
    test_support::isolate_git_environment();
    auto repo = test_support::TestRepo::init();
    repo.commit_file("f.txt", "one\ntwo\nthree\n", "base");
    repo.branch("side");
    repo.commit_file("f.txt", "ONE\ntwo\nthree\n", "main changes the first line");
    repo.checkout("side");
    repo.commit_file("f.txt", "one\nTWO\nthree\n", "side changes the second line");
    repo.checkout("main");
    ASSERT_FALSE(repo.merge("side").ok()); // git calls changes to adjacent lines a conflict

    auto run = test_support::run_process({ "git", "mergetool", "--no-prompt", "f.txt" }, { repo.path(), home.env, {} });
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_EQ(repo.read("f.txt"), "ONE\nTWO\nthree\n");
    EXPECT_EQ(repo.git({ "status", "--porcelain", "--untracked-files=no" }), "M  f.txt\n");
}

TEST(Mergetool, GitMergetoolWithAutoResolvesWhitespaceOnlyConflicts)
{
    SetUpHome home;
    // The tool command as setup wrote it, with --auto added.
    auto cmd = test_support::run_process({ "git", "config", "--global", "mergetool.quillmere.cmd" }, { {}, home.env, {} });
    ASSERT_EQ(cmd.exit_code, 0);
    auto with_auto = cmd.out.substr(0, cmd.out.size() - 1) + " --auto";
    ASSERT_EQ(test_support::run_process({ "git", "config", "--global", "mergetool.quillmere.cmd", with_auto },
                  { {}, home.env, {} })
                  .exit_code,
        0);

    test_support::isolate_git_environment();
    auto repo = test_support::TestRepo::init();
    repo.commit_file("w.txt", "a\nb\nc\n", "base");
    repo.branch("side");
    repo.commit_file("w.txt", "a\nb  \nc\n", "trailing blanks");
    repo.checkout("side");
    repo.commit_file("w.txt", "a\n  b\nc\n", "leading blanks");
    repo.checkout("main");
    ASSERT_FALSE(repo.merge("side").ok());
    auto run = test_support::run_process({ "git", "mergetool", "--no-prompt", "w.txt" }, { repo.path(), home.env, {} });
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    auto merged = repo.read("w.txt");
    EXPECT_EQ(merged.find("<<<<<<<"), std::string::npos) << merged;
    EXPECT_EQ(repo.git({ "diff", "--name-only", "--diff-filter=U" }), ""); // git took the answer

    auto conflict = test_support::TestRepo::init();
    conflict.make_conflict("c.txt");
    auto unresolved = test_support::run_process({ "git", "mergetool", "--no-prompt", "c.txt" }, { conflict.path(), home.env, {} });
    EXPECT_NE(unresolved.exit_code, 0);
    EXPECT_NE(conflict.read("c.txt").find("<<<<<<< "), std::string::npos);
}
