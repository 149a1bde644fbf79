// The diff pane as the store drives it: targets selected, shown as content
// or in the editor, results arriving in any order (some for a target no
// longer shown), the viewer's and the main view's histories, and the inline
// diff of a submodule's files.

#include "state/tests/reducer_harness.h"

#include <gtest/gtest.h>

using namespace state;
using reducer_testing::ReducerHarness;
using reducer_testing::repo_a;
using reducer_testing::effect_kinds;
using reducer_testing::Kinds;
using foundation::DiffArea;
using foundation::FileStatusKind;

namespace {

DiffTarget unstaged(char const* path)
{
    return DiffTarget { DiffTarget::WorkingTree { path, DiffArea::Unstaged } };
}

DiffTarget staged(char const* path)
{
    return DiffTarget { DiffTarget::WorkingTree { path, DiffArea::Staged } };
}

DiffTarget commit_file(char const* id, char const* path)
{
    return DiffTarget { DiffTarget::Commit { CommitId(id), std::filesystem::path(path) } };
}

FileStatus entry(char const* path, FileStatusKind kind)
{
    FileStatus status;
    status.path = path;
    status.kind = kind;
    return status;
}

Diff patch(DiffTarget target, std::string text)
{
    return Diff::from_unified_owned(std::move(target), std::move(text));
}

struct Pane : ReducerHarness {
    Pane()
    {
        repo().open_state = Loadable<Unit>::ready({});
        repo().set_worktree_status(Loadable<std::vector<FileStatus>>::ready({ entry("a.txt", FileStatusKind::Modified) }));
        repo().set_staged_status(Loadable<std::vector<FileStatus>>::ready({}));
    }
    DiffState& diff() { return repo().diff; }
    EffectList select(DiffTarget target) { return reduce(Msg(message::SelectDiff { repo_a, std::move(target) })); }
};

}

TEST(DiffPane, SelectingATargetPlansItsLoadsAndRaisesTheTargetRevisionOnce)
{
    Pane h;
    h.diff().inline_diff = InlineSubmoduleDiffState {};
    EffectList effects = h.select(unstaged("a.txt"));
    ASSERT_EQ(effect_kinds(effects), Kinds { "LoadSelectedDiff" });
    auto const& load = *effects[0].get_if<effect::LoadSelectedDiff>();
    EXPECT_TRUE(load.load_patch_diff);
    EXPECT_TRUE(load.load_file_text);
    EXPECT_EQ(h.diff().target, unstaged("a.txt"));
    EXPECT_TRUE(h.diff().patch_diff.is_loading());
    EXPECT_FALSE(h.diff().inline_diff.has_value());
    EXPECT_EQ(h.diff().target_rev, 1u);
    EXPECT_EQ(h.diff().rev, 1u);

    EXPECT_EQ(effect_kinds(h.select(unstaged("a.txt"))), Kinds { "LoadSelectedDiff" });
    EXPECT_EQ(h.diff().target_rev, 1u);
    EXPECT_EQ(h.diff().rev, 2u);
}

TEST(DiffPane, AConflictedUnstagedFileGoesToTheResolverInstead)
{
    Pane h;
    h.repo().set_worktree_status(Loadable<std::vector<FileStatus>>::ready({ entry("c.txt", FileStatusKind::Conflicted) }));
    EXPECT_EQ(effect_kinds(h.select(unstaged("c.txt"))), Kinds { "LoadSelectedConflictFile" });
    EXPECT_EQ(h.diff().target, unstaged("c.txt"));
    EXPECT_TRUE(h.diff().patch_diff.is_not_loaded());
    EXPECT_EQ(h.repo().conflict.target, std::filesystem::path("c.txt"));

    EXPECT_EQ(effect_kinds(h.select(staged("c.txt"))), Kinds { "LoadSelectedDiff" });

    EffectList conflict = h.reduce(Msg(message::SelectConflictDiff { repo_a, "c.txt" }));
    ASSERT_EQ(effect_kinds(conflict), Kinds { "LoadSelectedConflictFile" });
    EXPECT_EQ(conflict[0].get_if<effect::LoadSelectedConflictFile>()->mode, ConflictFileLoadMode::CurrentOnly);
    EXPECT_EQ(h.diff().target, unstaged("c.txt"));
}

