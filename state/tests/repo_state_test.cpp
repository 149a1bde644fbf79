// The repository model's update rules and the bookkeeping the message-applying
// step does around the reducer core.

#include "state/model/app.h"
#include "state/model/repo.h"
#include "state/msg/message.h"
#include "state/store/reducer/apply.h"

#include <gtest/gtest.h>

using namespace state;
using foundation::FileStatusKind;

namespace {

FileStatus file(char const* path, FileStatusKind kind = FileStatusKind::Modified)
{
    return FileStatus { path, kind, std::nullopt, false };
}

Shared<RepoStatus> status_of(std::vector<FileStatus> staged, std::vector<FileStatus> unstaged)
{
    return make_shared_value(RepoStatus { std::move(staged), std::move(unstaged) });
}

}

TEST(RepoState, StatusSplitsIntoBothListsAndEqualReloadsRaiseNothing)
{
    RepoState repo = RepoState::new_opening(RepoId { 1 }, "/tmp/r");
    EXPECT_EQ(repo.status_cache_rev(), 0u);

    repo.set_status(Loadable<Shared<RepoStatus>>::ready(status_of({ file("dir/s.txt") }, { file("c.txt", FileStatusKind::Conflicted) })));
    EXPECT_TRUE(repo.has_conflicts);
    EXPECT_EQ(repo.worktree_status_rev, 1u);
    EXPECT_EQ(repo.staged_status_rev, 1u);
    EXPECT_EQ(repo.status_rev, 1u);
    uint64_t cache_rev = repo.status_cache_rev();
    EXPECT_NE(cache_rev, 0u);
    // A lookup compares paths component by component.
    ASSERT_NE(repo.status_entry_for_path(true, "c.txt"), nullptr);
    EXPECT_NE(repo.status_entry_for_path(false, "dir//s.txt"), nullptr);
    EXPECT_EQ(repo.status_entry_for_path(false, "c.txt"), nullptr);

    // The same status in a new handle: nothing changes.
    repo.set_status(Loadable<Shared<RepoStatus>>::ready(status_of({ file("dir/s.txt") }, { file("c.txt", FileStatusKind::Conflicted) })));
    EXPECT_EQ(repo.status_rev, 1u);
    EXPECT_EQ(repo.status_cache_rev(), cache_rev);

    repo.set_status(Loadable<Shared<RepoStatus>>::loading());
    EXPECT_TRUE(repo.worktree_status.is_loading());
    EXPECT_TRUE(repo.staged_status.is_loading());
    EXPECT_FALSE(repo.has_conflicts);
    EXPECT_EQ(repo.status_rev, 2u);

    // Failed texts compare byte for byte.
    repo.set_status(Loadable<Shared<RepoStatus>>::failed("boom"));
    repo.set_status(Loadable<Shared<RepoStatus>>::failed("boom"));
    EXPECT_EQ(repo.status_rev, 3u);
    repo.set_status(Loadable<Shared<RepoStatus>>::failed("Boom"));
    EXPECT_EQ(repo.status_rev, 4u);
}

TEST(RepoState, LogKeepsThePreviousPageOnlyWhileLoading)
{
    RepoState repo = RepoState::new_opening(RepoId { 1 }, "/tmp/r");
    auto page = make_shared_value(LogPage { { Commit { CommitId("aaaa"), {}, {}, {}, {} } }, std::nullopt });
    repo.history.log_while_loading = page;
    repo.set_log(Loadable<Shared<LogPage>>::loading());
    EXPECT_TRUE(repo.history.log_while_loading.has_value());
    repo.set_log(Loadable<Shared<LogPage>>::ready(page));
    EXPECT_FALSE(repo.history.log_while_loading.has_value());
    EXPECT_EQ(repo.log_rev, 2u);
    EXPECT_EQ(repo.history.history_rev, 2u);
    // An equal page in another handle is not stored again.
    repo.set_log(Loadable<Shared<LogPage>>::ready(make_shared_value(*page)));
    EXPECT_EQ(repo.log_rev, 2u);
}

TEST(RepoState, HeadCommitIsTheBranchTargetUnlessDetached)
{
    struct Case {
        char const* head;
        std::optional<char const*> expected;
    };
    Case const cases[] = {
        { "main", "1111" },
        { "HEAD", "dddd" }, // detached, even with a branch named "HEAD"
        { "gone", "dddd" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.head);
        RepoState repo = RepoState::new_opening(RepoId { 1 }, "/tmp/r");
        repo.set_detached_head_commit(CommitId("dddd"));
        repo.set_branches(Loadable<std::vector<Branch>>::ready(
            { Branch { "main", CommitId("1111"), std::nullopt, std::nullopt }, Branch { "HEAD", CommitId("2222"), std::nullopt, std::nullopt } }));
        repo.set_head_branch(Loadable<std::string>::ready(c.head));
        ASSERT_TRUE(repo.head_commit_id().has_value());
        EXPECT_EQ(repo.head_commit_id()->as_str(), *c.expected);
    }
}

TEST(RepoState, ChoosingAWorktreeClearsTheCommitSelection)
{
    RepoState repo = RepoState::new_opening(RepoId { 1 }, "/tmp/r");
    repo.set_selected_commit(CommitId("aaaa"));
    repo.set_worktree_selection(std::filesystem::path("/tmp/wt"));
    EXPECT_FALSE(repo.history.selected_commit.has_value());
    EXPECT_EQ(repo.history.worktree_selection_rev, 1u);
    repo.set_worktree_selection(std::filesystem::path("/tmp//wt"));
    EXPECT_EQ(repo.history.worktree_selection_rev, 1u);
    repo.set_selected_commit(CommitId("bbbb"));
    EXPECT_FALSE(repo.history.worktree_selection.has_value());
    EXPECT_EQ(repo.history.worktree_selection_rev, 2u);
}

