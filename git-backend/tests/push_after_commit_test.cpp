// The decision whether a commit just made may be pushed, against a real bare
// repository reached by a file path. The decision itself never pushes.

#include "foundation/services/command.h"
#include "foundation/services/push.h"
#include "git-backend/backend_git.h"
#include "git-backend/repo/backend_repo_internal.h"
#include "git-backend/tests/repo_fixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace git_backend;
using foundation::CommitId;
using foundation::ForcePushLease;
using foundation::SafePushAfterCommitContext;
using foundation::SafePushAfterCommitDecision;
using foundation::SafePushAfterCommitTarget;
using test_support::Bare;
using test_support::TestRepo;

namespace {

using Decision = SafePushAfterCommitDecision;

struct Remote {
    TestRepo bare = TestRepo::init(Bare::Yes);
    TestRepo mine = TestRepo::clone(bare.path().string());
    std::shared_ptr<BackendRepo> repo;

    Remote()
    {
        mine.commit_file("a.txt", "a\n", "first");
        mine.git({ "push", "-q", "-u", "origin", "main" });
        repo = std::dynamic_pointer_cast<BackendRepo>(MUST(BackendGit().open(mine.path())));
    }

    // Commits through the backend, as the commit box does, and returns what the push decision gets.
    SafePushAfterCommitContext commit(std::string const& file, bool amend = false)
    {
        mine.write(file, file + (amend ? " amended\n" : "\n"));
        mine.git({ "add", "--", file });
        auto outcome = MUST(amend ? repo->commit_amend_with_outcome("change " + file) : repo->commit_with_outcome("change " + file));
        return SafePushAfterCommitContext { amend, outcome.local_branch, outcome.pre_head, outcome.post_head };
    }

    // Another clone publishes a commit on main.
    void publish_elsewhere()
    {
        auto other = TestRepo::clone(bare.path().string());
        other.commit_file("other.txt", "other\n", "elsewhere");
        other.git({ "push", "-q", "origin", "main" });
    }

    std::string remote_refs() { return bare.git({ "for-each-ref" }); }
    std::string tracking_refs() { return mine.git({ "for-each-ref", "refs/remotes" }); }
};

Decision blocked(std::string summary, std::optional<ForcePushLease> lease = std::nullopt)
{
    return Decision { Decision::Blocked { std::move(lease), std::move(summary) } };
}

}

