// Fetch, pull and push against a real bare repository reached by a file path.

#include "foundation/services/command.h"
#include "foundation/services/pull_mode.h"
#include "foundation/services/push.h"
#include "git-backend/backend_git.h"
#include "git-backend/repo/backend_repo.h"
#include "git-backend/tests/repo_fixture.h"

#include <gtest/gtest.h>

using namespace git_backend;
using foundation::PullMode;
using test_support::Bare;
using test_support::TestRepo;

namespace {

std::shared_ptr<foundation::GitRepository> open_repo(std::filesystem::path const& path)
{
    return MUST(BackendGit().open(path));
}

std::string line(std::string text)
{
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

struct Remote {
    TestRepo bare = TestRepo::init(Bare::Yes);
    TestRepo seed = TestRepo::clone(bare.path().string());

    Remote()
    {
        seed.commit_file("a.txt", "a\n", "first");
        seed.git({ "push", "-q", "origin", "main" });
    }
};

}

TEST(Network, PushSetsUpstreamThenFetchAndPullBringChangesOver)
{
    Remote remote;
    auto mine = TestRepo::clone(remote.bare.path().string());
    auto theirs = TestRepo::clone(remote.bare.path().string());
    auto repo = open_repo(mine.path());

    mine.git({ "checkout", "-q", "-b", "topic" });
    mine.commit_file("t.txt", "t\n", "topic work");
    auto pushed = repo->push_with_output();
    ASSERT_TRUE(pushed) << pushed.error().display_text();
    EXPECT_EQ(pushed->command, "git push --set-upstream origin HEAD:refs/heads/topic");
    EXPECT_EQ(line(mine.git({ "rev-parse", "--abbrev-ref", "topic@{upstream}" })), "origin/topic");
    EXPECT_EQ(remote.bare.rev_parse("topic"), mine.head());

    auto fetched = open_repo(theirs.path())->fetch_all_with_output();
    ASSERT_TRUE(fetched) << fetched.error().display_text();
    EXPECT_EQ(fetched->command, "git fetch --all --prune");
    EXPECT_EQ(theirs.rev_parse("origin/topic"), mine.head());

    theirs.commit_file("b.txt", "b\n", "their work");
    theirs.git({ "push", "-q", "origin", "main" });
    mine.checkout("main");
    auto pulled = repo->pull_with_output(PullMode::FastForwardOnly);
    ASSERT_TRUE(pulled) << pulled.error().display_text();
    EXPECT_EQ(pulled->command, "git pull");
    EXPECT_EQ(mine.head(), theirs.head());
}

TEST(Network, ARejectedPushCarriesGitsOwnText)
{
    Remote remote;
    auto mine = TestRepo::clone(remote.bare.path().string());
    remote.seed.commit_file("a.txt", "moved on\n", "remote moves");
    remote.seed.git({ "push", "-q", "origin", "main" });
    mine.commit_file("a.txt", "diverged\n", "local change");
    auto repo = open_repo(mine.path());
    auto pushed = repo->push_with_output();
    ASSERT_FALSE(pushed);
    auto failure = pushed.error().git_failure();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->command, "git push origin HEAD:refs/heads/main");
    ASSERT_TRUE(failure->detail);
    EXPECT_NE(failure->detail->find("[rejected]"), std::string::npos) << *failure->detail;
    EXPECT_NE(remote.bare.rev_parse("main"), mine.head());
}

TEST(Network, RemotesUpstreamsAndRemoteBranchDeletion)
{
    Remote remote;
    auto mine = TestRepo::clone(remote.bare.path().string());
    auto repo = open_repo(mine.path());
    mine.git({ "checkout", "-q", "-b", "gone" });
    ASSERT_TRUE(repo->push_set_upstream_with_output("origin", "gone"));
    EXPECT_TRUE(remote.bare.try_git({ "rev-parse", "--verify", "refs/heads/gone" }).ok());

    auto deleted = repo->delete_remote_branch_with_output("origin", "gone");
    ASSERT_TRUE(deleted) << deleted.error().display_text();
    EXPECT_FALSE(remote.bare.try_git({ "rev-parse", "--verify", "refs/heads/gone" }).ok());
    EXPECT_FALSE(mine.try_git({ "rev-parse", "--verify", "refs/remotes/origin/gone" }).ok());

    auto bad = repo->set_upstream_branch_with_output("main", "origin/HEAD");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().display_text(), "invalid upstream: expected remote/branch");
    auto dash = repo->add_remote_with_output("-x", "/tmp");
    ASSERT_FALSE(dash);
    EXPECT_EQ(dash.error().display_text(), "invalid remote name: values starting with '-' are not allowed");

    ASSERT_TRUE(repo->add_remote_with_output("second", remote.bare.path().string()));
    ASSERT_TRUE(repo->set_remote_url_with_output("second", "/nowhere", foundation::RemoteUrlKind::Push));
    EXPECT_EQ(line(mine.git({ "config", "remote.second.pushurl" })), "/nowhere");
    ASSERT_TRUE(repo->remove_remote_with_output("second"));
    EXPECT_FALSE(mine.try_git({ "config", "remote.second.url" }).ok());
}

