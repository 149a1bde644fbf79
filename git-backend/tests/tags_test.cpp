#include "git-backend/backend_git.h"
#include "foundation/services/command.h"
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

namespace {

// A clone whose tags are then changed on its origin and locally.
struct TagClone {
    TestRepo origin = TestRepo::init();
    TestRepo mine;

    TagClone()
        : mine([this] {
            origin.commit_file("a", "1", "one");
            origin.git({ "tag", "kept" });
            origin.git({ "tag", "-a", "annotated", "-m", "annotated" });
            origin.git({ "tag", "moved" });
            return TestRepo::clone(origin.path().string());
        }())
    {
    }

    std::string local_tags() { return mine.git({ "for-each-ref", "--format=%(objectname) %(refname:short)", "refs/tags" }); }
};

}

TEST(PruneLocalTags, GoneTagsDeletedAndMovedTagsFetchedAgain)
{
    TagClone clone;
    clone.mine.git({ "tag", "local-only" });
    clone.mine.git({ "tag", "-a", "local-annotated", "-m", "mine" });
    clone.origin.commit_file("a", "2", "two");
    clone.origin.git({ "tag", "-f", "moved" });
    auto repo = MUST(BackendGit().open(clone.mine.path()));

    auto output = repo->prune_local_tags_with_output();

    ASSERT_TRUE(output) << output.error().display_text();
    EXPECT_EQ(output->command, "git prune local tags");
    EXPECT_EQ(output->exit_code, 0);
    // git's own lines come first; each command's output ends with a line feed.
    std::string const summary = "Pruned local tags:\n- local-annotated\n- local-only\nMoved to where origin has them:\n- moved\n";
    EXPECT_TRUE(output->stdout_text.ends_with(summary)) << output->stdout_text;
    EXPECT_NE(output->stdout_text.find("Deleted tag 'local-only'"), std::string::npos) << output->stdout_text;
    // Afterwards the local tags are exactly what the remote has.
    EXPECT_EQ(clone.local_tags(), clone.origin.git({ "for-each-ref", "--format=%(objectname) %(refname:short)", "refs/tags" }));

    auto again = repo->prune_local_tags_with_output();
    ASSERT_TRUE(again) << again.error().display_text();
    EXPECT_EQ(again->stdout_text, "No local tags to prune.\n");
    EXPECT_EQ(again->stderr_text, "");
}

TEST(PruneLocalTags, FirstRemoteByNameDecidesAndFailuresDeleteNothing)
{
    TagClone clone;
    // "backup" sorts before "origin" and has "moved" at another commit.
    auto backup = TestRepo::init();
    backup.commit_file("b", "1", "other");
    backup.git({ "tag", "moved" });
    backup.git({ "tag", "kept" });
    backup.git({ "tag", "annotated" });
    clone.mine.git({ "remote", "add", "backup", backup.path().string() });
    clone.mine.git({ "tag", "local-only" });
    auto repo = MUST(BackendGit().open(clone.mine.path()));

    // An unreachable remote fails the whole pruning before any tag is judged.
    clone.mine.git({ "remote", "add", "zz-gone", (backup.path() / "missing").string() });
    auto before = clone.local_tags();
    auto failed = repo->prune_local_tags_with_output();
    ASSERT_FALSE(failed);
    ASSERT_TRUE(failed.error().git_failure());
    EXPECT_EQ(failed.error().git_failure()->command, "git ls-remote --tags --refs zz-gone");
    EXPECT_EQ(clone.local_tags(), before);

    clone.mine.git({ "remote", "remove", "zz-gone" });
    auto output = MUST(repo->prune_local_tags_with_output());
    EXPECT_TRUE(output.stdout_text.ends_with("Pruned local tags:\n- local-only\nMoved to where backup has them:\n- annotated\n- kept\n- moved\n"))
        << output.stdout_text;
    EXPECT_EQ(clone.mine.rev_parse("refs/tags/moved"), backup.rev_parse("refs/tags/moved"));
    EXPECT_EQ(clone.mine.rev_parse("refs/tags/kept"), backup.head());
}

TEST(PruneLocalTags, WithoutRemotesNothingRuns)
{
    auto lonely = TestRepo::init();
    lonely.commit_file("a", "1", "one");
    lonely.git({ "tag", "v1" });
    auto output = MUST(MUST(BackendGit().open(lonely.path()))->prune_local_tags_with_output());
    EXPECT_EQ(output, (foundation::CommandOutput { "git prune local tags", "No remotes configured; skipping tag prune.\n", "", 0 }));
    EXPECT_EQ(lonely.rev_parse("v1"), lonely.head());
}
