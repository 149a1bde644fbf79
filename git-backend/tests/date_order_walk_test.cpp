#include "git-backend/repo/log/date_order_walk.h"
#include "git-backend/repo/log/history.h"
#include "git-backend/tests/repo_fixture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <map>
#include <random>

using namespace git_backend;
using namespace git_backend::repo::log;
using test_support::TestRepo;

namespace {

// A random history whose committers' clocks disagree: committer times are a
// shuffled sequence, so children are often older than their parents. Every
// time is distinct, which makes git's date order fully determined.
void import_skewed_history(TestRepo& repo, unsigned seed, int commits)
{
    std::mt19937 rng(seed);
    std::vector<int64_t> times(commits);
    for (int i = 0; i < commits; ++i)
        times[i] = 1'600'000'000 + int64_t(i) * 97;
    // Mostly forward in time, with local disorder and a few wild clocks.
    for (int i = 0; i + 1 < commits; ++i) {
        if (rng() % 3 == 0)
            std::swap(times[i], times[i + 1 + rng() % std::min(6, commits - i - 1)]);
        if (rng() % 17 == 0)
            std::swap(times[i], times[rng() % commits]);
    }
    std::string stream;
    std::vector<int> heads = { 0 }; // marks of branch tips, 0 = none yet
    for (int i = 1; i <= commits; ++i) {
        size_t branch = rng() % (heads.size() + (heads.size() < 6 ? 1 : 0));
        if (branch == heads.size())
            heads.push_back(heads[rng() % heads.size()]);
        int parent = heads[branch];
        std::string ref = branch == 0 ? "refs/heads/main" : fmt::format("refs/heads/b{}", branch);
        stream += fmt::format("commit {}\nmark :{}\n", ref, i);
        stream += fmt::format("author A <a@x> {} +0000\ncommitter C <c@x> {} +0000\n", times[i - 1], times[i - 1]);
        std::string message = fmt::format("c{}", i);
        stream += fmt::format("data {}\n{}\n", message.size(), message);
        if (parent)
            stream += fmt::format("from :{}\n", parent);
        else
            stream += "from 0000000000000000000000000000000000000000\n";
        // Merges of one or two other branches.
        if (parent && heads.size() > 1 && rng() % 4 == 0) {
            for (int extra = 0, count = 1 + (rng() % 5 == 0); extra < count; ++extra) {
                int other = heads[rng() % heads.size()];
                if (other && other != parent)
                    stream += fmt::format("merge :{}\n", other);
            }
        }
        stream += fmt::format("M 100644 inline f{}\ndata 2\n{}\n\n", branch, i % 10);
        heads[branch] = i;
    }
    repo.git({ "fast-import", "--quiet", "--force" }, stream);
    repo.git({ "reset", "-q", "--hard", "main" });
}

std::vector<std::string> git_log(TestRepo& repo, std::vector<std::string> extra)
{
    std::vector<std::string> args = { "log", "--format=%H" };
    args.insert(args.end(), extra.begin(), extra.end());
    return test_util::split(repo.git(args), '\n');
}

std::vector<std::string> all_ids(repo::SharedRepo const& shared, HistoryMode mode, size_t limit, bool drop_tokens = false)
{
    LogCaches caches;
    std::vector<std::string> ids;
    std::optional<Cursor> cursor;
    while (true) {
        HistoryRequest request { mode, {}, limit, cursor, nullptr, nullptr };
        Page page = MUST(history_page(shared, caches, request));
        for (auto const& commit : page.commits)
            ids.push_back(commit.id.to_string());
        if (!page.next_cursor)
            return ids;
        cursor = page.next_cursor;
        if (drop_tokens)
            cursor->resume_token.reset();
    }
}

// No commit listed before one of its children.
void expect_topological(TestRepo& repo, std::vector<std::string> const& ids)
{
    std::map<std::string, size_t> position;
    for (size_t i = 0; i < ids.size(); ++i)
        position[ids[i]] = i;
    for (auto const& line : test_util::split(repo.git({ "log", "--all", "--format=%H %P" }), '\n')) {
        auto fields = test_util::split(line, ' ');
        if (!position.count(fields[0]))
            continue;
        for (size_t p = 1; p < fields.size(); ++p) {
            if (position.count(fields[p])) {
                EXPECT_LT(position[fields[0]], position[fields[p]]) << fields[0] << " is listed after its parent " << fields[p];
            }
        }
    }
}

template<typename T>
T must(std::expected<T, ReadFailure> result)
{
    if (!result) {
        fmt::print(stderr, "walk failed: {}\n", result.error().text);
        std::abort();
    }
    return std::move(*result);
}

std::vector<git_oid> tips_of(TestRepo& repo, std::vector<std::string> const& revs)
{
    std::vector<git_oid> tips;
    for (auto const& rev : revs)
        tips.push_back(*repo::libgit::oid_from_hex(repo.rev_parse(rev)));
    return tips;
}

}

