// Tracked commands on refs and remotes, scheduled as the store schedules
// them, against a real repository with a bare remote reached by its path:
// each reports its label and its kind unchanged, and git shows the change.

#include "state/tests/command_harness.h"

#include "foundation/auth/staging.h"
#include "test-support/test_repo.h"

#include <gtest/gtest.h>

#include <functional>

using namespace state;
using namespace state::store;
using namespace state::store::test_harness;
using test_support::Bare;
using test_support::TestRepo;

namespace {

struct Step {
    char const* name;
    Effect effect;
    char const* label;
    RepoCommandKind command;
    std::optional<std::string> error; // the error's text; none for success
    std::function<void()> check;
};

}

TEST(RefCommandJobs, ChangeTheRepositoryAndTheRemoteAndReportTheirKind)
{
    TestRepo remote = TestRepo::init(Bare::Yes);
    TestRepo mirror = TestRepo::init(Bare::Yes);
    TestRepo repo = TestRepo::init();
    std::string first = repo.commit_file("a.txt", "a\n", "first");
    repo.git({ "remote", "add", "origin", remote.path().string() });
    repo.git({ "push", "-q", "-u", "origin", "main", "main:topic", "main:gone-1", "main:gone-2" });
    repo.git({ "branch", "-q", "--track", "topic", "origin/topic" });
    repo.git({ "tag", "stale" });
    auto on_remote = [&](std::string const& pattern) { return remote.git({ "for-each-ref", "--format=%(refname)", pattern }); };

    Scheduler scheduler(available_git());
    RepoId id { 1 };
    scheduler.add_open_repo(id, repo.path());
    using namespace repo_command;
    Step steps[] = {
        { "annotated tag", effect::CreateTag { id, "v1", "HEAD", "Release 1", true }, "Create tag", CreateTag { "v1", "HEAD", "Release 1", true }, {},
            [&] { EXPECT_EQ(repo.git({ "for-each-ref", "--format=%(objecttype) %(contents:subject)", "refs/tags/v1" }), "tag Release 1\n"); } },
        // A lightweight tag ignores the message, which the kind still carries.
        { "lightweight tag", effect::CreateTag { id, "light", first, "ignored", false }, "Create tag", CreateTag { "light", first, "ignored", false }, {},
            [&] { EXPECT_EQ(repo.git({ "cat-file", "-t", "light" }), "commit\n"); } },
        { "tag that exists", effect::CreateTag { id, "v1", "HEAD", std::nullopt, true }, "Create tag", CreateTag { "v1", "HEAD", std::nullopt, true },
            "git tag -m <message> -- v1 HEAD failed: fatal: tag 'v1' already exists", {} },
        { "push tag", effect::PushTag { id, "origin", "v1", false, std::nullopt }, "Push tag", PushTag { "origin", "v1", false }, {},
            [&] { EXPECT_EQ(on_remote("refs/tags"), "refs/tags/v1\n"); } },
        { "delete remote tag", effect::DeleteRemoteTag { id, "origin", "v1", std::nullopt }, "Delete remote tag", DeleteRemoteTag { "origin", "v1" }, {},
            [&] { EXPECT_EQ(on_remote("refs/tags"), ""); } },
        { "delete tag", effect::DeleteTag { id, "light" }, "Delete tag", DeleteTag { "light" }, {},
            [&] { EXPECT_EQ(repo.git({ "tag" }), "stale\nv1\n"); } },
        { "add remote", effect::AddRemote { id, "mirror", mirror.path().string() }, "Add remote", AddRemote { "mirror", mirror.path().string() }, {},
            [&] { EXPECT_EQ(repo.git({ "remote" }), "mirror\norigin\n"); } },
        { "set push url", effect::SetRemoteUrl { id, "mirror", "/elsewhere.git", RemoteUrlKind::Push }, "Set remote URL",
            SetRemoteUrl { "mirror", "/elsewhere.git", RemoteUrlKind::Push }, {},
            [&] {
                EXPECT_EQ(repo.git({ "remote", "get-url", "--push", "mirror" }), "/elsewhere.git\n");
                EXPECT_EQ(repo.git({ "remote", "get-url", "mirror" }), mirror.path().string() + "\n");
            } },
        { "remove remote", effect::RemoveRemote { id, "mirror" }, "Remove remote", RemoveRemote { "mirror" }, {},
            [&] { EXPECT_EQ(repo.git({ "remote" }), "origin\n"); } },
        { "remote name with a dash", effect::AddRemote { id, "-bad", "/x.git" }, "Add remote", AddRemote { "-bad", "/x.git" },
            "invalid remote name: values starting with '-' are not allowed", {} },
        { "set upstream", effect::SetUpstreamBranch { id, "main", "origin/gone-1" }, "Set upstream", SetUpstreamBranch { "main", "origin/gone-1" }, {},
            [&] { EXPECT_EQ(repo.git({ "rev-parse", "--abbrev-ref", "main@{upstream}" }), "origin/gone-1\n"); } },
        { "upstream without a remote", effect::SetUpstreamBranch { id, "main", "noslash" }, "Set upstream", SetUpstreamBranch { "main", "noslash" },
            "invalid upstream: expected remote/branch", {} },
        { "unset upstream", effect::UnsetUpstreamBranch { id, "main" }, "Unset upstream", UnsetUpstreamBranch { "main" }, {},
            [&] { EXPECT_FALSE(repo.try_git({ "rev-parse", "--abbrev-ref", "main@{upstream}" }).ok()); } },
        { "delete remote branches", effect::DeleteRemoteBranches { id, "origin", { "gone-2", "gone-1" }, std::nullopt }, "Delete remote branch",
            DeleteRemoteBranches { "origin", { "gone-2", "gone-1" } }, {},
            [&] {
                EXPECT_EQ(on_remote("refs/heads"), "refs/heads/main\nrefs/heads/topic\n");
                EXPECT_EQ(repo.git({ "for-each-ref", "--format=%(refname)", "refs/remotes/origin/gone-1", "refs/remotes/origin/gone-2" }), "");
            } },
        { "delete no remote branches", effect::DeleteRemoteBranches { id, "origin", {}, std::nullopt }, "Delete remote branch",
            DeleteRemoteBranches { "origin", {} }, {}, [] { } },
        { "delete remote branch", effect::DeleteRemoteBranch { id, "origin", "topic", std::nullopt }, "Delete remote branch",
            DeleteRemoteBranch { "origin", "topic" }, {}, [&] { EXPECT_EQ(on_remote("refs/heads"), "refs/heads/main\n"); } },
        // Local "topic" is merged and its remote branch is gone.
        { "prune merged branches", effect::PruneMergedBranches { id }, "Prune branches", PruneMergedBranches {}, {},
            [&] { EXPECT_EQ(repo.git({ "branch", "--format=%(refname:short)" }), "main\n"); } },
        { "prune tags", effect::PruneLocalTags { id }, "Prune tags", PruneLocalTags {}, {}, [&] { EXPECT_EQ(repo.git({ "tag" }), ""); } },
        { "rebuild the commit graph", effect::RebuildCommitGraph { id, Box<RepoCommandKind>(PushTag { "origin", "v1", true }) }, "Rebuild commit-graph",
            RebuildCommitGraph { Box<RepoCommandKind>(PushTag { "origin", "v1", true }) }, {},
            [&] { EXPECT_TRUE(std::filesystem::exists(repo.path() / ".git/objects/info/commit-graph")); } },
    };
    for (Step& step : steps) {
        SCOPED_TRACE(step.name);
        FinishedCommand run = run_command(scheduler, std::move(step.effect));
        EXPECT_EQ(run.started.label, step.label);
        EXPECT_EQ(run.command.debug_text(), step.command.debug_text());
        if (step.error) {
            EXPECT_EQ(run.outcome, GitOperationOuterOutcome::Failed);
            EXPECT_EQ(run.error_text(), *step.error);
            continue;
        }
        ASSERT_EQ(run.outcome, GitOperationOuterOutcome::Succeeded) << run.error_text();
        step.check();
    }
}

