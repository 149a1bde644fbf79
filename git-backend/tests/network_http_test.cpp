// Fetch and push over smart HTTP with Basic credentials answered through the
// askpass script: a served password works, a wrong one is refused with git's
// own text, and the secret ends up in no file and no output.

#include "foundation/services/command.h"
#include "foundation/services/push.h"
#include "git-backend/backend_git.h"
#include "git-backend/repo/backend_repo.h"
#include "test-support/http_git_server.h"
#include "git-backend/tests/repo_fixture.h"

#include "foundation/auth/staging.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace git_backend;
using foundation::auth::GitAuthKind;
using foundation::auth::StagedGitAuth;
using test_support::Bare;
using test_support::TestRepo;
namespace staging = foundation::auth::staging;

namespace {

constexpr char const* secret = "s3cret-Passw0rd";

bool any_file_holds(std::filesystem::path const& folder, std::string_view needle)
{
    for (auto const& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        if (content.str().find(needle) != std::string::npos)
            return true;
    }
    return false;
}

}

TEST(NetworkHttp, CredentialsAreAnsweredThroughAskpassAndNeverStored)
{
    auto bare = TestRepo::init(Bare::Yes);
    auto seed = TestRepo::clone(bare.path().string());
    seed.commit_file("a.txt", "a\n", "first");
    seed.git({ "push", "-q", "origin", "main" });
    test_support::HttpGitServer server(bare.path().parent_path(), "alice", secret);
    std::string url = server.url(bare.path().filename().string());

    auto mine = TestRepo::clone(bare.path().string());
    mine.git({ "remote", "set-url", "origin", url });
    auto repo = MUST(BackendGit().open(mine.path()));

    seed.commit_file("b.txt", "b\n", "second");
    seed.git({ "push", "-q", "origin", "main" });
    {
        auto scope = staging::ScopedStagedGitAuth::stage(StagedGitAuth { GitAuthKind::UsernamePassword, "alice", secret, "127.0.0.1" });
        auto fetched = repo->fetch_all_with_output();
        ASSERT_TRUE(fetched) << fetched.error().display_text();
        EXPECT_EQ(mine.rev_parse("origin/main"), seed.head());
        EXPECT_EQ(fetched->stdout_text.find(secret), std::string::npos);
        EXPECT_EQ(fetched->stderr_text.find(secret), std::string::npos);
    }
    {
        mine.git({ "merge", "-q", "--ff-only", "origin/main" });
        mine.commit_file("c.txt", "c\n", "mine");
        auto scope = staging::ScopedStagedGitAuth::stage(StagedGitAuth { GitAuthKind::UsernamePassword, "alice", secret, "127.0.0.1" });
        auto pushed = repo->push_with_output();
        ASSERT_TRUE(pushed) << pushed.error().display_text();
        EXPECT_EQ(bare.rev_parse("main"), mine.head());
    }
    {
        auto scope = staging::ScopedStagedGitAuth::stage(StagedGitAuth { GitAuthKind::UsernamePassword, "alice", "wrong", "127.0.0.1" });
        auto refused = repo->fetch_all_with_output();
        ASSERT_FALSE(refused);
        auto failure = refused.error().git_failure();
        ASSERT_TRUE(failure);
        ASSERT_TRUE(failure->detail);
        EXPECT_NE(failure->detail->find("Authentication failed"), std::string::npos) << *failure->detail;
    }
    EXPECT_GE(server.refused(), 2);
    EXPECT_FALSE(any_file_holds(mine.path(), secret));
    EXPECT_FALSE(any_file_holds(bare.path(), secret));
}

TEST(NetworkHttp, PushAfterCommitAsksTheRemoteWithTheStagedCredentials)
{
    auto bare = TestRepo::init(Bare::Yes);
    auto mine = TestRepo::clone(bare.path().string());
    mine.commit_file("a.txt", "a\n", "first");
    mine.git({ "push", "-q", "-u", "origin", "main" });
    test_support::HttpGitServer server(bare.path().parent_path(), "alice", secret);
    mine.git({ "remote", "set-url", "origin", server.url(bare.path().filename().string()) });
    auto repo = MUST(BackendGit().open(mine.path()));
    mine.write("b.txt", "b\n");
    mine.git({ "add", "b.txt" });
    auto outcome = MUST(repo->commit_with_outcome("second"));
    foundation::SafePushAfterCommitContext context { false, outcome.local_branch, outcome.pre_head, outcome.post_head };
    {
        auto scope = staging::ScopedStagedGitAuth::stage(StagedGitAuth { GitAuthKind::UsernamePassword, "alice", "wrong", "127.0.0.1" });
        auto refused = repo->safe_push_after_commit(context);
        ASSERT_FALSE(refused);
        auto failure = refused.error().git_failure();
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->command, "git fetch --refmap= origin refs/heads/main");
        ASSERT_TRUE(failure->detail);
        EXPECT_NE(failure->detail->find("Authentication failed"), std::string::npos) << *failure->detail;
    }
    auto staged = [] { return staging::ScopedStagedGitAuth::stage(StagedGitAuth { GitAuthKind::UsernamePassword, "alice", secret, "127.0.0.1" }); };
    auto decision = [&] {
        auto scope = staged();
        return repo->safe_push_after_commit(context);
    }();
    ASSERT_TRUE(decision) << decision.error().display_text();
    auto const* push = std::get_if<foundation::SafePushAfterCommitDecision::Push>(&decision->value);
    ASSERT_NE(push, nullptr) << decision->debug_text();
    auto scope = staged();
    auto pushed = repo->push_after_commit_with_output(push->target);
    ASSERT_TRUE(pushed) << pushed.error().display_text();
    EXPECT_EQ(bare.rev_parse("main"), outcome.post_head->to_string());
    EXPECT_FALSE(any_file_holds(mine.path(), secret));
}
