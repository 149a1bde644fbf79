#include "foundation/services/command.h"
#include "git-backend/backend_git.h"
#include "git-backend/repo/backend_repo_internal.h"
#include "git-backend/repo/blame.h"
#include "git-backend/repo/status/lanes.h"
#include "git-backend/tests/repo_fixture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <map>

using namespace git_backend;
using foundation::DiffArea;
using foundation::DiffTarget;
using test_support::TestRepo;

namespace {

std::shared_ptr<foundation::GitRepository> open_repo(std::filesystem::path const& path)
{
    return MUST(BackendGit().open(path));
}

std::string status_text(foundation::RepoStatus const& status)
{
    static char const* const kinds[] = { "Untracked", "Modified", "Added", "Deleted", "Renamed", "Conflicted" };
    std::string text;
    for (auto const& entry : status.staged)
        text += fmt::format("S {} {}\n", kinds[static_cast<int>(entry.kind)], entry.path.native());
    for (auto const& entry : status.unstaged)
        text += fmt::format("U {} {}\n", kinds[static_cast<int>(entry.kind)], entry.path.native());
    return text;
}

std::string diff_text(foundation::Diff const& diff)
{
    std::string text;
    for (auto const& line : diff.lines) {
        text += line.text.as_ref();
        text += "\n";
    }
    return text;
}

struct GitBlameLine {
    std::string commit;
    std::string author;
    std::string time;
    std::string summary;
    std::string text;
};

std::vector<GitBlameLine> git_blame_lines(TestRepo& repo, std::string const& path)
{
    std::vector<GitBlameLine> lines;
    std::map<std::string, GitBlameLine> seen;
    GitBlameLine current;
    for (auto const& line : test_util::split(repo.git({ "blame", "--porcelain", "--", path }), '\n')) {
        if (line[0] == '\t') {
            current.text = line.substr(1);
            if (seen.contains(current.commit)) {
                auto known = seen[current.commit];
                known.text = current.text;
                current = known;
            } else {
                seen[current.commit] = current;
            }
            lines.push_back(current);
            current = {};
        } else if (line.size() > 40 && line[40] == ' ' && line.find_first_not_of("0123456789abcdef") >= 40) {
            current.commit = line.substr(0, 40);
        } else if (line.starts_with("author ")) {
            current.author = line.substr(7);
        } else if (line.starts_with("author-time ")) {
            current.time = line.substr(12);
        } else if (line.starts_with("summary ")) {
            current.summary = line.substr(8);
        }
    }
    return lines;
}

}

TEST(Diffs, WorkingTreeAndCommitTargets)
{
    auto source = TestRepo::init();
    source.commit_file("a.txt", "one\ntwo\n", "first");
    source.write("a.txt", "one\r\ntwo\nthree\n");
    auto repo = open_repo(source.path());

    auto unstaged = MUST(repo->diff_unified(DiffTarget { DiffTarget::WorkingTree { "a.txt", DiffArea::Unstaged } }));
    EXPECT_NE(unstaged.find("+three"), std::string::npos);
    // A carriage return at the end of a line is no change in the unstaged diff.
    EXPECT_EQ(unstaged.find("-one"), std::string::npos);
    EXPECT_EQ(MUST(repo->diff_unified(DiffTarget { DiffTarget::WorkingTree { "a.txt", DiffArea::Staged } })), "");

    source.git({ "add", "a.txt" });
    auto staged = MUST(repo->diff_parsed(DiffTarget { DiffTarget::WorkingTree { "a.txt", DiffArea::Staged } }));
    EXPECT_FALSE(staged.lines.empty());

    std::string added = source.commit_file("-dash file.txt", "new\n", "add");
    auto synthetic = MUST(repo->diff_parsed(DiffTarget { DiffTarget::Commit { foundation::CommitId(added), std::filesystem::path("-dash file.txt") } }));
    EXPECT_NE(diff_text(synthetic).find("new file mode 100644"), std::string::npos);
    auto by_git = MUST(repo->diff_unified(DiffTarget { DiffTarget::Commit { foundation::CommitId(added), std::filesystem::path("-dash file.txt") } }));
    EXPECT_EQ(diff_text(synthetic), by_git);

    source.git({ "rm", "-q", "--", "-dash file.txt" });
    source.git({ "commit", "-q", "-m", "remove" });
    std::string removed = source.head();
    auto deletion = MUST(repo->diff_parsed(DiffTarget { DiffTarget::CommitRange { foundation::CommitId(added), foundation::CommitId(removed), std::filesystem::path("-dash file.txt") } }));
    EXPECT_NE(diff_text(deletion).find("deleted file mode 100644"), std::string::npos);
}

