// Conflict stages, sessions and taking a side on real conflicted merges.

#include "foundation/conflict_session/conflict_session.h"
#include "foundation/services/command.h"
#include "git-backend/backend_git.h"
#include "git-backend/repo/backend_repo.h"
#include "git-backend/tests/repo_fixture.h"

#include <gtest/gtest.h>

using namespace git_backend;
using foundation::ConflictSide;
using foundation::FileConflictKind;
using test_support::TestRepo;

TEST(Conflicts, StagesSessionAndSides)
{
    auto repo_dir = TestRepo::init();
    repo_dir.make_conflict("conflict.txt");
    auto repo = MUST(BackendGit().open(repo_dir.path()));

    auto stages = MUST(repo->conflict_file_stages(repo_dir.path() / "conflict.txt"));
    ASSERT_TRUE(stages);
    EXPECT_EQ(stages->path, "conflict.txt");
    ASSERT_TRUE(stages->base && stages->ours && stages->theirs);
    EXPECT_EQ(**stages->ours, repo_dir.git({ "show", ":2:conflict.txt" }));
    auto session = MUST(repo->conflict_session("conflict.txt"));
    ASSERT_TRUE(session);
    EXPECT_FALSE(MUST(repo->conflict_session("missing.txt")));

    std::string base_text = repo_dir.git({ "show", ":1:conflict.txt" });
    auto base = repo->checkout_conflict_base("conflict.txt");
    ASSERT_TRUE(base) << base.error().display_text();
    EXPECT_EQ(base->command, "git show :1:conflict.txt + git add --");
    EXPECT_EQ(repo_dir.read("conflict.txt"), base_text);

    repo_dir.git({ "checkout", "-m", "--", "conflict.txt" });
    auto theirs = repo->checkout_conflict_side("conflict.txt", ConflictSide::Theirs);
    ASSERT_TRUE(theirs) << theirs.error().display_text();
    EXPECT_EQ(theirs->command, "git checkout --ours/--theirs");
    EXPECT_EQ(repo_dir.read("conflict.txt"), repo_dir.git({ "show", "side:conflict.txt" }));
    EXPECT_TRUE(repo_dir.git({ "diff", "--name-only", "--diff-filter=U" }).empty());
}
