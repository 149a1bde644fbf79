// What the diff pane loads for a selected target, how its slots follow the
// plan, and which targets the conflict resolver takes instead.

#include "state/reducer/diff_plan.h"

#include "test-support/test_repo.h"

#include <gtest/gtest.h>

using namespace state;
using namespace state::reducer::util;
using foundation::DiffArea;
using foundation::FileStatusKind;

namespace {

DiffTarget unstaged(std::filesystem::path path)
{
    return DiffTarget { DiffTarget::WorkingTree { std::move(path), DiffArea::Unstaged } };
}

DiffTarget staged(std::filesystem::path path)
{
    return DiffTarget { DiffTarget::WorkingTree { std::move(path), DiffArea::Staged } };
}

DiffTarget at_commit(char const* id, std::optional<std::filesystem::path> path)
{
    return DiffTarget { DiffTarget::Commit { CommitId(id), std::move(path) } };
}

FileStatus status_entry(std::filesystem::path path, FileStatusKind kind)
{
    FileStatus entry;
    entry.path = std::move(path);
    entry.kind = kind;
    return entry;
}

RepoState repo_with(std::vector<FileStatus> unstaged_list, std::vector<FileStatus> staged_list = {})
{
    RepoState repo = RepoState::new_opening(RepoId { 1 }, "/nonexistent/quillmere-plan");
    repo.set_worktree_status(Loadable<std::vector<FileStatus>>::ready(std::move(unstaged_list)));
    repo.set_staged_status(Loadable<std::vector<FileStatus>>::ready(std::move(staged_list)));
    return repo;
}

void set_commit_files(RepoState& repo, char const* id, std::vector<CommitFileChange> files)
{
    CommitDetails details;
    details.id = CommitId(id);
    details.files = std::move(files);
    repo.history.commit_details = Loadable<Shared<CommitDetails>>::ready(make_shared_value(std::move(details)));
}

CommitFileChange change(std::filesystem::path path, FileStatusKind kind, bool is_submodule = false)
{
    CommitFileChange entry;
    entry.path = std::move(path);
    entry.kind = kind;
    entry.is_submodule = is_submodule;
    return entry;
}

constexpr auto New = DiffPreviewTextSide::New;
constexpr auto Old = DiffPreviewTextSide::Old;

SelectedDiffLoadPlan plan(bool patch, bool text, std::optional<DiffPreviewTextSide> side, bool image)
{
    return SelectedDiffLoadPlan { patch, text, side, false, image };
}

}

TEST(DiffPlan, PicturesAreKnownByTheExtensionOfTheLastComponent)
{
    struct Case {
        char const* path;
        bool image;
        bool svg;
    };
    Case const cases[] = {
        { "logo.svg", true, true },
        { "art/Logo.PNG", true, false },
        { "a.jpeg", true, false },
        { "a.webp", true, false },
        { "pic.png.txt", false, false },
        { ".gitignore", false, false },
        { "Makefile", false, false },
        { "..", false, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.path);
        auto flags = diff_target_preview_flags(unstaged(c.path));
        EXPECT_EQ(flags.image, c.image);
        EXPECT_EQ(flags.svg, c.svg);
    }
    auto none = diff_target_preview_flags(at_commit("abc", std::nullopt));
    EXPECT_FALSE(none.image);
}

