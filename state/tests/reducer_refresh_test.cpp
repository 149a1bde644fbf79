// The refresh rules (one load of a kind at a time, one more after it when it
// was asked for meanwhile, the primary batch, the log queue) and what
// external changes and explicit reloads ask for through them.

#include "state/reducer/refresh.h"
#include "state/tests/reducer_window.h"

#include <gtest/gtest.h>

using namespace state;
using namespace state::reducer_testing;
namespace refresh = state::reducer::refresh;

namespace {

RepoState opened_repo()
{
    RepoState repo = RepoState::new_opening(RepoId { 1 }, "/nonexistent/quillmere-refresh/r");
    repo.open_state = Loadable<Unit>::ready({});
    return repo;
}

Kinds full(RepoState& repo)
{
    EffectList effects;
    refresh::append_full_refresh(repo, effects);
    return kinds(effects);
}

Kinds primary(RepoState& repo)
{
    EffectList effects;
    refresh::append_primary_refresh(repo, effects);
    return kinds(effects);
}

PendingLogLoad page(HistoryMode scope, bool with_cursor = false)
{
    PendingLogLoad request { scope, std::nullopt, {}, 200, std::nullopt };
    if (with_cursor)
        request.cursor = LogCursor { CommitId("0123456789abcdef0123456789abcdef01234567"), std::nullopt, std::nullopt };
    return request;
}

}

TEST(ReducerRefresh, ASecondFullRefreshOnlyMarksEachKindForOneMoreLoad)
{
    RepoState repo = opened_repo();
    EXPECT_EQ(full(repo), (Kinds { "LoadHeadBranch", "LoadUpstreamDivergence", "LoadStatus", "LoadLog", "LoadBranches", "LoadRemotes",
                              "LoadRemoteBranches", "LoadRebaseAndMergeState" }));
    EXPECT_TRUE(full(repo).empty());
    EXPECT_EQ(repo.loads.requested_again, 0x1CC3u - 0x800u + 0x4u + 0x10u + 0x20u);
    EXPECT_TRUE(repo.loads.queued_log_load);
}

TEST(ReducerRefresh, PairRulesLoadTheIdleHalf)
{
    struct Case {
        uint32_t busy;
        Kinds status;
        Kinds rebase_and_merge;
    };
    for (Case c : { Case { load_bits::staged_status | load_bits::merge_commit_message, { "LoadWorktreeStatus" }, { "LoadRebaseState" } },
             Case { load_bits::worktree_status | load_bits::rebase_state, { "LoadStagedStatus" }, { "LoadMergeCommitMessage" } } }) {
        RepoState repo = opened_repo();
        repo.loads.in_flight = c.busy;
        EffectList status;
        refresh::append_requested_status_refresh_effects(repo, status);
        EXPECT_EQ(kinds(status), c.status);
        EffectList rebase;
        refresh::append_requested_rebase_and_merge_refresh_effects(repo, rebase);
        EXPECT_EQ(kinds(rebase), c.rebase_and_merge);
        EXPECT_EQ(repo.loads.requested_again, c.busy);
    }
}

TEST(ReducerRefresh, TheLogQueueKeepsOnlyTheNewestWish)
{
    RepoState repo = opened_repo();
    auto first = refresh::request_log_effect(repo, page(HistoryMode::AllBranches));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->get_if<effect::LoadLog>()->seq, 1u);

    // A "load more" of the same view waits, and a plain refresh does not push it out.
    EXPECT_FALSE(refresh::request_log_effect(repo, page(HistoryMode::AllBranches, true)));
    EXPECT_FALSE(refresh::request_log_effect(repo, page(HistoryMode::AllBranches)));
    ASSERT_TRUE(repo.loads.queued_log_load);
    EXPECT_TRUE(repo.loads.queued_log_load->cursor);

    // Another scope starts at once under the next number and drops the queue.
    auto other = refresh::request_log_effect(repo, page(HistoryMode::FirstParent));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->get_if<effect::LoadLog>()->seq, 2u);
    EXPECT_FALSE(repo.loads.queued_log_load);
}

TEST(ReducerRefresh, ThePrimaryBatchNeedsAnIdleRepository)
{
    RepoState idle = opened_repo();
    EXPECT_EQ(primary(idle), (Kinds { "LoadHeadBranch", "LoadUpstreamDivergence", "LoadRebaseAndMergeState", "LoadStatus", "LoadLog" }));
    EXPECT_EQ(idle.loads.in_flight, load_bits::primary_refresh);

    RepoState stashing = opened_repo();
    stashing.loads.in_flight = load_bits::stashes;
    EXPECT_EQ(primary(stashing), (Kinds { "LoadHeadBranch", "LoadUpstreamDivergence", "LoadRebaseAndMergeState", "LoadStatus", "LoadLog" }));
    EXPECT_EQ(stashing.loads.in_flight, load_bits::primary_refresh | load_bits::stashes);
}

