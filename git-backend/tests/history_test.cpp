#include "git-backend/repo/log/history.h"
#include "git-backend/tests/repo_fixture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <thread>

using namespace git_backend;
using namespace git_backend::repo::log;
using test_support::TestRepo;

namespace {

struct Fixture {
    std::unique_ptr<repo::SharedRepo> shared;
    LogCaches caches;

    explicit Fixture(std::filesystem::path const& path)
        : shared(test_util::open_shared(path))
    {
    }

    foundation::Result<Page> page(HistoryMode mode, size_t limit, std::optional<Cursor> cursor = {},
        std::optional<std::string> author = {}, foundation::CancellationToken const* cancel = nullptr,
        ChunkEmitter* emitter = nullptr)
    {
        HistoryRequest request { mode, std::move(author), limit, std::move(cursor), cancel, emitter };
        return history_page(*shared, caches, request);
    }

    // Every page of a history, following the cursors.
    std::vector<std::string> all_ids(HistoryMode mode, size_t limit, std::optional<std::string> author = {}, bool drop_tokens = false)
    {
        std::vector<std::string> ids;
        std::optional<Cursor> cursor;
        for (int guard = 0; guard < 10000; ++guard) {
            Page page = MUST(this->page(mode, limit, cursor, author));
            for (auto const& commit : page.commits)
                ids.push_back(commit.id.to_string());
            if (!page.next_cursor)
                break;
            cursor = page.next_cursor;
            if (drop_tokens)
                cursor->resume_token.reset();
        }
        return ids;
    }
};

std::vector<std::string> git_log(TestRepo& repo, std::vector<std::string> extra)
{
    std::vector<std::string> args = { "log", "--format=%H" };
    args.insert(args.end(), extra.begin(), extra.end());
    return test_util::split(repo.git(args), '\n');
}

}

TEST(HistoryPages, OrderAgreesWithGitLogInEveryMode)
{
    struct Case {
        HistoryMode mode;
        std::vector<std::string> git_args;
    } const cases[] = {
        { HistoryMode::FullReachable, { "--date-order" } },
        { HistoryMode::FirstParent, { "--first-parent" } },
        { HistoryMode::NoMerges, { "--date-order", "--no-merges" } },
        { HistoryMode::MergesOnly, { "--date-order", "--merges" } },
        { HistoryMode::AllBranches, { "--date-order", "--all" } },
    };
    for (unsigned seed : { 11u, 12u, 13u }) {
        auto repo = TestRepo::init();
        test_util::generate_history(repo, seed, 60);
        Fixture fixture(repo.path());
        for (auto const& c : cases) {
            SCOPED_TRACE(fmt::format("seed {} mode {}", seed, static_cast<int>(c.mode)));
            auto expected = git_log(repo, c.git_args);
            EXPECT_EQ(fixture.all_ids(c.mode, 1000), expected);
            EXPECT_EQ(fixture.all_ids(c.mode, 7), expected);
            EXPECT_EQ(fixture.all_ids(c.mode, 5, {}, true), expected);
        }
    }
}

TEST(HistoryPages, CommitsCarryParentsSummaryAuthorAndTime)
{
    auto repo = TestRepo::init();
    repo.commit_file("a", "a\n", "first line\r\nbody");
    repo.git({ "checkout", "-q", "-b", "side" });
    repo.commit_file("b", "b\n", "side work");
    repo.git({ "checkout", "-q", "main" });
    repo.commit_file("c", "c\n", "main work");
    repo.git({ "merge", "--no-ff", "--no-edit", "side" });
    Fixture fixture(repo.path());
    Page page = MUST(fixture.page(HistoryMode::FullReachable, 10));
    ASSERT_EQ(page.commits.size(), 4u);
    auto const& merge = page.commits.front();
    EXPECT_EQ(merge.id.as_str(), repo.rev_parse("HEAD"));
    EXPECT_EQ(merge.parent_ids, (std::vector<foundation::CommitId> { foundation::CommitId(repo.rev_parse("HEAD^1")), foundation::CommitId(repo.rev_parse("HEAD^2")) }));
    EXPECT_EQ(merge.author.view(), "Test Author");
    EXPECT_EQ(std::to_string(std::chrono::duration_cast<std::chrono::seconds>(merge.time.time_since_epoch()).count()), test_util::split(repo.git({ "log", "-1", "--format=%ct" }), '\n')[0]);
    EXPECT_EQ(page.commits.back().summary.view(), "first line");
    EXPECT_FALSE(page.next_cursor);

    Page first_parent = MUST(fixture.page(HistoryMode::FirstParent, 10));
    EXPECT_EQ(first_parent.commits.front().parent_ids.size(), 1u);
}