TEST(PushAfterCommit, Decisions)
{
    struct Case {
        char const* name;
        std::function<SafePushAfterCommitContext(Remote&)> setup;
        std::function<Decision(Remote&, SafePushAfterCommitContext const&)> expected;
    };
    auto target = [](SafePushAfterCommitContext const& c, std::string branch) {
        return SafePushAfterCommitTarget { "origin", std::move(branch), *c.local_branch, *c.post_head };
    };
    Case const cases[] = {
        { "fast-forward on a branch with upstream", [](Remote& r) { return r.commit("b.txt"); },
            [&](Remote&, auto const& c) { return Decision { Decision::Push { target(c, "main") } }; } },
        { "new branch without upstream", [](Remote& r) { r.mine.git({ "checkout", "-q", "-b", "topic" }); return r.commit("t.txt"); },
            [&](Remote&, auto const& c) { return Decision { Decision::PushSetUpstream { target(c, "topic") } }; } },
        { "remote already at the commit",
            [](Remote& r) { auto c = r.commit("b.txt"); r.mine.git({ "push", "-q" }); return c; },
            [&](Remote&, auto const& c) { return Decision { Decision::Push { target(c, "main") } }; } },
        { "HEAD moved after the commit", [](Remote& r) { auto c = r.commit("b.txt"); r.commit("c.txt"); return c; },
            [](Remote& r, auto const& c) {
                return blocked("Current HEAD changed after committing on main. Expected " + c.post_head->to_string() + ", but current HEAD is "
                    + r.mine.head() + ". Push manually.");
            } },
        { "branch switched", [](Remote& r) { auto c = r.commit("b.txt"); r.mine.git({ "checkout", "-q", "-b", "dev" }); return c; },
            [](Remote&, auto const&) { return blocked("Current branch changed from main to dev after committing. Check out main and push manually."); } },
        { "HEAD detached", [](Remote& r) { auto c = r.commit("b.txt"); r.mine.git({ "checkout", "-q", "--detach" }); return c; },
            [](Remote&, auto const&) { return blocked("Current branch changed from main to detached HEAD after committing. Check out main and push manually."); } },
        { "remote gained commits", [](Remote& r) { r.publish_elsewhere(); return r.commit("b.txt"); },
            [](Remote&, auto const&) { return blocked("Remote branch origin/main changed while committing. Pull or rebase manually, then push again."); } },
        { "published commit amended",
            [](Remote& r) { r.commit("b.txt"); r.mine.git({ "push", "-q" }); return r.commit("b.txt", true); },
            [](Remote&, auto const& c) {
                return blocked("The amended commit appears to be published at origin/main. Use Force push with lease to update it without overwriting newer remote work.",
                    ForcePushLease { "origin", "main", *c.pre_head, "main", *c.post_head });
            } },
        { "same remote change without amend",
            [](Remote& r) {
                r.commit("b.txt");
                r.mine.git({ "push", "-q" });
                auto c = r.commit("b.txt", true);
                c.amend = false;
                return c;
            },
            [](Remote&, auto const&) { return blocked("Remote branch origin/main changed while committing. Pull or rebase manually, then push again."); } },
        { "upstream gone from the remote",
            [](Remote& r) { r.mine.git({ "config", "branch.main.merge", "refs/heads/gone" }); return r.commit("b.txt"); },
            [](Remote&, auto const&) { return blocked("The configured upstream branch origin/gone was not found on the remote."); } },
        { "no remote at all",
            [](Remote& r) { r.mine.git({ "remote", "remove", "origin" }); return r.commit("b.txt"); },
            [](Remote&, auto const&) { return blocked("No git remote is configured for push after commit."); } },
        { "no commit made", [](Remote&) { return SafePushAfterCommitContext {}; },
            [](Remote&, auto const&) { return blocked("No commit was created to push."); } },
        { "no branch", [](Remote& r) { auto c = r.commit("b.txt"); c.local_branch.reset(); return c; },
            [](Remote&, auto const&) { return blocked("Push after commit needs a checked-out branch."); } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Remote remote;
        auto context = c.setup(remote);
        auto remote_before = remote.remote_refs();
        auto tracking_before = remote.tracking_refs();

        auto decision = remote.repo->safe_push_after_commit(context);

        ASSERT_TRUE(decision) << decision.error().display_text();
        EXPECT_EQ(*decision, c.expected(remote, context)) << decision->debug_text();
        // Deciding pushes nothing and leaves every remote-tracking reference alone.
        EXPECT_EQ(remote.remote_refs(), remote_before);
        EXPECT_EQ(remote.tracking_refs(), tracking_before);
    }
}

TEST(PushAfterCommit, DecidedPushesPublishExactlyTheCommit)
{
    Remote remote;
    remote.mine.git({ "checkout", "-q", "-b", "topic" });
    auto context = remote.commit("t.txt");
    auto decision = MUST(remote.repo->safe_push_after_commit(context));
    auto const* set_upstream = std::get_if<Decision::PushSetUpstream>(&decision.value);
    ASSERT_NE(set_upstream, nullptr) << decision.debug_text();
    auto pushed = remote.repo->push_after_commit_set_upstream_with_output(set_upstream->target);
    ASSERT_TRUE(pushed) << pushed.error().display_text();
    EXPECT_EQ(pushed->command, "git push --set-upstream origin refs/heads/topic:refs/heads/topic");
    EXPECT_EQ(remote.bare.rev_parse("topic"), context.post_head->to_string());
    EXPECT_EQ(remote.mine.git({ "rev-parse", "--abbrev-ref", "topic@{upstream}" }), "origin/topic\n");

    // The next commit on the branch is a plain push to its upstream.
    auto next = remote.commit("u.txt");
    decision = MUST(remote.repo->safe_push_after_commit(next));
    auto const* push = std::get_if<Decision::Push>(&decision.value);
    ASSERT_NE(push, nullptr) << decision.debug_text();
    // HEAD moved between the decision and the push: nothing is pushed.
    remote.commit("v.txt");
    auto stale = remote.repo->push_after_commit_with_output(push->target);
    ASSERT_FALSE(stale);
    EXPECT_EQ(stale.error().display_text(),
        "stale push-after-commit target: expected HEAD " + next.post_head->to_string() + ", but current HEAD is " + remote.mine.head());
    EXPECT_EQ(remote.bare.rev_parse("topic"), context.post_head->to_string());
}

TEST(PushAfterCommit, ArgumentsAreCheckedBeforeAnythingRuns)
{
    Remote remote;
    auto context = remote.commit("b.txt");
    struct Case {
        std::optional<std::string> branch;
        std::optional<CommitId> post_head;
        std::string error;
    };
    Case const cases[] = {
        { "", context.post_head, "invalid local branch name: value is empty" },
        { "-main", context.post_head, "invalid local branch name: values starting with '-' are not allowed" },
        { "main", CommitId("not-hex"), "invalid commit id: must contain only hexadecimal characters" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.error);
        auto decision = remote.repo->safe_push_after_commit(SafePushAfterCommitContext { false, c.branch, context.pre_head, c.post_head });
        ASSERT_FALSE(decision);
        EXPECT_EQ(decision.error().display_text(), c.error);
    }
}

TEST(PushAfterCommit, RemoteTipReadsTheRemoteWithoutTrackingRefs)
{
    Remote remote;
    remote.publish_elsewhere();
    auto tracking = remote.tracking_refs();
    EXPECT_EQ(MUST(remote_tip(*remote.repo, "origin", "main")), CommitId(remote.bare.rev_parse("main")));
    EXPECT_EQ(MUST(remote_tip(*remote.repo, "origin", "nowhere")), std::nullopt);
    EXPECT_EQ(remote.tracking_refs(), tracking);

    remote.mine.git({ "remote", "set-url", "origin", (remote.bare.path() / "missing").string() });
    auto unreachable = remote_tip(*remote.repo, "origin", "main");
    ASSERT_FALSE(unreachable);
    auto failure = unreachable.error().git_failure();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->command, "git fetch --refmap= origin refs/heads/main");
    EXPECT_EQ(remote_tip(*remote.repo, "-origin", "main").error().display_text(), "invalid remote name: values starting with '-' are not allowed");
}