TEST(Diffs, FailuresCancellationAndNonUtf8)
{
    auto source = TestRepo::init();
    source.commit_file("a.txt", "one\n", "first");
    source.write(std::string("latin.txt"), "caf\xe9\n");
    source.git({ "add", "latin.txt" });
    source.git({ "commit", "-q", "-m", "latin" });
    auto repo = open_repo(source.path());
    auto commit = foundation::CommitId(source.head());

    auto unsupported = repo->diff_parsed(DiffTarget { DiffTarget::Commit { commit, std::filesystem::path("latin.txt") } });
    ASSERT_FALSE(unsupported);
    EXPECT_EQ(unsupported.error().display_text(), "Unsupported: file is not valid UTF-8");
    auto whole = repo->diff_parsed(DiffTarget { DiffTarget::Commit { commit, std::nullopt } });
    ASSERT_FALSE(whole);
    EXPECT_EQ(whole.error().display_text(), "git diff produced non-UTF-8 output: stream did not contain valid UTF-8");
    EXPECT_EQ(repo->diff_unified(DiffTarget { DiffTarget::Commit { commit, std::nullopt } }).error().display_text(), "git diff produced non-UTF-8 output");

    auto bad = repo->diff_parsed(DiffTarget { DiffTarget::Commit { foundation::CommitId(std::string(40, 'f')), std::nullopt } });
    ASSERT_FALSE(bad);
    ASSERT_TRUE(bad.error().git_failure());
    EXPECT_EQ(bad.error().git_failure()->command, "git diff");

    auto option = repo->diff_unified(DiffTarget { DiffTarget::Commit { foundation::CommitId("--output=/tmp/x"), std::nullopt } });
    ASSERT_FALSE(option);
    EXPECT_FALSE(option.error().git_failure());

    foundation::CancellationToken token;
    token.cancel();
    EXPECT_TRUE(repo->diff_parsed_cancellable(DiffTarget { DiffTarget::Commit { commit, std::nullopt } }, token).error().is_cancelled());
}

TEST(Blame, AgreesWithGitOnGeneratedRepositories)
{
    for (unsigned seed : { 31u, 32u }) {
        SCOPED_TRACE(seed);
        auto source = TestRepo::init();
        test_util::generate_history(source, seed, 40);
        auto repo = open_repo(source.path());
        int checked = 0;
        for (auto const& path : test_util::split(source.git({ "ls-files", "-z" }), '\0')) {
            if (path.starts_with("bin") || path.find("crlf") != std::string::npos)
                continue;
            SCOPED_TRACE(path);
            auto ours = MUST(repo->blame_file(path, std::nullopt));
            auto git = git_blame_lines(source, path);
            ASSERT_EQ(ours.size(), git.size());
            for (size_t i = 0; i < ours.size(); ++i) {
                EXPECT_EQ(ours[i].commit_id.view(), git[i].commit);
                EXPECT_EQ(ours[i].author.view(), git[i].author);
                EXPECT_EQ(std::to_string(ours[i].author_time_unix.value_or(-1)), git[i].time);
                EXPECT_EQ(ours[i].summary.view(), git[i].summary);
                EXPECT_EQ(ours[i].line, git[i].text);
            }
            ++checked;
        }
        EXPECT_GT(checked, 0);
    }
}

TEST(Blame, WorkTreeStagedAndUncommittedLines)
{
    auto source = TestRepo::init();
    source.commit_file("f.txt", "a\nb\n", "first\n\nbody text\n");
    auto repo = open_repo(source.path());
    auto at_head = MUST(repo->blame_file("f.txt", std::nullopt));
    ASSERT_EQ(at_head.size(), 2u);
    EXPECT_EQ(at_head[0].body, foundation::SharedString("body text"));
    EXPECT_FALSE(at_head[0].prior_exists);

    source.write("f.txt", "a\nchanged\n");
    auto worktree = MUST(repo->blame_worktree_file("f.txt", DiffArea::Unstaged));
    ASSERT_EQ(worktree.size(), 2u);
    EXPECT_EQ(worktree[0].commit_id.view(), source.head());
    EXPECT_EQ(worktree[1].commit_id.view(), std::string(40, '0'));
    EXPECT_EQ(worktree[1].author.view(), "Not Committed Yet");

    auto staged = MUST(repo->blame_worktree_file("f.txt", DiffArea::Staged));
    EXPECT_EQ(staged[1].commit_id.view(), source.head());

    source.write("new.txt", "x\r\ny");
    auto fresh = MUST(repo->blame_worktree_file("new.txt", DiffArea::Unstaged));
    ASSERT_EQ(fresh.size(), 2u);
    EXPECT_EQ(fresh[0].line, "x");
    EXPECT_EQ(fresh[1].line, "y");
    EXPECT_EQ(repo->blame_worktree_file("new.txt", DiffArea::Staged).error().display_text(), "no staged content for new.txt");
}