TEST(ReducerRefresh, BackgroundMetadataFollowsTheTagSettingAndRunsOncePerOpen)
{
    RepoState repo = opened_repo();
    EffectList disabled;
    refresh::append_auto_background_metadata_effects(repo, true, GitLogTagFetchMode::Disabled, disabled);
    EXPECT_EQ(kinds(disabled), (Kinds { "LoadSubmodules" }));

    RepoState fetching = opened_repo();
    EffectList first;
    refresh::append_auto_background_metadata_effects(fetching, true, GitLogTagFetchMode::OnRepositoryActivation, first);
    EXPECT_EQ(kinds(first), (Kinds { "LoadTags", "LoadRemoteTags", "LoadSubmodules" }));
    EffectList again;
    refresh::append_auto_background_metadata_effects(fetching, true, GitLogTagFetchMode::OnRepositoryActivation, again);
    EXPECT_TRUE(again.empty());
}

TEST(ReducerRefresh, CancellingLeavesNothingLoading)
{
    std::vector<RepoState> repos { opened_repo() };
    RepoState& repo = repos[0];
    repo.open_state = Loadable<Unit>::loading();
    repo.set_status(Loadable<Shared<RepoStatus>>::loading());
    repo.set_branches(Loadable<std::vector<Branch>>::ready({}));
    refresh::append_full_refresh(repo, *std::make_unique<EffectList>());
    EffectList effects;
    refresh::append_cancel_repo_loads_effect_for_repo(repos, repo.id, effects);
    EXPECT_EQ(kinds(effects), (Kinds { "CancelRepoLoads" }));
    EXPECT_EQ(repo.load_epoch, 1u);
    EXPECT_TRUE(repo.open_state.is_not_loaded());
    EXPECT_TRUE(repo.status.is_not_loaded());
    EXPECT_TRUE(repo.branches.is_ready());
    EXPECT_EQ(repo.loads.in_flight, 0u);
    EXPECT_FALSE(repo.loads.log_load);
}

TEST(ReducerExternalChange, AChangeLoadsOnlyWhatItCanHaveTouched)
{
    struct Case {
        char const* name;
        RepoExternalChange change;
        uint32_t busy;
        Kinds expected;
    };
    for (Case c : {
             Case { "worktree", { .worktree = true }, 0, { "LoadWorktreeStatus" } },
             Case { "index while the worktree status loads", { .index = true }, load_bits::worktree_status, { "LoadStagedStatus" } },
             Case { "git state", { .git_state = true }, 0,
                 { "LoadHeadBranch", "LoadUpstreamDivergence", "LoadRebaseAndMergeState", "LoadStatus", "LoadLog", "LoadBranches",
                     "LoadRemoteBranches", "LoadWorktreeDirty" } },
             Case { "tags and remotes", { .tags = true, .remotes = true }, 0, { "LoadTags", "LoadRemotes" } },
         }) {
        SCOPED_TRACE(c.name);
        Window w;
        RepoId id = w.open_and_answer(w.folder("a"));
        w.repo(id).loads.clear();
        w.repo(id).loads.in_flight = c.busy;
        EXPECT_EQ(kinds(w.reduce(Msg(message::RepoExternallyChanged { id, c.change }))), c.expected);
        EXPECT_EQ(w.repo(id).file_browser.stale, c.change.worktree || c.change.index || c.change.git_state);
    }
}

TEST(ReducerExternalChange, TheFileBrowserReloadsWhenShownAndOnlyForTheWorkingTree)
{
    Window w;
    RepoId id = w.open_and_answer(w.folder("a"));
    w.repo(id).loads.clear();
    w.state.sidebar_mode = SidebarMode::Files;
    EXPECT_EQ(kinds(w.reduce(Msg(message::RepoExternallyChanged { id, { .worktree = true } }))), (Kinds { "LoadWorktreeStatus", "LoadFileBrowser" }));

    w.repo(id).loads.clear();
    w.repo(id).file_browser.source = FileSource { foundation::file_source::Commit { CommitId("0123456789abcdef0123456789abcdef01234567") } };
    w.state.sidebar_mode = SidebarMode::Branches;
    EXPECT_EQ(kinds(w.reduce(Msg(message::RepoExternallyChanged { id, { .worktree = true } }))), (Kinds { "LoadWorktreeStatus" }));
    EXPECT_FALSE(w.repo(id).file_browser.stale);
}

TEST(ReducerExternalChange, AComparisonWithTheWorkingTreeIsReloadedOnceAtATime)
{
    Window w;
    RepoId id = w.open_and_answer(w.folder("a"));
    w.repo(id).loads.clear();
    w.repo(id).history.range_selection = RangeSelection { CommitId("0123456789abcdef0123456789abcdef01234567"), std::nullopt, "a", "b" };
    EXPECT_EQ(std::ranges::count(kinds(w.reduce(Msg(message::RepoExternallyChanged { id, { .worktree = true } }))), "LoadRangeFiles"), 1);
    EXPECT_EQ(std::ranges::count(kinds(w.reduce(Msg(message::RepoExternallyChanged { id, { .worktree = true } }))), "LoadRangeFiles"), 0);
    EXPECT_TRUE(w.repo(id).history.range_files_reload);
}