TEST(DiffPlan, ATargetLoadsWhatItsChangeNeeds)
{
    RepoState repo = repo_with(
        {
            status_entry("new.txt", FileStatusKind::Untracked),
            status_entry("gone.txt", FileStatusKind::Deleted),
            status_entry("edit.txt", FileStatusKind::Modified),
            status_entry("Pic.PNG", FileStatusKind::Modified),
            status_entry("draw.svg", FileStatusKind::Modified),
            status_entry("added.png", FileStatusKind::Untracked),
            status_entry(".gitignore", FileStatusKind::Modified),
        },
        { status_entry("staged.txt", FileStatusKind::Added) });
    set_commit_files(repo, "c1", { change("old.txt", FileStatusKind::Deleted), change("m.txt", FileStatusKind::Modified) });

    struct Case {
        char const* name;
        DiffTarget target;
        SelectedDiffLoadPlan expected;
    };
    Case const cases[] = {
        { "whole commit", at_commit("c1", std::nullopt), plan(true, false, std::nullopt, false) },
        { "untracked text", unstaged("new.txt"), plan(false, false, New, false) },
        { "staged added", staged("staged.txt"), plan(false, false, New, false) },
        { "deleted", unstaged("gone.txt"), plan(false, false, Old, false) },
        { "modified", unstaged("edit.txt"), plan(true, true, std::nullopt, false) },
        { "modified picture in capitals", unstaged("Pic.PNG"), plan(true, false, std::nullopt, true) },
        { "modified svg", unstaged("draw.svg"), plan(true, true, std::nullopt, true) },
        { "added picture", unstaged("added.png"), plan(false, false, std::nullopt, true) },
        { "dot file", unstaged(".gitignore"), plan(true, true, std::nullopt, false) },
        { "commit file deleted", at_commit("c1", "old.txt"), plan(false, false, Old, false) },
        { "commit file modified", at_commit("c1", "m.txt"), plan(true, true, std::nullopt, false) },
        { "commit whose details are not loaded", at_commit("c2", "old.txt"), plan(true, true, std::nullopt, false) },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(selected_diff_load_plan(repo, c.target), c.expected);
    }
}

TEST(DiffPlan, ContentModeLoadsOnlyWhatTheViewerShows)
{
    RepoState repo = repo_with({ status_entry("edit.txt", FileStatusKind::Modified) });
    repo.diff.content_mode = true;
    EXPECT_EQ(selected_diff_load_plan(repo, unstaged("edit.txt")), plan(false, false, std::nullopt, false));
    EXPECT_EQ(selected_diff_load_plan(repo, at_commit("c1", "a.txt")), plan(false, false, New, false));
    EXPECT_EQ(selected_diff_load_plan(repo, unstaged("a.png")), plan(false, false, std::nullopt, true));
}

TEST(DiffPlan, WithoutAnyStatusAWorkingTreeTargetLoadsItsPatch)
{
    RepoState repo = RepoState::new_opening(RepoId { 1 }, "/nonexistent/quillmere-plan");
    EXPECT_EQ(selected_diff_load_plan(repo, unstaged("a.txt")), plan(true, true, std::nullopt, false));
    EXPECT_EQ(selected_diff_load_plan(repo, unstaged("a.png")), plan(true, false, std::nullopt, true));
}

TEST(DiffPlan, SubmodulesAreRecognisedOnDiskAndInHead)
{
    test_support::TestRepo inner = test_support::TestRepo::init();
    std::string inner_head = inner.commit_file("x.txt", "x\n", "inner");
    test_support::TestRepo repo = test_support::TestRepo::init();
    repo.commit_file("a.txt", "a\n", "first");
    repo.git({ "update-index", "--add", "--cacheinfo", "160000," + inner_head + ",removed" });
    repo.git({ "commit", "-q", "-m", "gitlink" });
    repo.git({ "rm", "-q", "--cached", "removed" });
    repo.write("checked/.git", "gitdir: ../.git/modules/checked\n");

    RepoState state = RepoState::new_opening(RepoId { 1 }, repo.path());
    SelectedDiffLoadPlan summary_only { .load_submodule_summary = true };
    // No status list yet: nothing is recognised.
    EXPECT_EQ(selected_diff_load_plan(state, unstaged("checked")), plan(true, true, std::nullopt, false));

    state.set_worktree_status(Loadable<std::vector<FileStatus>>::ready({
        status_entry("checked", FileStatusKind::Modified),
        status_entry("removed", FileStatusKind::Deleted),
        status_entry("a.txt", FileStatusKind::Deleted),
        status_entry(repo.path() / "removed", FileStatusKind::Deleted),
    }));
    EXPECT_EQ(selected_diff_load_plan(state, unstaged("checked")), summary_only);
    EXPECT_EQ(selected_diff_load_plan(state, unstaged("removed")), summary_only);
    EXPECT_EQ(selected_diff_load_plan(state, unstaged(repo.path() / "removed")), summary_only);
    EXPECT_EQ(selected_diff_load_plan(state, unstaged("a.txt")), plan(false, false, Old, false));

    set_commit_files(state, "c1", { change("sub", FileStatusKind::Modified, true) });
    EXPECT_EQ(selected_diff_load_plan(state, at_commit("c1", "sub")), summary_only);
}