TEST(HistoryPages, AuthorFilterMatchesPartOfTheNameIgnoringCase)
{
    auto repo = TestRepo::init();
    repo.commit_file("a", "1", "one");
    repo.write("b", "2");
    repo.git({ "add", "b" });
    repo.git({ "commit", "-q", "-m", "two", "--author=Zoë Other <z@example.com>" });
    repo.commit_file("c", "3", "three");
    Fixture fixture(repo.path());
    auto ids = fixture.all_ids(HistoryMode::FullReachable, 1, std::string("  OTHER "));
    EXPECT_EQ(ids, git_log(repo, { "--author=Other" }));
    EXPECT_EQ(fixture.all_ids(HistoryMode::FullReachable, 10, std::string("   ")).size(), 3u);
    EXPECT_TRUE(fixture.all_ids(HistoryMode::FullReachable, 10, std::string("nobody")).empty());
}

TEST(HistoryPages, ResumeTokensAreUsedOnceAndPagesAreCached)
{
    auto repo = TestRepo::init();
    for (int i = 0; i < 10; ++i)
        repo.commit_file("f", std::to_string(i), fmt::format("c{}", i));
    Fixture fixture(repo.path());
    Page first = MUST(fixture.page(HistoryMode::FullReachable, 3));
    ASSERT_TRUE(first.next_cursor);
    EXPECT_EQ(first.next_cursor->resume_token->view(), "0");
    EXPECT_EQ(fixture.caches.walks.size(), 1u);
    Page second = MUST(fixture.page(HistoryMode::FullReachable, 3, first.next_cursor));
    EXPECT_EQ(second.next_cursor->resume_token->view(), "1");
    EXPECT_EQ(fixture.caches.walks.size(), 1u);
    // The same request again is answered from the page cache.
    Page again = MUST(fixture.page(HistoryMode::FullReachable, 3, first.next_cursor));
    EXPECT_EQ(again, second);
    EXPECT_EQ(fixture.caches.walks.size(), 1u);

    // A new commit changes the key: the page is walked again.
    repo.commit_file("f", "new", "newest");
    Page fresh = MUST(fixture.page(HistoryMode::FullReachable, 3));
    EXPECT_EQ(fresh.commits.front().summary.view(), "newest");
}

TEST(HistoryPages, UnbornDetachedAndLimitZero)
{
    auto repo = TestRepo::init();
    Fixture fixture(repo.path());
    Page empty = MUST(fixture.page(HistoryMode::FullReachable, 10));
    EXPECT_TRUE(empty.commits.empty());
    EXPECT_FALSE(empty.next_cursor);
    EXPECT_TRUE(MUST(fixture.page(HistoryMode::AllBranches, 10)).commits.empty());

    repo.commit_file("a", "1", "one");
    repo.commit_file("a", "2", "two");
    repo.git({ "checkout", "-q", "--detach", "HEAD~1" });
    Page detached = MUST(fixture.page(HistoryMode::FullReachable, 10));
    ASSERT_EQ(detached.commits.size(), 1u);
    EXPECT_EQ(detached.commits[0].summary.view(), "one");
    EXPECT_EQ(MUST(fixture.page(HistoryMode::AllBranches, 10)).commits.size(), 2u);

    foundation::CancellationToken token;
    token.cancel();
    EXPECT_TRUE(MUST(fixture.page(HistoryMode::FullReachable, 0)).commits.empty());
    EXPECT_TRUE(fixture.page(HistoryMode::FullReachable, 0, {}, {}, &token).error().is_cancelled());
}

TEST(HistoryPages, ShallowCloneStopsAtTheBoundary)
{
    auto origin = TestRepo::init();
    for (int i = 0; i < 6; ++i)
        origin.commit_file("f", std::to_string(i), fmt::format("c{}", i));
    auto clone = TestRepo::clone("file://" + origin.path().string(), { "--depth", "3" });
    Fixture fixture(clone.path());
    for (HistoryMode mode : { HistoryMode::FullReachable, HistoryMode::FirstParent, HistoryMode::AllBranches }) {
        SCOPED_TRACE(static_cast<int>(mode));
        auto ids = fixture.all_ids(mode, 2);
        EXPECT_EQ(ids, git_log(clone, mode == HistoryMode::AllBranches ? std::vector<std::string> { "--all" } : std::vector<std::string> {}));
        EXPECT_EQ(ids.size(), 3u);
    }
}