TEST(DateOrderWalk, AgreesWithGitDateOrderWhereClocksAreSkewed)
{
    struct Graph {
        char const* name;
        std::vector<std::vector<std::string>> write; // commit-graph commands, in order
    } const graphs[] = {
        { "no commit-graph", {} },
        { "generation v1", { { "-c", "commitGraph.generationVersion=1", "commit-graph", "write", "--reachable" } } },
        { "generation v2", { { "-c", "commitGraph.generationVersion=2", "commit-graph", "write", "--reachable" } } },
        { "split chain", { { "commit-graph", "write", "--split", "--stdin-commits" }, { "commit-graph", "write", "--reachable", "--split=no-merge" } } },
        { "graph older than the newest commits", { { "commit-graph", "write", "--stdin-commits" } } },
    };
    struct Mode {
        HistoryMode mode;
        std::vector<std::string> git_args;
    } const modes[] = {
        { HistoryMode::FullReachable, { "--date-order" } },
        { HistoryMode::NoMerges, { "--date-order", "--no-merges" } },
        { HistoryMode::MergesOnly, { "--date-order", "--merges" } },
        { HistoryMode::AllBranches, { "--date-order", "--all" } },
    };
    for (unsigned seed : { 3u, 4u }) {
        for (auto const& graph : graphs) {
            SCOPED_TRACE(fmt::format("seed {}, {}", seed, graph.name));
            auto repo = TestRepo::init();
            import_skewed_history(repo, seed, 400);
            // The first layer of a chain holds an old part of main only.
            for (auto const& command : graph.write)
                repo.git(command, command.back() == "--stdin-commits" ? std::optional(repo.rev_parse("main~40") + "\n") : std::nullopt);
            auto plain = git_log(repo, { "--all" });
            ASSERT_NE(plain, git_log(repo, { "--all", "--date-order" })) << "the history should have skewed clocks";
            auto shared = test_util::open_shared(repo.path());
            for (auto const& mode : modes) {
                SCOPED_TRACE(static_cast<int>(mode.mode));
                auto expected = git_log(repo, mode.git_args);
                EXPECT_EQ(all_ids(*shared, mode.mode, 1000), expected);
                EXPECT_EQ(all_ids(*shared, mode.mode, 37), expected);
                EXPECT_EQ(all_ids(*shared, mode.mode, 23, true), expected);
            }
            auto all = all_ids(*shared, HistoryMode::AllBranches, 50);
            expect_topological(repo, all);
            auto topo = git_log(repo, { "--all", "--topo-order" });
            EXPECT_EQ(std::set(all.begin(), all.end()), std::set(topo.begin(), topo.end()));
        }
    }
}

TEST(DateOrderWalk, ReadsOnlyAFewCommitsAheadWithACommitGraph)
{
    auto repo = TestRepo::init();
    import_skewed_history(repo, 5, 3000);
    auto slot = std::make_shared<WalkCancelSlot>();
    auto tips = tips_of(repo, { "main", "b1", "b2" });
    auto git_dir = repo.path() / ".git";
    {
        auto walk = must(DateOrderWalk::build(git_dir, tips, slot));
        EXPECT_FALSE(walk->uses_commit_graph());
        // Without generation numbers every reachable commit is counted first.
        EXPECT_EQ(walk->commits_read(), git_log(repo, { "main", "b1", "b2" }).size());
    }
    for (char const* version : { "1", "2" }) {
        SCOPED_TRACE(version);
        repo.git({ "-c", fmt::format("commitGraph.generationVersion={}", version), "commit-graph", "write", "--reachable" });
        auto walk = must(DateOrderWalk::build(git_dir, tips, slot));
        EXPECT_TRUE(walk->uses_commit_graph());
        for (int i = 0; i < 20; ++i)
            ASSERT_TRUE(must(walk->next()));
        EXPECT_LT(walk->commits_read(), 600u);
    }
}