TEST(DiffPane, ResultsAreStoredOnlyForTheTargetStillShownAndStillWanted)
{
    Pane h;
    h.select(unstaged("a.txt"));
    // A patch of a target selected earlier changes nothing and reports nothing.
    h.reduce(InternalMsg(internal::DiffLoaded { repo_a, unstaged("b.txt"), patch(unstaged("b.txt"), "@@ -1 +1 @@\n-x\n+y\n") }));
    EXPECT_TRUE(h.diff().patch_diff.is_loading());

    h.reduce(InternalMsg(internal::DiffLoaded { repo_a, unstaged("a.txt"), patch(unstaged("a.txt"), "@@ -1 +1 @@\n-a\n+b\n") }));
    ASSERT_TRUE(h.diff().patch_diff.is_ready());
    EXPECT_EQ(h.diff().patch_diff_rev, 1u);
    uint64_t rev = h.diff().rev;

    // The same patch once more (a reload of an unchanged file) keeps everything.
    h.reduce(InternalMsg(internal::DiffLoaded { repo_a, unstaged("a.txt"), patch(unstaged("a.txt"), "@@ -1 +1 @@\n-a\n+b\n") }));
    EXPECT_EQ(h.diff().patch_diff_rev, 1u);
    EXPECT_EQ(h.diff().rev, rev);

    // The file turned into an added one: whole texts are no longer wanted.
    h.repo().set_worktree_status(Loadable<std::vector<FileStatus>>::ready({ entry("a.txt", FileStatusKind::Added) }));
    h.reduce(InternalMsg(internal::DiffFileLoaded { repo_a, unstaged("a.txt"), std::optional<FileDiffText>(FileDiffText {}) }));
    EXPECT_TRUE(h.diff().file_text.is_loading());
    // A preview of the old side is not claimed while the plan wants the new one.
    h.reduce(InternalMsg(internal::DiffPreviewTextFileLoaded { repo_a, unstaged("a.txt"), DiffPreviewTextSide::Old, std::optional<std::filesystem::path>("/tmp/p") }));
    EXPECT_TRUE(h.diff().preview_text.is_not_loaded());
    h.reduce(InternalMsg(internal::DiffPreviewTextFileLoaded { repo_a, unstaged("a.txt"), DiffPreviewTextSide::New, std::optional<std::filesystem::path>("/tmp/p") }));
    ASSERT_TRUE(h.diff().preview_text.is_ready());
    EXPECT_EQ((**h.diff().preview_text.value())->side, DiffPreviewTextSide::New);
    EXPECT_TRUE(h.repo().diagnostics.empty());
}

TEST(DiffPane, AFailedLoadIsShownAndRecordedAndTheNextResultReplacesIt)
{
    Pane h;
    h.select(unstaged("a.txt"));
    h.reduce(InternalMsg(internal::DiffLoaded { repo_a, unstaged("a.txt"), std::unexpected(foundation::Error::backend("diff exploded")) }));
    ASSERT_TRUE(h.diff().patch_diff.is_failed());
    EXPECT_EQ(*h.diff().patch_diff.error(), "diff exploded");
    ASSERT_EQ(h.repo().diagnostics.size(), 1u);
    EXPECT_EQ(h.repo().diagnostics[0].message, "diff exploded");
    h.reduce(InternalMsg(internal::DiffLoaded { repo_a, unstaged("a.txt"), patch(unstaged("a.txt"), "@@ -1 +1 @@\n-a\n+b\n") }));
    EXPECT_TRUE(h.diff().patch_diff.is_ready());
}

TEST(DiffPane, ChangedTextsPutAShownBlameAsideAndNoneAfterNoneChangesNothing)
{
    Pane h;
    h.select(unstaged("a.txt"));
    auto lines = make_shared_value(std::vector<BlameLine>(2));
    h.repo().history.blame = Loadable<Shared<std::vector<BlameLine>>>::ready(lines);

    h.reduce(InternalMsg(internal::DiffFileLoaded { repo_a, unstaged("a.txt"), std::optional<FileDiffText> {} }));
    EXPECT_EQ(h.diff().file_rev, 1u);
    EXPECT_TRUE(h.repo().history.blame.is_not_loaded());
    EXPECT_EQ(h.repo().history.blame_while_loading, lines);
    h.reduce(InternalMsg(internal::DiffFileLoaded { repo_a, unstaged("a.txt"), std::optional<FileDiffText> {} }));
    EXPECT_EQ(h.diff().file_rev, 1u);
}