TEST(RefCommandJobs, PruningReportsWhatItDidInTheOutput)
{
    TestRepo repo = TestRepo::init();
    repo.commit_file("a.txt", "a\n", "first");
    repo.git({ "tag", "local-only" });
    Scheduler scheduler(available_git());
    RepoId id { 1 };
    scheduler.add_open_repo(id, repo.path());

    FinishedCommand tags = run_command(scheduler, Effect(effect::PruneLocalTags { id }));
    ASSERT_EQ(tags.outcome, GitOperationOuterOutcome::Succeeded) << tags.error_text();
    EXPECT_EQ(tags.result->stdout_text, "No remotes configured; skipping tag prune.\n");
    EXPECT_EQ(repo.git({ "tag" }), "local-only\n");

    FinishedCommand branches = run_command(scheduler, Effect(effect::PruneMergedBranches { id }));
    ASSERT_EQ(branches.outcome, GitOperationOuterOutcome::Succeeded) << branches.error_text();
    EXPECT_TRUE(branches.result->stdout_text.ends_with("No merged local branches to prune.\n")) << branches.result->stdout_text;
}

TEST(RefCommandJobs, AStagedCredentialServesItsOnePushAndIsClearedWhenThePushIsRefused)
{
    TestRepo remote = TestRepo::init(Bare::Yes);
    TestRepo repo = TestRepo::init();
    repo.commit_file("a.txt", "a\n", "first");
    repo.git({ "remote", "add", "origin", remote.path().string() });
    repo.git({ "tag", "v1" });
    repo.git({ "push", "-q", "origin", "main", "v1" });
    // The hook sees what git's prompts would be answered with, then refuses the push.
    auto seen = repo.path() / "seen-user";
    write_hook(repo, "pre-push", "printf '%s' \"${QUILLMERE_AUTH_USERNAME:-none}\" > " + seen.string() + "\nexit 1\n");
    Scheduler scheduler(available_git());
    RepoId id { 1 };
    scheduler.add_open_repo(id, repo.path());

    StagedGitAuth auth { foundation::auth::GitAuthKind::UsernamePassword, "pat", "secret", std::nullopt };
    struct Case {
        char const* name;
        Effect effect;
        std::optional<StagedGitAuth> auth;
        char const* seen;
    };
    Case cases[] = {
        { "push tag with a credential", effect::PushTag { id, "origin", "v1", true, auth }, auth, "pat" },
        { "push tag without one", effect::PushTag { id, "origin", "v1", false, std::nullopt }, std::nullopt, "none" },
        { "remote delete with a credential", effect::DeleteRemoteTag { id, "origin", "v1", auth }, auth, "pat" },
        { "branch delete with a credential", effect::DeleteRemoteBranch { id, "origin", "main", auth }, auth, "pat" },
        { "branches delete with a credential", effect::DeleteRemoteBranches { id, "origin", { "main" }, auth }, auth, "pat" },
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(seen);
        FinishedCommand run = run_command(scheduler, std::move(c.effect));
        EXPECT_EQ(run.outcome, GitOperationOuterOutcome::Failed);
        // Whatever the outcome, the kind never carries the credential.
        EXPECT_EQ(run.command.debug_text().find("secret"), std::string::npos) << run.command.debug_text();
        EXPECT_EQ(repo.read(seen), c.seen);
        auto& slot = foundation::auth::staging::staged();
        std::lock_guard guard(slot.lock);
        EXPECT_FALSE(slot.pending.has_value());
    }
    EXPECT_EQ(remote.git({ "for-each-ref", "--format=%(refname)" }), "refs/heads/main\nrefs/tags/v1\n");
}
