#include "git-backend/repo/diff/blobs.h"
#include "git-backend/tests/repo_fixture.h"

#include <gtest/gtest.h>

using namespace git_backend;
using namespace git_backend::repo::diff;
using test_support::TestRepo;

TEST(SyntheticDiff, DeletedAddedAndEmptyFiles)
{
    EXPECT_EQ(synthetic::unified_text("x.txt", "a\nb", true, 0100644, "1234567"),
        "diff --git a/x.txt b/x.txt\n"
        "deleted file mode 100644\n"
        "index 1234567..0000000\n"
        "--- a/x.txt\n"
        "+++ /dev/null\n"
        "@@ -1,2 +0,0 @@\n"
        "-a\n"
        "-b\n"
        "\\ No newline at end of file\n");
    EXPECT_EQ(synthetic::unified_text("n", "one\r\n", false, 0100755, "abc"),
        "diff --git a/n b/n\nnew file mode 100755\nindex 0000000..abc\n--- /dev/null\n+++ b/n\n@@ -0,0 +1 @@\n+one\r\n");
    EXPECT_EQ(synthetic::unified_text("e", "", false, 0100644, "e69de29"),
        "diff --git a/e b/e\nnew file mode 100644\nindex 0000000..e69de29\n--- /dev/null\n+++ b/e\n@@ -0,0 +1,0 @@\n");
}

TEST(DiffBlobs, RevisionsParentsAndPaths)
{
    auto repo = TestRepo::init();
    auto shared = test_util::open_shared(repo.path());
    auto view = MUST(shared->view());
    EXPECT_EQ(MUST(blobs::revision_id(view, "HEAD")), std::nullopt);
    std::string first = repo.commit_file("dir/a.txt", "one\n", "first");
    std::string second = repo.commit_file("dir/a.txt", "two\n", "second");
    repo.branch("topic");
    EXPECT_EQ(repo::libgit::oid_hex(*MUST(blobs::revision_id(view, "topic"))), second);
    EXPECT_EQ(MUST(blobs::revision_id(view, "no-such-branch")), std::nullopt);
    EXPECT_EQ(MUST(blobs::first_parent(view, first)), std::nullopt);
    EXPECT_EQ(MUST(blobs::first_parent(view, second)), first);
    auto blob = MUST(blobs::revision_path_blob(view, first, "dir/a.txt"));
    ASSERT_TRUE(blob);
    EXPECT_EQ(blob->data, "one\n");
    EXPECT_EQ(blob->mode, 0100644);
    EXPECT_EQ(blob->id, repo.git({ "rev-parse", "--short", first + ":dir/a.txt" }).substr(0, blob->id.size()));
    EXPECT_EQ(MUST(blobs::revision_path_blob(view, first, "dir")), std::nullopt);
    EXPECT_EQ(MUST(blobs::revision_path_blob(view, first, "missing")), std::nullopt);
}