TEST(Blame, PorcelainRenamesAndPreviousCommits)
{
    std::string id(40, 'a');
    std::string output = id + " 1 1 1\nauthor A\nauthor-time 17\nsummary s\nprevious " + std::string(40, 'b') + " old.txt\nfilename old.txt\n\tline\r\n"
        + std::string(40, '0') + " 2 2 1\nauthor Not Committed Yet\nfilename new.txt\n\tfresh";
    auto lines = git_backend::repo::blame::parse_porcelain(output, "new.txt");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].source_path, std::filesystem::path("old.txt"));
    EXPECT_TRUE(lines[0].prior_exists);
    EXPECT_EQ(lines[0].author_time_unix, 17);
    EXPECT_EQ(lines[0].line, "line");
    EXPECT_EQ(lines[1].summary.view(), "Not Committed Yet");
    EXPECT_FALSE(lines[1].source_path);
}

TEST(Staging, StageUnstageAndDiscardAgreeWithGit)
{
    auto source = TestRepo::init();
    source.commit_file("a.txt", "a\n", "first");
    source.commit_file("b[1].txt", "b\n", "second");
    auto repo = open_repo(source.path());
    source.write("a.txt", "changed\n");
    source.write("b[1].txt", "changed\n");
    source.write("b1.txt", "glob would match me\n");
    source.write("-new.txt", "new\n");
    std::vector<std::filesystem::path> paths { "b[1].txt", "-new.txt" };
    MUST(repo->stage(paths));
    EXPECT_EQ(status_text(MUST(repo->status())), "S Added -new.txt\nS Modified b[1].txt\nU Modified a.txt\nU Untracked b1.txt\n");

    std::vector<std::filesystem::path> one { "b[1].txt" };
    MUST(repo->unstage(one));
    EXPECT_EQ(status_text(MUST(repo->status())), "S Added -new.txt\nU Modified a.txt\nU Untracked b1.txt\nU Modified b[1].txt\n");

    MUST(repo->unstage({}));
    EXPECT_EQ(status_text(MUST(repo->status())), "U Untracked -new.txt\nU Modified a.txt\nU Untracked b1.txt\nU Modified b[1].txt\n");

    MUST(repo->stage({}));
    EXPECT_EQ(status_text(MUST(repo->status())), "S Added -new.txt\nS Modified a.txt\nS Added b1.txt\nS Modified b[1].txt\n");

    source.write("a.txt", "changed twice\n");
    std::vector<std::filesystem::path> discard { "a.txt", "-new.txt", "b1.txt" };
    MUST(repo->discard_worktree_changes(discard));
    // The staged change of a.txt stays; files only staged as new are removed.
    EXPECT_EQ(status_text(MUST(repo->status())), "S Modified a.txt\nS Modified b[1].txt\n");
    EXPECT_EQ(source.read("a.txt"), "changed\n");
    EXPECT_FALSE(std::filesystem::exists(source / "-new.txt"));
}

TEST(Staging, UnmergedPathsAreSpared)
{
    auto source = TestRepo::init();
    source.commit_file("base.txt", "base\n", "base");
    source.make_conflict("conflict.txt");
    auto repo = open_repo(source.path());
    std::vector<std::filesystem::path> conflicted { "conflict.txt" };
    MUST(repo->unstage(conflicted));
    MUST(repo->unstage({}));
    auto status = MUST(repo->status());
    ASSERT_EQ(status.unstaged.size(), 1u);
    EXPECT_EQ(status.unstaged[0].kind, foundation::FileStatusKind::Conflicted);
    auto refused = repo->discard_worktree_changes(conflicted);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().display_text(), "Cannot discard changes for conflicted files.");
}

