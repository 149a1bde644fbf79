// The sidebar's file browser as the store drives it: listings of one source
// at a time with late results of another source dropped, folders expanded
// and searched, browsing at a commit with the shown file following along,
// and the flat listing of all files.

#include "state/tests/reducer_harness.h"

#include <gtest/gtest.h>

using namespace state;
using reducer_testing::ReducerHarness;
using reducer_testing::repo_a;
using reducer_testing::effect_kinds;
using reducer_testing::Kinds;

namespace {

FileSource working()
{
    return FileSource { foundation::file_source::WorkingDirectory {} };
}

FileSource at(char const* id)
{
    return FileSource { foundation::file_source::Commit { CommitId(id) } };
}

FileEntry folder(char const* path)
{
    return FileEntry { std::filesystem::path(path).filename().string(), SharedPath(path), foundation::FileEntryKind::Directory, 0 };
}

struct Browser : ReducerHarness {
    Browser() { repo().open_state = Loadable<Unit>::ready({}); }
    FileBrowserState& browser() { return repo().file_browser; }
    EffectList loaded(FileSource source, std::vector<FileEntry> entries = {})
    {
        return reduce(InternalMsg(internal::FileBrowserLoaded { repo_a, std::move(source), std::move(entries) }));
    }
};

}

TEST(FileBrowser, ASourceChangeWhileALoadRunsIsFollowedByOneLoadOfTheNewSource)
{
    Browser h;
    EXPECT_EQ(effect_kinds(h.reduce(Msg(message::LoadFileBrowser { repo_a, working() }))), Kinds { "LoadFileBrowser" });
    h.browser().expanded.insert("src");
    EXPECT_TRUE(h.reduce(Msg(message::SetFileBrowserSource { repo_a, working() })).empty());
    EXPECT_EQ(h.browser().expanded.size(), 1u);

    h.browser().search = "x";
    EXPECT_TRUE(h.reduce(Msg(message::SetFileBrowserSource { repo_a, at("c1") })).empty());
    EXPECT_TRUE(h.browser().expanded.empty());
    EXPECT_TRUE(h.browser().search.empty());

    // The working directory's listing arrives late: dropped, but the next load starts.
    EffectList next = h.loaded(working(), { folder("src") });
    ASSERT_EQ(effect_kinds(next), Kinds { "LoadFileBrowser" });
    EXPECT_EQ(next[0].get_if<effect::LoadFileBrowser>()->source, at("c1"));
    EXPECT_TRUE(h.browser().entries.is_not_loaded());
    EXPECT_TRUE(h.loaded(at("c1"), { folder("src") }).empty());
    EXPECT_TRUE(h.browser().entries.is_ready());
    EXPECT_EQ(h.repo().loads.in_flight & load_bits::file_browser, 0u);

    // Asking again for the shown source keeps the listing on screen.
    EXPECT_EQ(effect_kinds(h.reduce(Msg(message::LoadFileBrowser { repo_a, at("c1") }))), Kinds { "LoadFileBrowser" });
    EXPECT_TRUE(h.browser().entries.is_ready());
    h.reduce(InternalMsg(internal::FileBrowserLoaded { repo_a, at("c1"), std::unexpected(foundation::Error::backend("bad tree")) }));
    EXPECT_EQ(*h.browser().entries.error(), "bad tree");
    EXPECT_EQ(h.repo().diagnostics.size(), 1u);
}

TEST(FileBrowser, FoldersExpandUnlessTheSearchFilters)
{
    Browser h;
    h.reduce(Msg(message::LoadFileBrowser { repo_a, working() }));
    h.loaded(working(), { folder("src"), folder("src/app"), folder("src/app/ui"), folder("srcs") });

    h.browser().search = "  \n \n";
    h.reduce(Msg(message::ToggleFileBrowserDir { repo_a, "src" }));
    EXPECT_TRUE(h.browser().expanded.contains("src"));
    h.browser().search = " \nsrc";
    h.reduce(Msg(message::ToggleFileBrowserDir { repo_a, "src" }));
    EXPECT_TRUE(h.browser().expanded.contains("src"));
    h.browser().search.clear();

    h.reduce(Msg(message::SetFileBrowserDirExpandedRecursive { repo_a, "src", true }));
    EXPECT_EQ(h.browser().expanded, (std::set<std::filesystem::path> { "src", "src/app", "src/app/ui" }));
    uint64_t rev = h.browser().rev;
    h.reduce(Msg(message::SetFileBrowserDirExpandedRecursive { repo_a, "src", true }));
    EXPECT_EQ(h.browser().rev, rev);
    h.reduce(Msg(message::SetFileBrowserDirExpandedRecursive { repo_a, "src/app", false }));
    EXPECT_EQ(h.browser().expanded, (std::set<std::filesystem::path> { "src" }));

    h.browser().search = "ui";
    h.reduce(Msg(message::RevealFileBrowserPath { repo_a, "a/b/c.txt" }));
    EXPECT_TRUE(h.browser().expanded.contains("a"));
    EXPECT_TRUE(h.browser().expanded.contains("a/b"));
    EXPECT_FALSE(h.browser().expanded.contains("a/b/c.txt"));
    EXPECT_TRUE(h.browser().search.empty());
}

