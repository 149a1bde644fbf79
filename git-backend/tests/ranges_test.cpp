#include "git-backend/backend_git.h"
#include "git-backend/repo/changes.h"
#include "git-backend/repo/log/renames.h"
#include "git-backend/tests/repo_fixture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

using namespace git_backend;
using test_support::TestRepo;

namespace {

std::shared_ptr<foundation::GitRepository> open_repo(std::filesystem::path const& path)
{
    return MUST(BackendGit().open(path));
}

std::string changes_text(std::vector<foundation::CommitFileChange> const& changes)
{
    static char const* const kinds[] = { "Untracked", "Modified", "Added", "Deleted", "Renamed", "Conflicted" };
    std::string text;
    for (auto const& change : changes)
        text += fmt::format("{} {} +{} -{}\n", kinds[static_cast<int>(change.kind)], change.path.native(), change.additions.value_or(9999),
            change.deletions.value_or(9999));
    return text;
}

}

TEST(RangeFiles, CommitsEmptyTreeAndWorkTree)
{
    auto source = TestRepo::init();
    std::string first = source.commit_file("a.txt", "one\ntwo\n", "first");
    source.write("b.txt", "some longer content\nthat moves\nunchanged\n");
    std::string second = source.commit("second");
    source.git({ "mv", "b.txt", "c.txt" });
    source.write("a.txt", "one\nthree\nfour\n");
    std::string third = source.commit("third");
    auto repo = open_repo(source.path());
    EXPECT_EQ(changes_text(MUST(repo->diff_range_files(foundation::CommitId(second), foundation::CommitId(third)))),
        "Modified a.txt +2 -1\nRenamed c.txt +0 -0\n");
    EXPECT_EQ(changes_text(MUST(repo->diff_range_files(foundation::CommitId("4b825dc642cb6eb9a060e54bf8d69288fbee4904"), foundation::CommitId(first)))),
        "Added a.txt +2 -0\n");
    source.write("a.txt", "changed\n");
    EXPECT_EQ(changes_text(MUST(repo->diff_range_files(foundation::CommitId(third), std::nullopt))), "Modified a.txt +1 -3\n");
    auto bad = repo->diff_range_files(foundation::CommitId(std::string(40, 'e')), foundation::CommitId(third));
    ASSERT_FALSE(bad);
    EXPECT_TRUE(bad.error().display_text().starts_with("range start"));
}

TEST(Numstat, StagedAndUnstagedLanes)
{
    auto source = TestRepo::init();
    source.commit_file("a.txt", "one\r\ntwo\r\n", "first");
    source.commit_file("bin.dat", std::string("\0\1", 2), "binary");
    source.write("a.txt", "one\ntwo\r\nthree\r\n");
    source.write("bin.dat", std::string("\0\2", 2));
    auto repo = open_repo(source.path());
    auto unstaged = MUST(repo->worktree_numstat(true));
    ASSERT_EQ(unstaged.size(), 2u);
    EXPECT_EQ(unstaged[0], (foundation::DiffNumstat { "a.txt", 1, 0 }));
    EXPECT_EQ(unstaged[1], (foundation::DiffNumstat { "bin.dat", 0, 0 }));
    EXPECT_TRUE(MUST(repo->worktree_numstat(false)).empty());
    source.git({ "add", "a.txt" });
    EXPECT_EQ(MUST(repo->worktree_numstat(false)).size(), 1u);
    EXPECT_EQ(repo::changes::parse_numstat(std::string("1\t2\0only two\0-\t-\tx\0", 20)).size(), 1u);
}

TEST(ChangeRequestPreview, CommitsFilesAndTrialMerge)
{
    auto source = TestRepo::init();
    source.commit_file("a.txt", "base\n", "base");
    source.branch("feature");
    source.commit_file("a.txt", "main change\n", "main");
    source.checkout("feature");
    source.commit_file("b.txt", "b\n", "add b");
    std::string tip = source.commit_file("a.txt", "feature change\n", "feature \x1f" " subject");
    auto repo = open_repo(source.path());
    auto preview = MUST(repo->change_request_preview("main", "feature"));
    ASSERT_EQ(preview.commits.size(), 2u);
    EXPECT_EQ(preview.commits[0].id.as_str(), tip);
    EXPECT_EQ(preview.commits[0].summary, "feature \x1f" " subject");
    EXPECT_EQ(preview.changed_files, 2u);
    EXPECT_EQ(preview.conflicts, true);
    auto same = MUST(repo->change_request_preview("feature", "feature"));
    EXPECT_TRUE(same.commits.empty());
    EXPECT_EQ(same.conflicts, false);
}

TEST(FileHistory, FollowsRenamesAcrossPages)
{
    auto source = TestRepo::init();
    source.commit_file("old.txt", "line one\nline two\nline three\n", "create");
    source.commit_file("other.txt", "x\n", "unrelated");
    source.commit_file("old.txt", "line one\nline two\nline three\nfour\n", "edit old");
    source.git({ "mv", "old.txt", "new name.txt" });
    source.git({ "commit", "-q", "-m", "rename" });
    source.commit_file("new name.txt", "line one\nline two\nline three\nfour\nfive\n", "edit new");
    auto repo = open_repo(source.path());
    auto expected = test_util::split(source.git({ "log", "--follow", "--format=%H", "--", "new name.txt" }), '\n');
    ASSERT_EQ(expected.size(), 4u);
    std::vector<std::string> ids;
    std::optional<foundation::LogCursor> cursor;
    for (int guard = 0; guard < 10; ++guard) {
        auto page = MUST(repo->log_file_page("new name.txt", 1, cursor));
        for (auto const& commit : page.commits)
            ids.push_back(commit.id.to_string());
        if (!page.next_cursor)
            break;
        EXPECT_FALSE(page.next_cursor->resume_token);
        cursor = page.next_cursor;
    }
    EXPECT_EQ(ids, expected);
    EXPECT_TRUE(MUST(repo->log_file_page("new name.txt", 0, std::nullopt)).commits.empty());
    auto records = repo::log::renames::parse_follow_records("a\x1f" "p1 p2\x1f" "Ann\x1f" "-5\x1f" "sum\x1e\nb\x1f\x1f" "Ann\x1f" "12\x1f" "s2\x1e");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].parent_ids.size(), 2u);
    EXPECT_EQ(records[0].time, foundation::time_point_clamped_to_epoch(0));
    EXPECT_TRUE(records[0].author.same_buffer(records[1].author));
}

TEST(PathAtCommit, FollowsRenamesBackToTheCommit)
{
    auto source = TestRepo::init();
    std::string created = source.commit_file("a.txt", "line one\nline two\nline three\n", "create");
    std::string modified = source.commit_file("a.txt", "line one\nline two\nline three\nfour\n", "modify");
    std::string untouched = source.commit_file("other.txt", "x\n", "other");
    source.git({ "mv", "a.txt", "b.txt" });
    source.git({ "commit", "-q", "-m", "rename" });
    std::string renamed = source.head();
    auto repo = open_repo(source.path());
    struct Case {
        std::string commit;
        std::optional<std::filesystem::path> expected;
    } const cases[] = {
        { renamed, std::filesystem::path("b.txt") },
        { modified, std::filesystem::path("a.txt") },
        { created, std::filesystem::path("a.txt") },
        { untouched, std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.commit);
        auto found = repo->resolve_file_path_at_commit("b.txt", foundation::CommitId(c.commit));
        ASSERT_TRUE(found) << found.error().display_text();
        EXPECT_EQ(*found, c.expected);
    }
}