TEST(DiffPane, APictureShownAsContentKeepsOnlyItsNewBytes)
{
    for (bool content : { false, true }) {
        SCOPED_TRACE(content ? "content" : "diff");
        Pane h;
        h.repo().set_worktree_status(Loadable<std::vector<FileStatus>>::ready({ entry("p.png", FileStatusKind::Modified) }));
        if (content)
            h.reduce(Msg(message::OpenFileContent { repo_a, FileSource { foundation::file_source::WorkingDirectory {} }, "p.png" }));
        else
            h.select(unstaged("p.png"));
        h.reduce(InternalMsg(internal::DiffFileImageLoaded { repo_a, unstaged("p.png"), std::optional<FileDiffImage>(FileDiffImage { "p.png", "old", "new" }) }));
        auto const* image = h.diff().file_image.value();
        ASSERT_TRUE(image && *image);
        EXPECT_EQ((**image)->old.has_value(), !content);
        EXPECT_EQ((**image)->new_bytes, "new");
    }
}

TEST(DiffPane, APatchForTheResolversTargetOnlyEndsTheReload)
{
    Pane h;
    h.select(unstaged("a.txt"));
    h.repo().conflict.target = "a.txt";
    h.diff().reloading = true;
    h.reduce(InternalMsg(internal::DiffLoaded { repo_a, unstaged("a.txt"), patch(unstaged("a.txt"), "x\n") }));
    EXPECT_FALSE(h.diff().reloading);
    EXPECT_TRUE(h.diff().patch_diff.is_loading());
}

TEST(DiffPane, FilesOpenAsContentAndTheViewerHistoryStepsBackAndForth)
{
    Pane h;
    FileSource working { foundation::file_source::WorkingDirectory {} };
    FileSource branch { foundation::file_source::Branch { "main" } };
    EXPECT_TRUE(h.reduce(Msg(message::OpenFileContent { repo_a, branch, "x.txt" })).empty());
    EXPECT_TRUE(h.repo().view_history.entries.empty());

    EXPECT_EQ(effect_kinds(h.reduce(Msg(message::OpenFileContent { repo_a, working, "a.txt" }))), Kinds { "LoadSelectedDiff" });
    EXPECT_EQ(effect_kinds(h.reduce(Msg(message::OpenFileContent { repo_a, working, "a.txt" }))), Kinds { "LoadSelectedDiff" });
    EXPECT_EQ(h.repo().view_history.entries.size(), 1u);
    EXPECT_TRUE(h.diff().content_mode);
    h.reduce(Msg(message::OpenFileContent { repo_a, FileSource { foundation::file_source::Commit { CommitId("c1") } }, "b.txt" }));
    h.repo().view_history.record(ViewHistoryEntry { branch, "y.txt" });

    EXPECT_TRUE(h.reduce(Msg(message::ViewerNavForward { repo_a })).empty());
    // Back onto the branch entry's predecessor, then onto the first file.
    EXPECT_EQ(effect_kinds(h.reduce(Msg(message::ViewerNavBack { repo_a }))), Kinds { "LoadSelectedDiff" });
    EXPECT_EQ(h.diff().target, commit_file("c1", "b.txt"));
    h.reduce(Msg(message::ViewerNavBack { repo_a }));
    EXPECT_EQ(h.diff().target, unstaged("a.txt"));
    EXPECT_TRUE(h.reduce(Msg(message::ViewerNavBack { repo_a })).empty());
    EXPECT_EQ(h.repo().view_history.index, 0u);

    // Forward onto a file read from a branch: the cursor moves, nothing is shown.
    h.reduce(Msg(message::ViewerNavForward { repo_a }));
    EXPECT_TRUE(h.reduce(Msg(message::ViewerNavForward { repo_a })).empty());
    EXPECT_EQ(h.repo().view_history.index, 2u);
    EXPECT_EQ(h.diff().target, commit_file("c1", "b.txt"));
}

