#include "git-backend/backend_git.h"
#include "git-backend/repo/tags.h"
#include "git-backend/tests/repo_fixture.h"

#include <gtest/gtest.h>

using namespace git_backend;
using test_support::TestRepo;

TEST(RemoteTags, EveryRemoteSortedAndUnreachableOnesSkipped)
{
    auto first = TestRepo::init();
    first.commit_file("a", "1", "one");
    first.git({ "tag", "v1" });
    first.git({ "tag", "-a", "v2", "-m", "annotated" });
    auto second = TestRepo::init();
    second.commit_file("b", "1", "two");
    second.git({ "tag", "release" });
    auto source = TestRepo::init();
    source.git({ "remote", "add", "zeta", first.path().string() });
    source.git({ "remote", "add", "alpha", second.path().string() });
    source.git({ "remote", "add", "gone", (first.path() / "missing").string() });
    auto repo = MUST(BackendGit().open(source.path()));
    auto tags = MUST(repo->list_remote_tags());
    ASSERT_EQ(tags.size(), 3u);
    EXPECT_EQ(tags[0], (foundation::RemoteTag { "alpha", "release", foundation::CommitId(second.head()) }));
    EXPECT_EQ(tags[1].name, "v1");
    EXPECT_EQ(tags[2].target.as_str(), first.rev_parse("v2"));
    foundation::CancellationToken token;
    token.cancel();
    EXPECT_TRUE(repo->list_remote_tags_cancellable(token).error().is_cancelled());
    auto parsed = repo::tags::ls_remote_tags("o", "abc\trefs/tags/x\r\nno tab\ndef\trefs/heads/main\n");
    ASSERT_EQ(parsed.size(), 1u);
    EXPECT_EQ(parsed[0].name, "x");
}
