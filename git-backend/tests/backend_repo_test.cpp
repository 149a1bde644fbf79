#include "git-backend/backend_git.h"
#include "git-backend/repo/backend_repo.h"
#include "git-backend/repo/remotes.h"
#include "git-backend/tests/repo_fixture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace git_backend;
using foundation::Error;
using test_support::TestRepo;

namespace {

std::shared_ptr<foundation::GitRepository> open_repo(std::filesystem::path const& path)
{
    return MUST(BackendGit().open(path));
}

}

TEST(OpenRepository, WorkTreesLinkedWorkTreesAndBareRepositories)
{
    auto repo = TestRepo::init();
    repo.commit_file("a", "1", "one");
    repo.git({ "worktree", "add", "-q", (repo.path().parent_path() / (repo.path().filename().string() + "-linked")).string() });
    auto linked = repo.path().parent_path() / (repo.path().filename().string() + "-linked");
    auto bare = TestRepo::init(test_support::Bare::Yes);

    for (auto const& path : { repo.path(), linked, bare.path() }) {
        SCOPED_TRACE(path.string());
        auto opened = BackendGit().open(path);
        ASSERT_TRUE(opened) << opened.error().display_text();
        EXPECT_EQ((*opened)->spec().workdir, std::filesystem::canonical(path));
    }
    std::filesystem::remove_all(linked);
}

TEST(OpenRepository, AnotherUsersRepositoryOpensWithReducedTrust)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "handing a repository to another user needs root";
    auto repo = TestRepo::init();
    repo.commit_file("a", "1", "one");
    repo.write("b", "2");
    for (auto const& entry : std::filesystem::recursive_directory_iterator(repo.path()))
        ASSERT_EQ(::lchown(entry.path().c_str(), 65534, 65534), 0);
    ASSERT_EQ(::lchown(repo.path().c_str(), 65534, 65534), 0);

    auto opened = BackendGit().open(repo.path());
    ASSERT_TRUE(opened) << opened.error().display_text();
    EXPECT_EQ(MUST((*opened)->head_commit_id())->as_str(), repo.head());
    EXPECT_EQ(MUST((*opened)->worktree_status()).size(), 1u);
}

TEST(OpenRepository, RefusesWhatIsNotARepository)
{
    auto repo = TestRepo::init();
    repo.write("sub/file", "x");
    test_support::TempDir plain;
    struct Case {
        std::filesystem::path path;
        char const* text;
    } const cases[] = {
        { plain.path(), "Not a repository" },
        { repo / "sub", "Not a repository" },
        { plain / "missing", "I/O error: entity not found" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.path.string());
        auto opened = BackendGit().open(c.path);
        ASSERT_FALSE(opened);
        EXPECT_EQ(opened.error().display_text(), c.text);
    }
}

TEST(OpenRepository, CanonicalPathAndCancellation)
{
    auto repo = TestRepo::init();
    std::filesystem::create_directory(repo / "sub");
    auto opened = MUST(BackendGit().open(repo / "sub" / ".."));
    EXPECT_EQ(opened->spec().workdir, std::filesystem::canonical(repo.path()));
    foundation::CancellationToken token;
    token.cancel();
    EXPECT_TRUE(BackendGit().open_cancellable(repo.path(), token).error().is_cancelled());
}

TEST(BackendRepoOperations, BareRepositoryRefusesWorkTreeStatus)
{
    auto bare = TestRepo::init(test_support::Bare::Yes);
    auto repo = open_repo(bare.path());
    auto status = repo->status();
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error().display_text(), "libgit2 status missing workdir");
    EXPECT_TRUE(MUST(repo->log_history_mode_page(foundation::HistoryMode::FullReachable, 10, std::nullopt)).commits.empty());
}