TEST(Staging, UnbornRepositoryUnstagesEverything)
{
    auto source = TestRepo::init();
    source.write("a.txt", "a\n");
    source.write("b.txt", "b\n");
    auto repo = open_repo(source.path());
    MUST(repo->stage({}));
    EXPECT_EQ(MUST(repo->staged_status()).size(), 2u);
    MUST(repo->unstage({}));
    EXPECT_TRUE(MUST(repo->staged_status()).empty());
}

TEST(Revisions, CurrentBranchFallsBackToGitAndNamesBothFailures)
{
    auto source = TestRepo::init();
    source.commit_file("a", "1", "one");
    auto repo = open_repo(source.path());
    source.write(".git/HEAD", "garbage\n");
    auto broken = repo->current_branch();
    ASSERT_FALSE(broken);
    EXPECT_TRUE(broken.error().display_text().starts_with("current branch: libgit2 path failed (libgit2 head: ")) << broken.error().display_text();
    EXPECT_NE(broken.error().display_text().find("cli fallback failed ("), std::string::npos);
}

TEST(Revisions, MergeBaseAndArgumentChecks)
{
    auto source = TestRepo::init();
    std::string base = source.commit_file("a", "1", "base");
    source.branch("side");
    source.commit_file("a", "2", "main");
    source.checkout("side");
    source.commit_file("b", "1", "side");
    auto repo = open_repo(source.path());
    auto found = repo->merge_base("main", "side");
    ASSERT_TRUE(found && found->has_value());
    EXPECT_EQ((*found)->as_str(), base);
    EXPECT_EQ(repo->merge_base("-x", "side").error().display_text(), "invalid revision: values starting with '-' are not allowed");
    EXPECT_EQ(repo->merge_base("main", "").error().display_text(), "invalid revision: value is empty");
    source.git({ "checkout", "-q", "--orphan", "lonely" });
    source.commit_file("c", "1", "unrelated");
    auto unrelated = repo->merge_base("main", "lonely");
    ASSERT_TRUE(unrelated);
    EXPECT_FALSE(unrelated->has_value());
    EXPECT_TRUE(repo->merge_base("main", "no-such").error().git_failure());
}

TEST(StatusPipeline, SubmodulePointerChangesComeFromGit)
{
    auto inner = TestRepo::init();
    inner.commit_file("x", "1", "inner one");
    auto outer = TestRepo::init();
    outer.commit_file("top", "1", "outer");
    outer.git({ "-c", "protocol.file.allow=always", "submodule", "add", "-q", inner.path().string(), "sub" });
    outer.git({ "commit", "-q", "-m", "add submodule" });
    auto repo = open_repo(outer.path());
    EXPECT_EQ(status_text(MUST(repo->status())), "");
    TestRepo::clone(inner.path().string());
    test_support::run_process({ "git", "-C", (outer / "sub").string(), "-c", "user.name=T", "-c", "user.email=t@x", "commit", "-q", "--allow-empty", "-m", "moved" });
    EXPECT_EQ(status_text(MUST(repo->status())), "U Modified sub\n");
    outer.git({ "add", "sub" });
    EXPECT_EQ(status_text(MUST(repo->status())), "S Modified sub\n");
    EXPECT_EQ(status_text(foundation::RepoStatus { MUST(repo->staged_status()), {} }), "S Modified sub\n");
}

TEST(BranchEdits, CreateWithGitsTextsAndDelete)
{
    auto source = TestRepo::init();
    std::string first = source.commit_file("a", "1", "one");
    auto repo = open_repo(source.path());
    MUST(repo->create_branch("topic", foundation::CommitId(first)));
    EXPECT_EQ(source.rev_parse("topic"), first);
    EXPECT_NE(source.git({ "reflog", "show", "topic" }).find("branch: Created from " + first), std::string::npos);

    struct Case {
        std::string name;
        std::string target;
        std::string text;
    } const cases[] = {
        { "topic", first, "git branch failed: fatal: a branch named 'topic' already exists" },
        { "other", "nowhere", "git branch failed: fatal: not a valid object name: 'nowhere'" },
        { "-x", first, "invalid branch name: values starting with '-' are not allowed" },
        { "", first, "invalid branch name: value is empty" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = repo->create_branch(c.name, foundation::CommitId(c.target));
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().display_text(), c.text);
    }
    std::string tree = source.rev_parse("HEAD^{tree}");
    auto not_commit = repo->create_branch("t", foundation::CommitId(tree));
    ASSERT_FALSE(not_commit);
    EXPECT_NE(not_commit.error().display_text().find("is a tree, not a commit"), std::string::npos);

    MUST(repo->delete_branch("topic"));
    EXPECT_FALSE(source.try_git({ "rev-parse", "--verify", "-q", "topic" }).ok());
    EXPECT_TRUE(repo->delete_branch("topic").error().git_failure());
}

