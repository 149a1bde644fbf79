// The author, time and subject of every branch tip, local and remote-tracking,
// in the order git prints the references.

#include "git-backend/backend_git.h"
#include "git-backend/repo/branches.h"
#include "git-backend/tests/repo_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace git_backend;
using foundation::RefMetadata;
using test_support::Bare;
using test_support::TestRepo;

TEST(RefMetadata, MatchesForEachRef)
{
    auto remote = TestRepo::init(Bare::Yes);
    auto repo = TestRepo::clone(remote.path().string());
    repo.commit_file("a.txt", "a\n", "first: with a colon");
    repo.git({ "push", "-q", "origin", "main" });
    repo.git({ "fetch", "-q" });
    repo.branch("zeta");
    repo.git({ "checkout", "-q", "-b", "alpha" });
    repo.git({ "commit", "-q", "--allow-empty", "--author=Ünïcode Name <u@example.com>", "-m", "second\n\nbody is not the subject" });
    auto opened = MUST(BackendGit().open(repo.path()));

    auto pairs = opened->list_ref_metadata();

    ASSERT_TRUE(pairs) << pairs.error().display_text();
    std::vector<std::string> lines = git_backend::test_util::split(
        repo.git({ "for-each-ref", "--format=%(refname:short)|%(authorname)|%(committerdate:unix)|%(contents:subject)", "refs/heads", "refs/remotes" }), '\n');
    ASSERT_EQ(pairs->size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        auto const& [name, meta] = (*pairs)[i];
        EXPECT_EQ(name + "|" + meta.author + "|" + std::to_string(meta.committed_at) + "|" + meta.summary, lines[i]);
    }
    EXPECT_EQ((*pairs)[0].first, "alpha");
    EXPECT_EQ((*pairs)[0].second.author, "Ünïcode Name");
    EXPECT_EQ((*pairs)[0].second.summary, "second");
    EXPECT_EQ(pairs->back().first, "origin/main");

    foundation::CancellationToken token;
    token.cancel();
    EXPECT_TRUE(opened->list_ref_metadata_cancellable(token).error().is_cancelled());
    auto empty = TestRepo::init();
    EXPECT_EQ(MUST(MUST(BackendGit().open(empty.path()))->list_ref_metadata()).size(), 0u);
}

TEST(RefMetadata, MalformedLinesAreSkipped)
{
    // "|" stands for the NUL git prints between the fields.
    struct Case {
        std::string line;
        std::optional<RefMetadata> meta;
    };
    Case const cases[] = {
        { "main|Ada| 1700000000 |Subject", RefMetadata { "Ada", 1700000000, "Subject" } },
        { "main|Ada|-5|Subject", RefMetadata { "Ada", -5, "Subject" } },
        { "main|Ada|+7|Subject\r", RefMetadata { "Ada", 7, "Subject" } },
        { "main|Ada|12ab|Subject", std::nullopt },
        { "main|Ada|-|Subject", std::nullopt },
        { "main|Ada|+-3|Subject", std::nullopt },
        { "main|Ada|99999999999999999999|Subject", std::nullopt },
        { "main|Ada", std::nullopt },
        { "main|Ada|1", RefMetadata { "Ada", 1, "" } },
        { "main|Ada|1|a|b", RefMetadata { "Ada", 1, std::string("a\0b", 3) } },
        { "|Ada|1|Subject", std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.line);
        std::string line = c.line;
        std::replace(line.begin(), line.end(), '|', '\0');
        auto pairs = repo::branches::parse_ref_metadata(line + "\n");
        if (c.meta) {
            ASSERT_EQ(pairs.size(), 1u);
            EXPECT_EQ(pairs[0].first, "main");
            EXPECT_EQ(pairs[0].second, *c.meta);
        } else {
            EXPECT_TRUE(pairs.empty());
        }
    }
}