TEST(FileBrowser, BrowsingAtACommitReopensTheShownFileThereAndKeepsTheLast32Commits)
{
    Browser h;
    h.reduce(Msg(message::OpenFileContent { repo_a, working(), "docs/a.md" }));
    EffectList effects = h.reduce(Msg(message::BrowseRepositoryAtCommit { repo_a, CommitId("c1") }));
    EXPECT_EQ(effect_kinds(effects), (Kinds { "LoadFileBrowser", "LoadSelectedDiff" }));
    EXPECT_EQ(h.state.sidebar_mode, SidebarMode::Files);
    EXPECT_EQ(h.repo().diff.target, (DiffTarget { DiffTarget::Commit { CommitId("c1"), std::filesystem::path("docs/a.md") } }));

    // With the listing still loading, another commit switches the source without reopening the file.
    EXPECT_TRUE(h.reduce(Msg(message::BrowseRepositoryAtCommit { repo_a, CommitId("c2") })).empty());
    for (int i = 0; i < 33; ++i)
        h.reduce(Msg(message::BrowseRepositoryAtCommit { repo_a, CommitId("n" + std::to_string(i)) }));
    ASSERT_EQ(h.repo().browsed_commits.size(), 32u);
    EXPECT_EQ(h.repo().browsed_commits.front(), CommitId("n1"));
    h.reduce(Msg(message::BrowseRepositoryAtCommit { repo_a, CommitId("n5") }));
    EXPECT_EQ(h.repo().browsed_commits.back(), CommitId("n32"));

    h.reduce(Msg(message::ResetBrowseToLive { repo_a }));
    EXPECT_TRUE(h.repo().browsed_commits.empty());
    EXPECT_EQ(h.browser().source, working());
}

TEST(FileBrowser, TheFilesTabLoadsAListingOnlyWhenItIsMissingOrStale)
{
    Browser h;
    EXPECT_EQ(effect_kinds(h.reduce(Msg(message::SetSidebarMode { SidebarMode::Files }))), Kinds { "LoadFileBrowser" });
    h.loaded(working());
    h.reduce(Msg(message::SetSidebarMode { SidebarMode::Branches }));
    EXPECT_TRUE(h.reduce(Msg(message::SetSidebarMode { SidebarMode::Files })).empty());
    h.reduce(Msg(message::SetSidebarMode { SidebarMode::Branches }));
    h.browser().stale = true;
    EXPECT_EQ(effect_kinds(h.reduce(Msg(message::SetSidebarMode { SidebarMode::Files }))), Kinds { "LoadFileBrowser" });
}

TEST(FileBrowser, AllFilesLoadOncePerSourceAtATime)
{
    Browser h;
    AllFilesSource source { all_files_source::WorkingDirectory {} };
    EXPECT_EQ(effect_kinds(h.reduce(Msg(message::LoadAllFiles { repo_a, source }))), Kinds { "LoadAllFiles" });
    EXPECT_TRUE(h.reduce(Msg(message::LoadAllFiles { repo_a, source })).empty());
    AllFilesSource other { all_files_source::Commit { CommitId("c1") } };
    h.reduce(InternalMsg(internal::AllFilesLoaded { repo_a, other, std::vector<FileEntry>(3) }));
    EXPECT_TRUE(h.repo().all_files->files.is_loading());
    h.reduce(InternalMsg(internal::AllFilesLoaded { repo_a, source, std::vector<FileEntry>(3) }));
    EXPECT_TRUE(h.repo().all_files->files.is_ready());
    EXPECT_EQ(effect_kinds(h.reduce(Msg(message::LoadAllFiles { repo_a, source }))), Kinds { "LoadAllFiles" });
    EXPECT_TRUE(h.repo().all_files->files.is_ready());
}