TEST(ReducerReload, AReloadLoadsEverythingAgainButScansWorktreesOnlyWhenOpen)
{
    Window w;
    std::filesystem::path a = w.folder("a");
    RepoId id = w.open(a);
    w.reduce(InternalMsg(internal::RepoOpenedErr { id, RepoSpec { a }, foundation::Error::backend("broken") }));
    EffectList effects = w.reduce(Msg(message::ReloadRepo { id }));
    EXPECT_EQ(kinds(effects), (Kinds { "LoadHeadBranch", "LoadUpstreamDivergence", "LoadStatus", "LoadLog", "LoadBranches", "LoadRemotes",
                                  "LoadRemoteBranches", "LoadRebaseAndMergeState" }));
    EXPECT_TRUE(w.repo(id).branches.is_loading());

    // On an open repository whose loads still run, each kind is only marked to run once more.
    RepoId b = w.open_and_answer(w.folder("b"));
    EffectList running = w.reduce(Msg(message::ReloadRepo { b }));
    EXPECT_EQ(std::ranges::count(kinds(running), "LoadStatus"), 0);
    EXPECT_NE(w.repo(b).loads.requested_again & load_bits::worktree_status, 0u);
}

TEST(ReducerExternalChange, TheSelectedDiffReloadsWhenItsSideOfTheChangeMoved)
{
    struct Case {
        foundation::DiffArea area;
        RepoExternalChange change;
        bool reloaded;
    };
    for (Case c : { Case { foundation::DiffArea::Unstaged, { .worktree = true }, true }, Case { foundation::DiffArea::Staged, { .worktree = true }, false },
             Case { foundation::DiffArea::Staged, { .index = true }, true }, Case { foundation::DiffArea::Unstaged, { .tags = true }, false } }) {
        Window w;
        RepoId id = w.open_and_answer(w.folder("a"));
        w.repo(id).loads.clear();
        w.repo(id).diff.target = DiffTarget { DiffTarget::WorkingTree { "file.txt", c.area } };
        Kinds names = kinds(w.reduce(Msg(message::RepoExternallyChanged { id, c.change })));
        EXPECT_EQ(std::ranges::count(names, "LoadDiff"), c.reloaded ? 1 : 0);
    }
}

TEST(ReducerWorktreeScan, AWorktreesInlineDiffFollowsTheScan)
{
    std::filesystem::path linked = "/nonexistent/quillmere-linked";
    auto status = [](char const* path) { return FileStatus { path, foundation::FileStatusKind::Modified }; };
    struct Case {
        char const* name;
        std::vector<FileStatus> staged;
        std::vector<FileStatus> unstaged;
        bool open;
        std::optional<foundation::DiffArea> selected_area;
    };
    for (Case c : { Case { "still unstaged", {}, { status("f.txt") }, true, foundation::DiffArea::Unstaged },
             Case { "moved to the index", { status("f.txt") }, {}, true, foundation::DiffArea::Staged },
             Case { "no changes left", {}, {}, false, std::nullopt } }) {
        SCOPED_TRACE(c.name);
        Window w;
        RepoId id = w.open_and_answer(w.folder("a"));
        RepoState& repo = w.repo(id);
        repo.loads.clear();
        repo.history.worktree_selection = linked;
        WorktreeDirtySummary before { linked, std::nullopt, "topic", false, 0, 1, 0, {}, { status("f.txt") } };
        InlineSubmoduleDiffState open;
        open.submodule_repo_path = linked;
        open.origin = ForeignDiffOrigin { foreign_diff_origin::Worktree { "topic", false } };
        open.entries = worktree_inline_diff_entries(before);
        open.target = open.entries[0].target;
        repo.diff.inline_diff = open;
        uint64_t inline_rev = repo.diff.inline_rev;

        WorktreeDirtySummary after { linked, std::nullopt, "topic", false, 0, 1, 0, c.staged, c.unstaged };
        Kinds names = kinds(w.loaded(id, repo.load_epoch, InternalMsg(internal::WorktreeDirtyLoaded { id, std::vector { after } })));
        auto const& now = w.repo(id).diff.inline_diff;
        ASSERT_EQ(now.has_value(), c.open);
        if (!c.open)
            continue;
        EXPECT_EQ(std::get<DiffTarget::WorkingTree>(now->target.value).area, *c.selected_area);
        EXPECT_GT(w.repo(id).diff.inline_rev, inline_rev);
        EXPECT_NE(std::ranges::find(names, "LoadInlineSubmoduleSelectedDiff"), names.end());
    }
}