TEST(BackendRepoOperations, CurrentBranchHeadAndReflog)
{
    auto source = TestRepo::init();
    auto repo = open_repo(source.path());
    EXPECT_EQ(MUST(repo->current_branch()), "main");
    EXPECT_EQ(MUST(repo->head_commit_id()), std::nullopt);
    EXPECT_TRUE(MUST(repo->reflog_head(0)).empty());
    auto unborn = repo->reflog_head(10);
    ASSERT_FALSE(unborn);
    EXPECT_EQ(unborn.error().git_failure()->detail, "fatal: your current branch 'main' does not have any commits yet");

    source.commit_file("a", "1", "one");
    source.commit_file("a", "2", "two");
    source.commit_file("a", "3", "three");
    EXPECT_EQ(MUST(repo->head_commit_id())->as_str(), source.head());
    auto reflog = MUST(repo->reflog_head(10));
    ASSERT_EQ(reflog.size(), 3u);
    EXPECT_EQ(reflog[0].selector.view(), "HEAD@{0}");
    EXPECT_EQ(reflog[0].new_id.as_str(), source.head());
    EXPECT_EQ(reflog[2].message.view(), "commit (initial): one");
    EXPECT_EQ(reflog[0].author.view(), "Test Committer");
    EXPECT_EQ(MUST(repo->reflog_head(2)).size(), 2u);

    source.git({ "checkout", "-q", "--detach" });
    EXPECT_EQ(MUST(repo->current_branch()), "HEAD");
}

TEST(BackendRepoOperations, StashLinesNewestFirst)
{
    auto source = TestRepo::init();
    source.commit_file("a", "1", "one");
    auto repo = open_repo(source.path());
    EXPECT_TRUE(MUST(repo->stash_list()).empty());
    for (int i = 0; i < 3; ++i) {
        source.write("a", std::to_string(i + 10));
        source.git({ "stash", "push", "-q", "-m", fmt::format("stash {}", i) });
    }
    auto stashes = MUST(repo->stash_list());
    ASSERT_EQ(stashes.size(), 3u);
    EXPECT_EQ(stashes[0].message.view(), "On main: stash 2");
    EXPECT_EQ(stashes[0].id.as_str(), source.rev_parse("stash@{0}"));
    EXPECT_EQ(stashes[2].index, 2u);
}

TEST(BackendRepoOperations, StashLineWithANullIdKeepsItsPosition)
{
    auto source = TestRepo::init();
    source.commit_file("a", "1", "one");
    for (int i = 0; i < 3; ++i) {
        source.write("a", std::to_string(i + 10));
        source.git({ "stash", "push", "-q", "-m", fmt::format("stash {}", i) });
    }
    // The middle line (stash@{1}) gets the null id as its new id.
    auto log = source.read(".git/logs/refs/stash");
    size_t second = log.find('\n') + 1;
    log.replace(second + 41, 40, std::string(40, '0'));
    source.write(".git/logs/refs/stash", log);

    auto stashes = MUST(open_repo(source.path())->stash_list());
    ASSERT_EQ(stashes.size(), 2u);
    EXPECT_EQ(stashes[0].index, 0u);
    EXPECT_EQ(stashes[0].id.as_str(), source.rev_parse("stash@{0}"));
    EXPECT_EQ(stashes[1].index, 2u);
    EXPECT_EQ(stashes[1].message.view(), "On main: stash 0");
}

TEST(BackendRepoOperations, ReflogReadsOnlyTheLinesTheLimitAsksFor)
{
    auto source = TestRepo::init();
    for (int i = 0; i < 5; ++i)
        source.commit_file("a", std::to_string(i), fmt::format("commit {}", i));
    // An unreadable oldest line is never reached by a read that stops before it.
    source.write(".git/logs/HEAD", "not a reflog line\n" + source.read(".git/logs/HEAD"));
    auto repo = open_repo(source.path());

    auto newest = MUST(repo->reflog_head(3));
    ASSERT_EQ(newest.size(), 3u);
    EXPECT_EQ(newest[0].message.view(), "commit: commit 4");
    EXPECT_EQ(newest[2].message.view(), "commit: commit 2");
    EXPECT_EQ(newest[2].selector.view(), "HEAD@{2}");

    auto all = repo->reflog_head(10);
    ASSERT_FALSE(all);
    EXPECT_TRUE(all.error().display_text().starts_with("libgit2 reflog HEAD: ")) << all.error().display_text();
}