TEST(DiffPane, LeavingTheEditorGoesBackToWhereItWasEntered)
{
    Pane h;
    // From a commit's diff, through a second file in the editor, back to the diff.
    h.select(commit_file("c1", "a.txt"));
    h.reduce(Msg(message::OpenFileEditor { repo_a, "a.txt" }));
    EXPECT_TRUE(h.diff().editor_mode);
    h.reduce(Msg(message::OpenFileEditor { repo_a, "b.txt" }));
    EXPECT_EQ(effect_kinds(h.reduce(Msg(message::ExitDiffEditMode { repo_a }))), Kinds { "LoadSelectedDiff" });
    EXPECT_EQ(h.diff().target, commit_file("c1", "a.txt"));
    EXPECT_FALSE(h.diff().content_mode);
    EXPECT_FALSE(h.diff().edit_return.has_value());
    EXPECT_TRUE(h.reduce(Msg(message::ExitDiffEditMode { repo_a })).empty());

    // From a file shown as content: back to its content, and the viewer history on it.
    FileSource working { foundation::file_source::WorkingDirectory {} };
    h.reduce(Msg(message::OpenFileContent { repo_a, working, "c.txt" }));
    h.reduce(Msg(message::OpenFileEditor { repo_a, "d.txt" }));
    h.reduce(Msg(message::ExitDiffEditMode { repo_a }));
    EXPECT_EQ(h.diff().target, unstaged("c.txt"));
    EXPECT_TRUE(h.diff().content_mode);
    EXPECT_EQ(h.repo().view_history.current()->path, std::filesystem::path("c.txt"));

    // With nothing before it and nothing selected now, the pane stays in content mode.
    Pane empty;
    empty.diff().editor_mode = true;
    EXPECT_TRUE(empty.reduce(Msg(message::ExitDiffEditMode { repo_a })).empty());
    EXPECT_TRUE(empty.diff().content_mode);
    EXPECT_FALSE(empty.diff().editor_mode);
}

TEST(DiffPane, GoingBackRestoresTheMainViewSnapshot)
{
    Pane h;
    auto& history = h.repo().main_view_history;
    MainViewSnapshot with_diff;
    with_diff.diff_target = commit_file("c1", "a.txt");
    with_diff.content_mode = true;
    with_diff.editor_mode = true;
    with_diff.selected_commit = CommitId("c1");
    MainViewSnapshot empty;
    history.record(with_diff);
    history.record(empty);
    h.diff().edit_return = DiffEditReturn { unstaged("z.txt"), false };

    EffectList back = h.reduce(Msg(message::GlobalNavBack { repo_a }));
    EXPECT_EQ(effect_kinds(back), (Kinds { "LoadCommitDetails", "LoadSelectedDiff" }));
    EXPECT_EQ(h.repo().history.selected_commit, CommitId("c1"));
    EXPECT_EQ(h.diff().target, commit_file("c1", "a.txt"));
    EXPECT_TRUE(h.diff().editor_mode);
    EXPECT_TRUE(h.diff().edit_return.has_value());

    h.reduce(Msg(message::GlobalNavForward { repo_a }));
    EXPECT_FALSE(h.diff().target.has_value());
    EXPECT_FALSE(h.diff().content_mode);
    EXPECT_FALSE(h.repo().history.selected_commit.has_value());
    EXPECT_TRUE(h.reduce(Msg(message::GlobalNavForward { repo_a })).empty());
}