TEST(DiffPlan, AReloadKeepsReadyValuesAndRetriesFailures)
{
    RepoState repo = repo_with({ status_entry("edit.txt", FileStatusKind::Modified) });
    repo.diff.patch_diff = Loadable<Shared<Diff>>::ready(make_shared_value(Diff {}));
    repo.diff.file_text = Loadable<std::optional<Shared<FileDiffText>>>::failed("boom");
    repo.diff.file_image = Loadable<std::optional<Shared<FileDiffImage>>>::ready(std::nullopt);
    SelectedDiffLoadPlan reload_plan = plan(true, true, std::nullopt, false);

    apply_selected_diff_load_plan_state_with_reload_mode(repo, reload_plan, DiffReload::Yes);
    EXPECT_TRUE(repo.diff.reloading);
    EXPECT_TRUE(repo.diff.patch_diff.is_ready());
    EXPECT_TRUE(repo.diff.file_text.is_loading());
    EXPECT_TRUE(repo.diff.file_image.is_not_loaded());

    apply_selected_diff_load_plan_state_with_reload_mode(repo, reload_plan, DiffReload::No);
    EXPECT_FALSE(repo.diff.reloading);
    EXPECT_TRUE(repo.diff.patch_diff.is_loading());
}

TEST(DiffPlan, ReloadEffectsFollowTheirFixedOrder)
{
    RepoState repo = repo_with({ status_entry("draw.svg", FileStatusKind::Untracked) });
    RepoId id { 1 };
    auto names = [](EffectList const& effects) {
        std::vector<std::string_view> kinds;
        for (auto const& effect : effects)
            kinds.push_back(effect_kind_name(effect.kind()));
        return kinds;
    };
    // An added svg: the picture, the new side and its text.
    EXPECT_EQ(names(diff_reload_effects(repo, id, unstaged("draw.svg"))),
        (std::vector<std::string_view> { "LoadDiffFileImage", "LoadDiffPreviewTextFile", "LoadDiffFile" }));
    EXPECT_EQ(names(diff_reload_effects(repo, id, unstaged("x.txt"))), (std::vector<std::string_view> { "LoadDiff", "LoadDiffFile" }));
}

TEST(DiffPlan, BlankingRaisesTheTargetRevisionOnlyForAnotherTarget)
{
    RepoState repo = RepoState::new_opening(RepoId { 1 }, "/nonexistent/quillmere-plan");
    repo.diff.target_unsettled = true;
    repo.diff.patch_diff = Loadable<Shared<Diff>>::loading();
    blank_diff_panes_for(repo, unstaged("d//a.txt"));
    EXPECT_EQ(repo.diff.target_rev, 1u);
    EXPECT_FALSE(repo.diff.target_unsettled);
    EXPECT_TRUE(repo.diff.patch_diff.is_not_loaded());
    blank_diff_panes_for(repo, unstaged("d//a.txt"));
    EXPECT_EQ(repo.diff.target_rev, 1u);
    EXPECT_EQ(repo.diff.rev, 2u);
    blank_diff_panes_for(repo, std::nullopt);
    EXPECT_EQ(repo.diff.target_rev, 2u);
}

TEST(DiffPlan, UnstagedConflictedPathsBelongToTheResolver)
{
    RepoState repo = repo_with({ status_entry("c.txt", FileStatusKind::Conflicted), status_entry("m.txt", FileStatusKind::Modified) });
    ASSERT_TRUE(repo.has_conflicts);
    using Kind = ConflictTargetAnswer::Kind;
    EXPECT_EQ(selected_conflict_target(repo, unstaged("c.txt")).kind, Kind::ConflictedPath);
    EXPECT_EQ(selected_conflict_target(repo, staged("c.txt")).kind, Kind::None);
    EXPECT_EQ(selected_conflict_target(repo, unstaged("m.txt")).kind, Kind::None);

    // The resolver's own target is its even without conflicts or status.
    RepoState resolving = RepoState::new_opening(RepoId { 1 }, "/nonexistent/quillmere-plan");
    resolving.conflict.target = "m.txt";
    EXPECT_EQ(selected_conflict_target(resolving, unstaged("m.txt")).kind, Kind::ResolverCurrent);
}