TEST(Push, ForcedPushWithLeaseToTheUpstream)
{
    auto remote = TestRepo::init(test_support::Bare::Yes);
    auto source = TestRepo::init();
    source.commit_file("a", "1", "one");
    source.git({ "remote", "add", "origin", remote.path().string() });
    source.git({ "push", "-q", "-u", "origin", "main" });
    source.commit_file("a", "2", "two");
    source.git({ "push", "-q" });
    source.git({ "reset", "-q", "--hard", "HEAD~1" });
    source.commit_file("a", "3", "rewritten");
    auto repo = open_repo(source.path());
    auto output = MUST(repo->push_force_with_output());
    EXPECT_EQ(output.command, "git push --force-with-lease --force-if-includes origin HEAD:refs/heads/main");
    EXPECT_EQ(remote.rev_parse("main"), source.head());

    auto backend = std::dynamic_pointer_cast<git_backend::BackendRepo>(repo);
    ASSERT_TRUE(backend);
    EXPECT_EQ(push_head(*backend, "-o", "main", "", false).error().display_text(), "invalid remote name: values starting with '-' are not allowed");
    auto plain = MUST(push_head(*backend, "origin", "copy", "", false));
    EXPECT_EQ(plain.command, "git push origin HEAD:refs/heads/copy");
    EXPECT_EQ(remote.rev_parse("copy"), source.head());
}

TEST(Worktrees, ListAddAndRemove)
{
    auto source = TestRepo::init();
    source.commit_file("a", "1", "one");
    auto repo = open_repo(source.path());
    auto list = MUST(repo->list_worktrees());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].path, repo->spec().workdir);
    EXPECT_EQ(list[0].branch, "main");

    test_support::TempDir elsewhere;
    auto linked = elsewhere / "-linked tree";
    MUST(repo->add_worktree_with_output(linked, std::string_view("HEAD")));
    list = MUST(repo->list_worktrees());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].path, std::filesystem::canonical(linked));
    EXPECT_TRUE(list[1].detached);
    EXPECT_FALSE(list[1].branch);
    EXPECT_EQ(list[1].head->as_str(), source.head());

    auto through_linked = open_repo(linked);
    EXPECT_EQ(MUST(through_linked->list_worktrees()).size(), 2u);
    MUST(repo->remove_worktree_with_output(linked));
    EXPECT_EQ(MUST(repo->list_worktrees()).size(), 1u);
}

TEST(Patches, ExportAndApplyAgainWithoutTemporaryLeftovers)
{
    auto source = TestRepo::init();
    source.commit_file("a.txt", "one\n", "first");
    std::string second = source.commit_file("a.txt", "one\ntwo\n", "second");
    auto repo = open_repo(source.path());
    test_support::TempDir out;
    auto output = MUST(repo->export_patch_with_output(foundation::CommitId(second), out / "c.patch"));
    EXPECT_EQ(output.command, "Export patch " + second);
    EXPECT_TRUE(source.read(out / "c.patch").starts_with("From " + second));

    MUST(repo->export_range_patch_with_output(foundation::CommitId(source.rev_parse("HEAD~1")), foundation::CommitId(second), out / "r.patch"));
    source.git({ "reset", "-q", "--hard", "HEAD~1" });
    MUST(repo->apply_patch_with_output(out / "r.patch"));
    EXPECT_EQ(source.read("a.txt"), "one\ntwo\n");

    std::string hunk = "diff --git a/a.txt b/a.txt\n--- a/a.txt\n+++ b/a.txt\n@@ -1,2 +1,3 @@\n one\n two\n+three\n";
    MUST(repo->apply_unified_patch_to_worktree_with_output(hunk, false));
    MUST(repo->apply_unified_patch_to_index_with_output(hunk, false));
    EXPECT_EQ(source.git({ "diff", "--cached", "--stat" }).empty(), false);
    auto reversed = MUST(repo->apply_unified_patch_to_index_with_output(hunk, true));
    EXPECT_TRUE(reversed.command.starts_with("git apply --cached --reverse "));
    auto temp_file = std::filesystem::path(reversed.command.substr(std::string("git apply --cached --reverse ").size()));
    EXPECT_FALSE(std::filesystem::exists(temp_file));
}