TEST(BackendRepoOperations, BranchDivergenceAgreesWithGit)
{
    for (unsigned seed : { 21u, 22u, 23u }) {
        SCOPED_TRACE(seed);
        auto origin = TestRepo::init();
        test_util::generate_history(origin, seed, 30);
        origin.git({ "checkout", "-q", "main" });
        auto clone = TestRepo::clone(origin.path().string());
        for (auto const& remote_branch : test_util::split(clone.git({ "for-each-ref", "--format=%(refname:short)", "refs/remotes/origin" }), '\n')) {
            if (remote_branch == "origin/HEAD" || remote_branch == "origin/main")
                continue;
            clone.git({ "branch", "--track", remote_branch.substr(7), remote_branch });
        }
        // Move both sides apart.
        std::mt19937 rng(seed);
        for (auto const& name : test_util::split(clone.git({ "for-each-ref", "--format=%(refname:short)", "refs/heads" }), '\n')) {
            clone.git({ "checkout", "-q", name });
            for (unsigned i = rng() % 3; i > 0; --i)
                clone.commit_file(fmt::format("local-{}-{}", name, i), "x", "local");
            if (rng() % 2)
                clone.git({ "reset", "-q", "--hard", "HEAD~1" });
        }
        clone.branch("no-upstream");
        auto repo = open_repo(clone.path());
        auto branches = MUST(repo->list_branches());
        auto names = test_util::split(clone.git({ "for-each-ref", "--format=%(refname:short)", "refs/heads" }), '\n');
        ASSERT_EQ(branches.size(), names.size());
        for (auto const& branch : branches) {
            SCOPED_TRACE(branch.name);
            EXPECT_EQ(branch.target.as_str(), clone.rev_parse("refs/heads/" + branch.name));
            if (branch.name == "no-upstream") {
                EXPECT_FALSE(branch.upstream);
                continue;
            }
            ASSERT_TRUE(branch.upstream);
            EXPECT_EQ(branch.upstream->remote, "origin");
            auto counts = test_util::split(clone.git({ "rev-list", "--left-right", "--count", branch.name + "..." + branch.name + "@{upstream}" }), '\t');
            ASSERT_TRUE(branch.divergence);
            EXPECT_EQ(branch.divergence->ahead, std::stoul(counts[0]));
            EXPECT_EQ(branch.divergence->behind, std::stoul(counts[1]));
        }
        clone.git({ "checkout", "-q", "main" });
        auto head = MUST(repo->upstream_divergence());
        auto counts = test_util::split(clone.git({ "rev-list", "--left-right", "--count", "HEAD...@{upstream}" }), '\t');
        ASSERT_TRUE(head);
        EXPECT_EQ(head->ahead, std::stoul(counts[0]));
        EXPECT_EQ(head->behind, std::stoul(counts[1]));
    }
}

TEST(BackendRepoOperations, BranchesWithoutConfigurationComeFromLooseFilesOrPackedRefs)
{
    auto source = TestRepo::init();
    source.commit_file("a", "1", "one");
    source.branch("b");
    source.branch("a/x");
    source.branch("a-y");
    auto repo = open_repo(source.path());
    auto names = [&] {
        std::vector<std::string> out;
        for (auto const& branch : MUST(repo->list_branches()))
            out.push_back(branch.name);
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string> { "a-y", "a/x", "b", "main" }));
    source.git({ "pack-refs", "--all" });
    EXPECT_EQ(MUST(repo->list_branches()).size(), 4u);
    source.git({ "symbolic-ref", "refs/heads/alias", "refs/heads/b" });
    auto branches = MUST(repo->list_branches());
    EXPECT_EQ(branches.size(), 5u);
}