TEST(DiffPane, AnInlineSubmoduleDiffLoadsItsSelectionAndDropsOlderAnswers)
{
    Pane h;
    std::vector<InlineSubmoduleDiffEntry> entries {
        { "x.txt", FileStatusKind::Modified, unstaged("x.txt"), InlineSubmoduleDiffSection { inline_submodule_diff_section::LiveUnstaged {} } },
        { "p.png", FileStatusKind::Modified, unstaged("p.png"), InlineSubmoduleDiffSection { inline_submodule_diff_section::LiveUnstaged {} } },
        { "d.svg", FileStatusKind::Modified, unstaged("d.svg"), InlineSubmoduleDiffSection { inline_submodule_diff_section::LiveUnstaged {} } },
    };
    auto open = [&](uint64_t ix) {
        return h.reduce(Msg(message::OpenInlineSubmoduleDiff { repo_a, ForeignDiffOrigin { foreign_diff_origin::Submodule {} }, "/sub", "sub", entries, ix }));
    };
    EXPECT_TRUE(open(3).empty());
    EXPECT_FALSE(h.diff().inline_diff.has_value());

    EXPECT_EQ(effect_kinds(open(0)), (Kinds { "LoadInlineSubmoduleSelectedDiff", "LoadInlineSubmoduleSelectedDiffFile" }));
    uint64_t first = h.diff().inline_diff->inline_rev;
    EXPECT_TRUE(h.reduce(Msg(message::SelectInlineSubmoduleDiff { repo_a, 0 })).empty());
    EXPECT_EQ(effect_kinds(h.reduce(Msg(message::SelectInlineSubmoduleDiff { repo_a, 1 }))),
        (Kinds { "LoadInlineSubmoduleSelectedDiff", "LoadInlineSubmoduleSelectedDiffFileImage" }));
    EXPECT_EQ(h.reduce(Msg(message::SelectInlineSubmoduleDiff { repo_a, 2 })).size(), 3u);
    EffectList back = h.reduce(Msg(message::SelectInlineSubmoduleDiff { repo_a, 0 }));
    uint64_t current = back[0].get_if<effect::LoadInlineSubmoduleSelectedDiff>()->inline_rev;

    // An answer to the first selection of the same file is dropped.
    h.reduce(InternalMsg(internal::InlineSubmoduleDiffLoaded { repo_a, first, unstaged("x.txt"), patch(unstaged("x.txt"), "x\n") }));
    EXPECT_TRUE(h.diff().inline_diff->patch_diff.is_loading());
    h.reduce(InternalMsg(internal::InlineSubmoduleDiffLoaded { repo_a, current, unstaged("x.txt"), std::unexpected(foundation::Error::backend("gone")) }));
    EXPECT_TRUE(h.diff().inline_diff->patch_diff.is_failed());
    EXPECT_EQ(h.diff().inline_diff->patch_diff_rev, 1u);
    EXPECT_EQ(h.repo().diagnostics.size(), 1u);

    uint64_t rev = h.diff().rev;
    h.reduce(Msg(message::CloseInlineSubmoduleDiff { repo_a }));
    EXPECT_FALSE(h.diff().inline_diff.has_value());
    EXPECT_EQ(h.diff().rev, rev + 1);
    h.reduce(Msg(message::CloseInlineSubmoduleDiff { repo_a }));
    EXPECT_EQ(h.diff().rev, rev + 1);
}

TEST(DiffPane, ANewSubmoduleSummaryReselectsTheInlineFileOrClosesIt)
{
    Pane h;
    h.repo().set_worktree_status(Loadable<std::vector<FileStatus>>::ready({ entry("sub", FileStatusKind::Modified) }));
    h.repo().set_submodules(Loadable<std::vector<Submodule>>::ready({ Submodule { .path = "sub" } }));
    h.select(unstaged("sub"));
    ASSERT_TRUE(h.diff().submodule_summary.is_loading());
    std::vector<InlineSubmoduleDiffEntry> entries { { "y.txt", FileStatusKind::Modified, unstaged("y.txt"),
        InlineSubmoduleDiffSection { inline_submodule_diff_section::LiveUnstaged {} } } };
    h.reduce(Msg(message::OpenInlineSubmoduleDiff { repo_a, ForeignDiffOrigin { foreign_diff_origin::Submodule {} }, "/r/sub", "sub", entries, 0 }));

    SubmoduleDiffSummary summary;
    summary.ranges.push_back(foundation::SubmoduleDiffRange { .kind = foundation::SubmoduleDiffRangeKind::UnstagedPointer, .from = CommitId("a"),
        .to = std::nullopt, .changes = { foundation::SubmoduleInnerChange { .path = "z.txt" } } });
    summary.live_unstaged = { foundation::SubmoduleInnerChange { .path = "x.txt" }, foundation::SubmoduleInnerChange { .path = "y.txt" } };
    EffectList effects = h.reduce(InternalMsg(internal::SubmoduleSummaryLoaded { repo_a, unstaged("sub"), summary }));
    EXPECT_EQ(effect_kinds(effects), (Kinds { "LoadInlineSubmoduleSelectedDiff", "LoadInlineSubmoduleSelectedDiffFile" }));
    ASSERT_TRUE(h.diff().inline_diff.has_value());
    EXPECT_EQ(h.diff().inline_diff->selected_ix, 1u);
    EXPECT_EQ(h.diff().inline_diff->entries.size(), 2u);
    EXPECT_TRUE(h.diff().submodule_summary.is_ready());

    summary.live_unstaged.pop_back();
    EXPECT_TRUE(h.reduce(InternalMsg(internal::SubmoduleSummaryLoaded { repo_a, unstaged("sub"), summary })).empty());
    EXPECT_FALSE(h.diff().inline_diff.has_value());
}