TEST(Network, PruningDeletesOnlyMergedBranchesWhoseRemoteBranchIsGone)
{
    Remote remote;
    auto mine = TestRepo::clone(remote.bare.path().string());
    auto repo = open_repo(mine.path());
    for (auto name : { "merged-gone", "merged-kept", "unmerged-gone" }) {
        mine.git({ "checkout", "-q", "-b", name, "main" });
        if (std::string(name).starts_with("unmerged"))
            mine.commit_file(std::string(name) + ".txt", "x\n", name);
        mine.git({ "push", "-q", "-u", "origin", name });
    }
    mine.checkout("main");
    remote.bare.git({ "branch", "-D", "merged-gone", "unmerged-gone" });

    auto pruned = repo->prune_merged_branches_with_output();
    ASSERT_TRUE(pruned) << pruned.error().display_text();
    EXPECT_NE(pruned->stdout_text.find("Pruned merged local branches:\n- merged-gone\n"), std::string::npos) << pruned->stdout_text;
    EXPECT_FALSE(mine.try_git({ "rev-parse", "--verify", "refs/heads/merged-gone" }).ok());
    EXPECT_TRUE(mine.try_git({ "rev-parse", "--verify", "refs/heads/merged-kept" }).ok());
    EXPECT_TRUE(mine.try_git({ "rev-parse", "--verify", "refs/heads/unmerged-gone" }).ok());
}

TEST(Network, LeasedForcePushAndRemoteBranchListing)
{
    Remote remote;
    auto mine = TestRepo::clone(remote.bare.path().string());
    auto repo = open_repo(mine.path());
    std::string expected = remote.bare.rev_parse("main");
    mine.git({ "commit", "-q", "--amend", "-m", "rewritten" });
    std::string local = mine.head();
    auto branches = MUST(repo->list_remote_branches());
    ASSERT_EQ(branches.size(), 1u);
    EXPECT_EQ(branches[0].remote, "origin");
    EXPECT_EQ(branches[0].name, "main");
    EXPECT_EQ(branches[0].target, foundation::CommitId(expected));

    foundation::ForcePushLease lease { "origin", "main", foundation::CommitId(expected), "other", foundation::CommitId(local) };
    auto stale = repo->push_force_with_lease_with_output(lease);
    ASSERT_FALSE(stale);
    EXPECT_EQ(stale.error().display_text(), "stale force-push lease: expected branch other, but current branch is main");

    lease.local_branch = "main";
    auto pushed = repo->push_force_with_lease_with_output(lease);
    ASSERT_TRUE(pushed) << pushed.error().display_text();
    EXPECT_EQ(remote.bare.rev_parse("main"), local);

    // The remote moved on meanwhile: the lease refuses to overwrite it.
    mine.git({ "commit", "-q", "--amend", "-m", "again" });
    lease.local_head = foundation::CommitId(mine.head());
    auto refused = repo->push_force_with_lease_with_output(lease);
    ASSERT_FALSE(refused);
    EXPECT_EQ(remote.bare.rev_parse("main"), local);
}

TEST(Network, PushAfterCommitPushesExactlyTheDecidedCommit)
{
    Remote remote;
    auto mine = TestRepo::clone(remote.bare.path().string());
    auto repo = open_repo(mine.path());
    std::string committed = mine.commit_file("c.txt", "c\n", "committed");
    foundation::SafePushAfterCommitTarget target { "origin", "main", "main", foundation::CommitId(committed) };

    mine.commit_file("d.txt", "d\n", "later");
    auto stale = repo->push_after_commit_with_output(target);
    ASSERT_FALSE(stale);
    EXPECT_EQ(stale.error().display_text(), "stale push-after-commit target: expected HEAD " + committed + ", but current HEAD is " + mine.head());
    EXPECT_NE(remote.bare.rev_parse("main"), committed);

    mine.git({ "reset", "-q", "--hard", committed });
    auto pushed = repo->push_after_commit_with_output(target);
    ASSERT_TRUE(pushed) << pushed.error().display_text();
    EXPECT_EQ(pushed->command, "git push origin " + committed + ":refs/heads/main");
    EXPECT_EQ(remote.bare.rev_parse("main"), committed);

    mine.git({ "checkout", "-q", "-b", "fresh" });
    auto upstream = repo->push_after_commit_set_upstream_with_output({ "origin", "fresh", "fresh", foundation::CommitId(committed) });
    ASSERT_TRUE(upstream) << upstream.error().display_text();
    EXPECT_EQ(line(mine.git({ "rev-parse", "--abbrev-ref", "fresh@{upstream}" })), "origin/fresh");
}
