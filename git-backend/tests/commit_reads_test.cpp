// Commit details, messages and replay order against real repositories,
// compared with git's own answers.

#include "git-backend/backend_git.h"
#include "git-backend/repo/backend_repo.h"
#include "git-backend/tests/repo_fixture.h"

#include <gtest/gtest.h>

using namespace git_backend;
using foundation::CommitId;
using foundation::FileStatusKind;
using test_support::TestRepo;

namespace {

std::shared_ptr<foundation::GitRepository> open_repo(std::filesystem::path const& path)
{
    return MUST(BackendGit().open(path));
}

std::vector<CommitId> ids_of(std::vector<std::string> const& texts)
{
    std::vector<CommitId> ids;
    for (auto const& text : texts)
        ids.emplace_back(text);
    return ids;
}

}

TEST(CommitDetails, FilesAndLineCountsMatchGit)
{
    auto repo_dir = TestRepo::init();
    test_util::generate_history(repo_dir, 7, 60);
    auto repo = open_repo(repo_dir.path());
    auto commits = test_util::split(repo_dir.git({ "rev-list", "--no-merges", "--all" }), '\n');
    ASSERT_GT(commits.size(), 20u);
    for (auto const& id : commits) {
        SCOPED_TRACE(id);
        auto details = MUST(repo->commit_details(CommitId(id)));
        // git's own numstat with rename detection, one line per file: added, deleted, path.
        auto lines = test_util::split(repo_dir.git({ "show", "--numstat", "--format=", "-M", "--no-renames", id }), '\n');
        std::map<std::string, std::string> expected;
        for (auto const& line : lines) {
            auto first = line.find('\t');
            auto second = line.find('\t', first + 1);
            expected[line.substr(second + 1)] = line.substr(0, second);
        }
        for (auto const& file : details.files) {
            if (file.kind == FileStatusKind::Renamed)
                continue;
            auto found = expected.find(file.path.string());
            ASSERT_NE(found, expected.end()) << file.path;
            std::string counts = file.additions ? std::to_string(*file.additions) + "\t" + std::to_string(*file.deletions) : "-\t-";
            EXPECT_EQ(counts, found->second) << file.path;
        }
    }
    auto head = MUST(repo->commit_details(CommitId(repo_dir.head())));
    EXPECT_EQ(head.message, repo_dir.git({ "log", "-1", "--format=%B" }).substr(0, head.message.size()));
    EXPECT_EQ(head.author_name, "Test Author");
    EXPECT_EQ(head.committed_at, test_util::split(repo_dir.git({ "log", "-1", "--format=%cI" }), '\n')[0]);
}

TEST(CommitDetails, RenamesAndTheRootCommit)
{
    auto repo_dir = TestRepo::init();
    std::string root = repo_dir.commit_file("a.txt", "one\ntwo\nthree\nfour\n", "root");
    repo_dir.git({ "mv", "a.txt", "b.txt" });
    repo_dir.write("b.txt", "one\ntwo\nthree\nfour\nfive\n");
    std::string renamed = repo_dir.commit("rename");
    auto repo = open_repo(repo_dir.path());
    auto first = MUST(repo->commit_details(CommitId(root)));
    ASSERT_EQ(first.files.size(), 1u);
    EXPECT_EQ(first.files[0].kind, FileStatusKind::Added);
    EXPECT_EQ(first.files[0].additions, 4u);
    auto moved = MUST(repo->commit_details(CommitId(renamed)));
    ASSERT_EQ(moved.files.size(), 1u);
    EXPECT_EQ(moved.files[0].kind, FileStatusKind::Renamed);
    EXPECT_EQ(moved.files[0].path, "b.txt");
    EXPECT_EQ(moved.files[0].additions, 1u);
    EXPECT_EQ(moved.files[0].deletions, 0u);
    EXPECT_EQ(moved.parent_ids, ids_of({ root }));
}

TEST(ReplayOrder, AncestorsFirstOtherwiseTheCallersOrder)
{
    auto repo_dir = TestRepo::init();
    std::string a = repo_dir.commit_file("f", "a", "a");
    std::string b = repo_dir.commit_file("f", "b", "b");
    std::string c = repo_dir.commit_file("f", "c", "c");
    repo_dir.git({ "checkout", "-q", "-b", "side", a });
    std::string s = repo_dir.commit_file("s", "s", "s");
    repo_dir.checkout("main");
    ASSERT_TRUE(repo_dir.merge("side").ok());
    std::string m = repo_dir.head();
    auto repo = open_repo(repo_dir.path());
    struct Case {
        char const* name;
        std::vector<std::string> input;
        std::vector<std::string> expected;
    };
    Case cases[] = {
        { "empty", {}, {} },
        { "newest first", { c, b, a }, { a, b, c } },
        { "through an unchosen commit", { c, a }, { a, c } },
        { "independent keep order", { s, c }, { s, c } },
        { "merge after both sides", { m, s, c }, { s, c, m } },
    };
    for (auto const& entry : cases) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(MUST(repo->topologically_order_commits(ids_of(entry.input))), ids_of(entry.expected));
    }
    auto twice = repo->topologically_order_commits(ids_of({ a, a.substr(0, 10) }));
    ASSERT_FALSE(twice);
    EXPECT_EQ(twice.error().display_text(), "duplicate commit in replay order: " + a.substr(0, 10));
}

TEST(CommitMessages, FullAndRecentMessages)
{
    auto repo_dir = TestRepo::init();
    std::string a = repo_dir.commit_file("f", "1", "same");
    std::string b = repo_dir.commit_file("f", "2", "subject\n\nbody line\n\n");
    repo_dir.commit_file("f", "3", "same");
    auto repo = open_repo(repo_dir.path());
    EXPECT_EQ(MUST(repo->commit_messages(ids_of({ b, a }))), (std::vector<std::string> { "subject\n\nbody line", "same" }));
    auto recent = MUST(repo->recent_commit_messages(5));
    ASSERT_EQ(recent.size(), 2u);
    EXPECT_EQ(recent[0].message, "same");
    EXPECT_EQ(recent[1].id, CommitId(b));
    EXPECT_TRUE(MUST(repo->recent_commit_messages(0)).empty());
}
