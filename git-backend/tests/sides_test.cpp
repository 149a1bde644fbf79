#include "git-backend/backend_git.h"
#include "git-backend/repo/diff/sides.h"
#include "git-backend/tests/repo_fixture.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace git_backend;
using foundation::DiffArea;
using foundation::DiffTarget;
using test_support::TestRepo;

namespace {

std::string file_text(std::filesystem::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}

TEST(DiffSides, WorkTreeStagedAndCommitTexts)
{
    auto source = TestRepo::init();
    std::string first = source.commit_file("src/a.rs", "old\n", "first");
    source.write("src/a.rs", "new\n");
    auto repo = MUST(BackendGit().open(source.path()));

    auto unstaged = MUST(repo->diff_file_text(DiffTarget { DiffTarget::WorkingTree { "src/a.rs", DiffArea::Unstaged } }));
    ASSERT_TRUE(unstaged && unstaged->old_source && unstaged->new_source);
    EXPECT_EQ(file_text(unstaged->old_source->path), "old\n");
    EXPECT_EQ(file_text(unstaged->new_source->path), "new\n");
    EXPECT_TRUE(unstaged->old_source->identity.view().starts_with("blob:"));
    EXPECT_TRUE(unstaged->new_source->identity.view().starts_with("worktree-git:"));
    EXPECT_EQ(unstaged->old_source->path.extension(), ".rs");
    EXPECT_TRUE(unstaged->old_source->path.filename().native().starts_with("quillmere-diff-preview-"));
    struct stat info {};
    ASSERT_EQ(::stat(unstaged->old_source->path.parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // The same request names the same files, with the same signature.
    auto again = MUST(repo->diff_file_text(DiffTarget { DiffTarget::WorkingTree { "src/a.rs", DiffArea::Unstaged } }));
    auto absolute = MUST(repo->diff_file_text(DiffTarget { DiffTarget::WorkingTree { source.path() / "src/a.rs", DiffArea::Unstaged } }));
    EXPECT_EQ(absolute->new_source->path, unstaged->new_source->path);
    EXPECT_EQ(again->content_signature, unstaged->content_signature);

    source.git({ "add", "src/a.rs" });
    auto staged = MUST(repo->diff_file_text(DiffTarget { DiffTarget::WorkingTree { "src/a.rs", DiffArea::Staged } }));
    EXPECT_EQ(file_text(staged->new_source->path), "new\n");

    auto added = MUST(repo->diff_file_text(DiffTarget { DiffTarget::Commit { foundation::CommitId(first), std::filesystem::path("src/a.rs") } }));
    EXPECT_FALSE(added->old_source);
    EXPECT_EQ(file_text(added->new_source->path), "old\n");
    EXPECT_FALSE(MUST(repo->diff_file_text(DiffTarget { DiffTarget::Commit { foundation::CommitId(first), std::nullopt } })));

    auto preview = MUST(repo->diff_preview_text_file(DiffTarget { DiffTarget::WorkingTree { "src/a.rs", DiffArea::Unstaged } },
        foundation::DiffPreviewTextSide::New));
    EXPECT_EQ(*preview, source.path() / "src/a.rs");

    auto outside = repo->diff_file_text(DiffTarget { DiffTarget::WorkingTree { "/etc/hostname", DiffArea::Unstaged } });
    ASSERT_FALSE(outside);
    EXPECT_TRUE(outside.error().display_text().starts_with("path '/etc/hostname' is outside repository workdir"));
}

TEST(DiffSides, ImagesWithinTheSizeLimit)
{
    auto source = TestRepo::init();
    std::string png("\x89PNG\r\n\x1a\n\0\0", 10);
    source.commit_file("pic.png", png, "picture");
    source.write("pic.png", png + "more");
    auto repo = MUST(BackendGit().open(source.path()));
    auto image = MUST(repo->diff_file_image(DiffTarget { DiffTarget::WorkingTree { "pic.png", DiffArea::Unstaged } }));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->old, png);
    EXPECT_EQ(image->new_bytes, png + "more");

    std::filesystem::resize_file(source / "pic.png", 67108865);
    auto too_big = repo->diff_file_image(DiffTarget { DiffTarget::WorkingTree { "pic.png", DiffArea::Unstaged } });
    ASSERT_FALSE(too_big);
    EXPECT_EQ(too_big.error().display_text(), "image diff side 'pic.png' is 67108865 bytes, above the 67108864 byte limit");
}

TEST(DiffSides, CacheNameSuffixes)
{
    using git_backend::repo::diff::sides::suffix_of;
    EXPECT_EQ(suffix_of("src/a.rs"), ".rs");
    EXPECT_EQ(suffix_of("archive.tar.gz"), ".gz");
    EXPECT_EQ(suffix_of(".gitignore"), "");
    EXPECT_EQ(suffix_of("Makefile"), "");
    EXPECT_EQ(suffix_of("name."), ".");
}