namespace {

// A reducer core standing in for the handlers: selections and the back step only.
void select_and_step_back(EffectList&, store::RepoHandles&, uint64_t&, AppState& state, Msg message)
{
    RepoState* repo = state.repo(RepoId { 1 });
    if (auto const* select = message.get_if<message::SelectCommit>())
        repo->set_selected_commit(select->commit_id);
    else if (message.kind() == MsgKind::GlobalNavBack && repo->main_view_history.index > 0)
        --repo->main_view_history.index;
}

}

TEST(ApplyMessage, SelectionsRecordNavigationEntriesAndOtherMessagesDoNot)
{
    AppState initial;
    initial.repos.push_back(RepoState::new_opening(RepoId { 1 }, "/tmp/r"));
    initial.active_repo = RepoId { 1 };
    store::StateCell cell(std::move(initial));
    store::RepoHandles handles;
    uint64_t next_repo_id = 2;
    store::StoreServices services;
    services.reduce_inner = select_and_step_back;

    struct Step {
        Msg message;
        size_t entries;
        uint64_t index;
    };
    Step const steps[] = {
        { Msg(message::SetHistoryAuthorFilter { RepoId { 1 }, std::string("me") }), 1, 0 }, // the first view becomes the only entry
        { Msg(message::SelectCommit { RepoId { 1 }, CommitId("aaaa") }), 2, 1 },
        { Msg(message::SelectCommit { RepoId { 1 }, CommitId("bbbb") }), 3, 2 },
        { Msg(message::GlobalNavBack {}), 3, 1 },
        { Msg(message::SetHistoryAuthorFilter { RepoId { 1 }, std::nullopt }), 3, 1 },
    };
    for (auto const& step : steps) {
        SCOPED_TRACE(step.message.debug_text());
        store::reducer::apply_message(cell, handles, next_repo_id, services, step.message);
        auto const& history = cell.snapshot()->repos[0].main_view_history;
        EXPECT_EQ(history.entries.size(), step.entries);
        EXPECT_EQ(history.index, step.index);
    }
}

TEST(ApplyMessage, WorktreeInlineDiffClosesWhenItsWorktreeIsNoLongerSelected)
{
    struct Case {
        ForeignDiffOrigin origin;
        std::optional<std::filesystem::path> selected;
        bool stays_open;
    };
    Case const cases[] = {
        { ForeignDiffOrigin { foreign_diff_origin::Worktree {} }, std::filesystem::path("/tmp/wt/"), true },
        { ForeignDiffOrigin { foreign_diff_origin::Worktree {} }, std::filesystem::path("/tmp/other"), false },
        { ForeignDiffOrigin { foreign_diff_origin::Worktree {} }, std::nullopt, false },
        { ForeignDiffOrigin { foreign_diff_origin::Submodule {} }, std::nullopt, true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.selected ? c.selected->string() : "none");
        AppState initial;
        initial.repos.push_back(RepoState::new_opening(RepoId { 1 }, "/tmp/r"));
        InlineSubmoduleDiffState inline_diff;
        inline_diff.submodule_repo_path = "/tmp/wt";
        inline_diff.origin = c.origin;
        initial.repos[0].diff.inline_diff = std::move(inline_diff);
        initial.repos[0].history.worktree_selection = c.selected;
        store::StateCell cell(std::move(initial));
        store::RepoHandles handles;
        uint64_t next_repo_id = 2;
        store::StoreServices services;
        services.reduce_inner = [](EffectList&, store::RepoHandles&, uint64_t&, AppState&, Msg) { };
        store::reducer::apply_message(cell, handles, next_repo_id, services, Msg(message::DismissBannerError {}));
        auto const& diff = cell.snapshot()->repos[0].diff;
        EXPECT_EQ(diff.inline_diff.has_value(), c.stays_open);
        EXPECT_EQ(diff.inline_rev, c.stays_open ? 0u : 1u);
    }
}

TEST(AppState, AHeldSnapshotKeepsItsHookOutputWhileTheModelAppends)
{
    PublishedState published(AppState {});
    AppState& first = published.make_unique();
    first.repos.push_back(RepoState::new_opening(RepoId { 1 }, "/tmp/r"));
    first.repos[0].git_hook_operations.push_back(GitHookOperation {});
    EXPECT_EQ(first.repos[0].git_hook_operations[0].combined_output(), "");
    first.repos[0].git_hook_operations[0].output_mut(first.generation).push_back({ foundation::SharedString("first\n"), {} });

    AppStateHandle held = published.snapshot();
    AppState& model = published.make_unique();
    EXPECT_NE(&model, held.get());
    EXPECT_EQ(model.generation, first.generation + 1);
    auto& operation = model.repos[0].git_hook_operations[0];
    operation.output_mut(model.generation).push_back({ foundation::SharedString("second\n"), {} });
    operation.truncated = true;
    EXPECT_EQ(held->repos[0].git_hook_operations[0].combined_output(), "first\n");
    EXPECT_EQ(operation.combined_output(), std::string(truncated_output_notice) + "\nfirst\nsecond\n");

    // With no snapshot alive the model is changed in place, and the queue this generation made its own too.
    AppState* before = &model;
    auto* queue = &operation.output_mut(model.generation);
    held.reset();
    AppState& again = published.make_unique();
    EXPECT_EQ(&again, before);
    EXPECT_EQ(&again.repos[0].git_hook_operations[0].output_mut(again.generation), queue);
}