TEST(HistoryPages, CancellationStopsALongWalkPromptly)
{
    auto repo = TestRepo::init();
    // A long linear history made quickly with fast-import.
    std::string stream;
    for (int i = 0; i < 5000; ++i) {
        stream += fmt::format("commit refs/heads/main\ncommitter A <a@x> {} +0000\ndata 2\nc\n", 1600000000 + i);
        stream += "\n";
    }
    repo.git({ "fast-import", "--quiet" }, stream);
    Fixture fixture(repo.path());
    foundation::CancellationToken token;
    uint64_t scanned_at_cancel = 0;
    uint64_t last_scanned = 0;
    ChunkEmitter emitter(
        [&](Chunk chunk) {
            last_scanned = chunk.scanned;
            if (!token.is_cancelled() && chunk.scanned >= 1024) {
                scanned_at_cancel = chunk.scanned;
                token.cancel();
            }
        },
        std::chrono::milliseconds(0));
    // A filter that matches nothing makes the walk read the whole history.
    auto result = fixture.page(HistoryMode::FullReachable, 10, {}, std::string("nobody"), &token, &emitter);
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().is_cancelled());
    EXPECT_EQ(scanned_at_cancel, 1024u);
    // The walk stops at the next entry it would take.
    EXPECT_EQ(last_scanned, scanned_at_cancel);
    EXPECT_EQ(fixture.caches.walks.size(), 0u);
}

TEST(HistoryPages, StreamingSendsCumulativeChunks)
{
    auto repo = TestRepo::init();
    for (int i = 0; i < 5; ++i)
        repo.commit_file("f", std::to_string(i), fmt::format("c{}", i));
    Fixture fixture(repo.path());
    std::vector<Chunk> chunks;
    ChunkEmitter emitter([&](Chunk chunk) { chunks.push_back(std::move(chunk)); }, std::chrono::milliseconds(0));
    Page page = MUST(fixture.page(HistoryMode::FullReachable, 10, {}, {}, nullptr, &emitter));
    ASSERT_GE(chunks.size(), 2u);
    EXPECT_TRUE(chunks.front().commits.empty());
    EXPECT_EQ(chunks.back().commits, page.commits);
    EXPECT_EQ(chunks.back().scanned, 5u);
}

TEST(ShallowSnapshot, ReadsWindowsLineEndsAndRefusesEmptyLines)
{
    auto repo = TestRepo::init();
    repo.commit_file("a", "1", "one");
    std::string id = repo.head();
    Fixture fixture(repo.path());
    auto view = MUST(fixture.shared->view());
    repo.write(".git/shallow", id + "\r\n" + id + "\n");
    auto snapshot = MUST(shallow_snapshot(view));
    EXPECT_EQ(snapshot->size(), 1u);
    repo.write(".git/shallow", id + "\n\n" + id + "\n");
    auto broken = shallow_snapshot(view);
    ASSERT_FALSE(broken);
    EXPECT_TRUE(broken.error().display_text().starts_with("parse shallow boundary "));
}

TEST(RefsStamp, ChangesWhenAReferenceMovesAndIsAbsentWhileTimesAreRacy)
{
    struct Case {
        char const* name;
        std::vector<std::string> command;
    };
    Case const cases[] = {
        { "new branch", { "branch", "topic" } },
        { "branch moved", { "update-ref", "refs/heads/main", "HEAD~1" } },
        { "references packed", { "pack-refs", "--all" } },
        { "HEAD detached", { "checkout", "-q", "--detach" } },
    };
    auto repo = TestRepo::init();
    repo.commit_file("a", "1", "one");
    repo.commit_file("a", "2", "two");
    auto shared = test_util::open_shared(repo.path());
    auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(2100)); };
    settle();
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = MUST(shared->view());
        auto before = refs_stamp(view);
        ASSERT_TRUE(before);
        EXPECT_EQ(refs_stamp(view), before);
        repo.git(c.command);
        EXPECT_FALSE(refs_stamp(view)) << "a change within two seconds cannot be told by its times";
        settle();
        auto after = refs_stamp(view);
        ASSERT_TRUE(after);
        EXPECT_NE(after, before);
    }
}