TEST(BranchParsing, TrackTextsAndForEachRefLines)
{
    using git_backend::repo::branches::parse_track;
    using foundation::UpstreamDivergence;
    EXPECT_EQ(parse_track("[ahead 2, behind 3]"), (UpstreamDivergence { 2, 3 }));
    EXPECT_EQ(parse_track("[behind 1]"), (UpstreamDivergence { 0, 1 }));
    EXPECT_EQ(parse_track(""), (UpstreamDivergence { 0, 0 }));
    EXPECT_EQ(parse_track("[gone]"), std::nullopt);
    EXPECT_EQ(parse_track("[ahead x]"), std::nullopt);

    auto parsed = MUST(git_backend::repo::branches::parse_for_each_ref(
        std::string("topic\t") + std::string(40, 'a') + "\torigin/feature/x\t[ahead 1]\nplain\t" + std::string(40, 'b') + "\n"));
    ASSERT_EQ(parsed.size(), 2u);
    EXPECT_EQ(parsed[0].upstream->branch, "feature/x");
    EXPECT_EQ(parsed[0].divergence, (UpstreamDivergence { 1, 0 }));
    EXPECT_FALSE(parsed[1].upstream);
    auto bad = git_backend::repo::branches::parse_for_each_ref("lonely\n");
    EXPECT_EQ(bad.error().display_text(), "git for-each-ref branches line 1 malformed: lonely");
}

TEST(BackendRepoOperations, RemotesSortedWithRewrittenAndMissingUrls)
{
    auto source = TestRepo::init();
    auto repo = open_repo(source.path());
    EXPECT_TRUE(MUST(repo->list_remotes()).empty());
    source.git({ "remote", "add", "origin", "https://example.com/a.git" });
    source.git({ "remote", "add", "backup", "short:b.git" });
    source.git({ "config", "url.https://mirror.example/.insteadOf", "short:" });
    source.git({ "config", "remote.pushonly.pushurl", "https://example.com/p.git" });
    auto remotes = MUST(repo->list_remotes());
    ASSERT_EQ(remotes.size(), 3u);
    EXPECT_EQ(remotes[0], (foundation::Remote { "backup", "https://mirror.example/b.git" }));
    EXPECT_EQ(remotes[1], (foundation::Remote { "origin", "https://example.com/a.git" }));
    EXPECT_EQ(remotes[2], (foundation::Remote { "pushonly", std::nullopt }));
    EXPECT_EQ(git_backend::repo::remotes::normalise_drive_url("file://C:\\work\\repo"), "file:///C:/work/repo");
}

TEST(BackendRepoOperations, FileBrowserListsFoldersBeforeFiles)
{
    auto source = TestRepo::init();
    source.write("src/main.c", "int main;\n");
    source.write(".gitignore", "build/\n");
    source.commit("tracked");
    source.write("notes.txt", "n\n");
    source.write("build/out.o", "o\n");
    std::filesystem::create_directory(source / "tmp");
    auto repo = open_repo(source.path());
    auto rows = MUST(repo->list_worktree_files());
    std::string listed;
    for (auto const& row : rows)
        listed += fmt::format("{}{} {}\n", std::string(row.depth * 2, ' '), row.kind == foundation::FileEntryKind::Directory ? "D" : "F",
            row.path.path().string());
    EXPECT_EQ(listed, "D src\n  F src/main.c\nD tmp\nF .gitignore\nF notes.txt\n");

    auto at_commit = MUST(repo->list_tree_files_at_commit(foundation::CommitId(source.head())));
    ASSERT_EQ(at_commit.size(), 3u);
    EXPECT_EQ(at_commit[0].name, "src");
    EXPECT_EQ(at_commit[2].name, ".gitignore");
    auto bad = repo->list_tree_files_at_commit(foundation::CommitId("xyz"));
    ASSERT_FALSE(bad);
    EXPECT_TRUE(bad.error().display_text().starts_with("invalid commit id: "));
}