TEST(DateOrderWalk, ReadsFailWithTheWalksCancelledToken)
{
    auto repo = TestRepo::init();
    import_skewed_history(repo, 6, 50);
    auto slot = std::make_shared<WalkCancelSlot>();
    foundation::CancellationToken token;
    token.cancel();
    slot->install(&token);
    auto built = DateOrderWalk::build(repo.path() / ".git", tips_of(repo, { "main" }), slot);
    ASSERT_FALSE(built);
    EXPECT_EQ(built.error().cause, ReadFailure::Cause::Cancelled);
    EXPECT_EQ(built.error().text, "log walk cancelled");
    // A fresh token in the slot lets the same walk read again.
    foundation::CancellationToken live;
    slot->install(&live);
    EXPECT_TRUE(DateOrderWalk::build(repo.path() / ".git", tips_of(repo, { "main" }), slot));
}

TEST(DateOrderWalk, ResumedWalkAnswersToTheNewPagesToken)
{
    auto repo = TestRepo::init();
    import_skewed_history(repo, 7, 120);
    auto shared = test_util::open_shared(repo.path());
    LogCaches caches;
    foundation::CancellationToken first;
    Page page = MUST(history_page(*shared, caches, HistoryRequest { HistoryMode::FullReachable, {}, 10, {}, &first, nullptr }));
    ASSERT_TRUE(page.next_cursor && page.next_cursor->resume_token);
    first.cancel();
    foundation::CancellationToken second;
    Page next = MUST(history_page(*shared, caches, HistoryRequest { HistoryMode::FullReachable, {}, 10, page.next_cursor, &second, nullptr }));
    EXPECT_EQ(next.commits.size(), 10u);
    auto expected = git_log(repo, { "--date-order", "-n", "20" });
    EXPECT_EQ(next.commits.front().id.to_string(), expected[10]);
}

TEST(DateOrderWalk, MissingObjectFallsBackToTheCommitTimeWalk)
{
    auto repo = TestRepo::init();
    for (int i = 0; i < 5; ++i)
        repo.commit_file("f", std::to_string(i), fmt::format("c{}", i));
    // Loose objects: removing one commit's file makes it missing.
    std::string gone = repo.rev_parse("HEAD~3");
    std::filesystem::remove(repo.path() / ".git" / "objects" / gone.substr(0, 2) / gone.substr(2));
    auto shared = test_util::open_shared(repo.path());
    LogCaches caches;
    // The commit-time walk yields the newest commits before it meets the gap...
    Page page = MUST(history_page(*shared, caches, HistoryRequest { HistoryMode::FullReachable, {}, 1, {}, nullptr, nullptr }));
    ASSERT_EQ(page.commits.size(), 1u);
    EXPECT_EQ(page.commits[0].id.to_string(), repo.head());
    // ...and fails as a walk, not as the date-order walk, when it does.
    auto failed = history_page(*shared, caches, HistoryRequest { HistoryMode::FullReachable, {}, 10, {}, nullptr, nullptr });
    ASSERT_FALSE(failed);
    EXPECT_TRUE(failed.error().display_text().starts_with("libgit2 walk: ")) << failed.error().display_text();
    EXPECT_NE(failed.error().display_text().find(gone), std::string::npos) << failed.error().display_text();
}

TEST(DateOrderWalk, OtherBuildFailuresAreDateOrderWalkErrors)
{
    auto repo = TestRepo::init();
    repo.commit_file("f", "x", "c");
    auto shared = test_util::open_shared(repo.path());
    LogCaches caches;
    // A tip that is a tree, not a commit.
    auto tips = std::make_shared<std::vector<git_oid> const>(tips_of(repo, { "HEAD^{tree}" }));
    WalkPageRequest request;
    request.tips = tips;
    request.shallow = std::make_shared<std::vector<git_oid> const>();
    request.limit = 10;
    auto failed = walk_page(shared->git_dir(), caches.walks, request);
    ASSERT_FALSE(failed);
    EXPECT_TRUE(failed.error().display_text().starts_with("libgit2 date-order walk: ")) << failed.error().display_text();
    EXPECT_NE(failed.error().display_text().find("is not a commit"), std::string::npos) << failed.error().display_text();
}
