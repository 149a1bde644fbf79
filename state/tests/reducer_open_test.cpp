// Scenarios of opening, switching and the first loads of a repository, fed
// as the store delivers them: the open message, the open's answer, load
// results (late ones from cancelled loads included), and the tab switches in
// between.

#include "state/reducer/repo_open.h"
#include "state/tests/reducer_window.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace state;
using namespace state::reducer_testing;

namespace {

Kinds const full_open_loads { "LoadHeadBranch", "LoadUpstreamDivergence", "LoadStatus", "LoadLog", "LoadBranches", "LoadRemotes",
    "LoadRemoteBranches", "LoadRebaseAndMergeState", "LoadWorktrees", "LoadWorktreeDirty", "LoadTags", "LoadRemoteTags", "LoadSubmodules" };

}

TEST(ReducerOpen, AnExplicitOpenCancelsThePreviousRepositoryOpensAndRecordsTheSession)
{
    Window w;
    RepoId a = w.open_and_answer(w.folder("a"));
    uint64_t epoch_before = w.repo(a).load_epoch;

    EffectList effects = w.reduce(Msg(message::OpenRepo { w.folder("b") }));
    EXPECT_EQ(kinds(effects), (Kinds { "CancelRepoLoads", "OpenRepo", "PersistRecentRepo", "PersistSession", "PersistRepoHistoryMode" }));
    EXPECT_EQ(effects[0].get_if<effect::CancelRepoLoads>()->load_epoch, epoch_before);
    EXPECT_EQ(w.repo(a).load_epoch, epoch_before + 1);
    ASSERT_EQ(w.state.repos.size(), 2u);
    RepoId b = *w.state.active_repo;
    EXPECT_NE(a, b);
    EXPECT_TRUE(w.repo(b).open_state.is_loading());
    EXPECT_EQ(effects[3].get_if<effect::PersistSession>()->action, "opening a repository");
    EXPECT_EQ(effects[4].get_if<effect::PersistRepoHistoryMode>()->mode, HistoryMode::AllBranches);
}

TEST(ReducerOpen, AnotherWrittenFormOfAnOpenPathActivatesItsTab)
{
    Window w;
    std::filesystem::path a = w.folder("a");
    w.folder("b");
    RepoId first = w.open_and_answer(a);
    w.open(w.dir.path() / "b");

    EffectList effects = w.reduce(Msg(message::OpenRepo { w.dir.path() / "b" / ".." / "a/" }));
    EXPECT_EQ(w.state.repos.size(), 2u);
    EXPECT_EQ(w.state.active_repo, first);
    ASSERT_FALSE(effects.empty());
    EXPECT_EQ(kinds(effects).back(), "PersistRecentRepo");
    EXPECT_EQ(effects.back().get_if<effect::PersistRecentRepo>()->workdir, a);
}

TEST(ReducerOpen, ARelativePathIsTakenFromTheCurrentFolder)
{
    Window w;
    std::filesystem::path here = w.folder("here");
    w.folder("here/sub");
    std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(here);
    EXPECT_EQ(reducer::open::normalize_repo_path(""), here);
    EXPECT_EQ(reducer::open::normalize_repo_path("./sub/.."), here);
    EXPECT_EQ(reducer::open::normalize_repo_path("not-yet"), here / "not-yet");
    std::filesystem::current_path(before);
}

TEST(ReducerOpen, AStoredHistoryScopeBecomesTheModeAndIsWrittenBack)
{
    Window w;
    std::filesystem::path a = w.folder("a");
    std::ofstream(w.dir / "session.json") << R"({"version":3,"open_repos":[],"repo_history_scopes":{")" << a.string() << R"(":"current_branch"}})";
    EffectList effects = w.reduce(Msg(message::OpenRepo { a }));
    RepoId id = *w.state.active_repo;
    EXPECT_EQ(w.repo(id).history.history_mode, HistoryMode::FirstParent);
    EXPECT_EQ(kinds(effects), (Kinds { "OpenRepo", "PersistRecentRepo", "PersistSession", "PersistRepoHistoryMode" }));
    EXPECT_EQ(effects.back().get_if<effect::PersistRepoHistoryMode>()->mode, HistoryMode::FirstParent);
}

TEST(ReducerOpen, TheOpenedActiveRepositoryLoadsEverythingOnce)
{
    Window w;
    std::filesystem::path a = w.folder("a");
    RepoId id = w.open(a);
    EffectList effects = w.reduce(InternalMsg(internal::RepoOpenedOk { id, RepoSpec { a }, nullptr }));
    EXPECT_EQ(kinds(effects), full_open_loads);
    RepoState& repo = w.repo(id);
    EXPECT_TRUE(repo.open_state.is_ready());
    EXPECT_TRUE(repo.status.is_loading());
    EXPECT_TRUE(repo.branches.is_loading());
    EXPECT_TRUE(w.handles.contains(id));
}

TEST(ReducerOpen, ASubfolderOpenFollowsTheRootTheRepositoryNames)
{
    Window w;
    std::filesystem::path root = w.folder("root");
    std::filesystem::path sub = w.folder("root/src");
    RepoId id = w.open(sub);
    w.reduce(InternalMsg(internal::RepoOpenedOk { id, RepoSpec { root }, nullptr }));
    EXPECT_EQ(w.repo(id).path, root);
    EXPECT_EQ(std::string_view(w.repo(id).path_key), root.string());
}

TEST(ReducerOpen, ADroppedFolderWritesTheSessionOnlyOnceItOpened)
{
    Window w;
    std::filesystem::path a = w.folder("a");
    EffectList dropped = w.reduce(Msg(message::OpenRepoFromExternalDrop { a }));
    EXPECT_EQ(kinds(dropped), (Kinds { "OpenRepo" }));
    RepoId id = *w.state.active_repo;
    EXPECT_TRUE(w.repo(id).open_deferred);

    EffectList opened = w.reduce(InternalMsg(internal::RepoOpenedOk { id, RepoSpec { a }, nullptr }));
    Kinds expected { "PersistRecentRepo", "PersistSession", "PersistRepoHistoryMode" };
    expected.insert(expected.end(), full_open_loads.begin(), full_open_loads.end());
    EXPECT_EQ(kinds(opened), expected);
    EXPECT_EQ(opened[1].get_if<effect::PersistSession>()->action, "opening a dropped repository");
    EXPECT_FALSE(w.repo(id).open_deferred);
}

TEST(ReducerOpen, ADroppedFolderThatIsNoRepositoryGoesAwayAndHandsTheFocusBack)
{
    Window w;
    RepoId a = w.open_and_answer(w.folder("a"));
    std::filesystem::path plain = w.folder("plain");
    w.reduce(Msg(message::OpenRepoFromExternalDrop { plain }));
    RepoId dropped = *w.state.active_repo;
    ASSERT_NE(dropped, a);

    w.reduce(InternalMsg(internal::RepoOpenedErr { dropped, RepoSpec { plain }, foundation::Error::not_a_repository() }));
    EXPECT_EQ(w.state.repos.size(), 1u);
    EXPECT_EQ(w.state.active_repo, a);
    ASSERT_FALSE(w.state.notifications.empty());
    EXPECT_EQ(w.state.notifications.back().message, "No valid Git repository was found at " + plain.string() + ".");
    EXPECT_EQ(w.state.notifications.back().kind, 2);
}

TEST(ReducerOpen, AFailedOpenOfAnExplicitTabShowsWhy)
{
    struct Case {
        char const* name;
        foundation::Error error;
        bool missing;
    };
    for (Case c : { Case { "permission", foundation::Error::io(foundation::IoErrorKind::PermissionDenied), false },
             Case { "missing", foundation::Error::io(foundation::IoErrorKind::NotFound), true } }) {
        SCOPED_TRACE(c.name);
        Window w;
        std::filesystem::path a = w.folder("a");
        RepoId id = w.open(a);
        EXPECT_TRUE(w.reduce(InternalMsg(internal::RepoOpenedErr { id, RepoSpec { a }, c.error })).empty());
        RepoState& repo = w.repo(id);
        EXPECT_TRUE(repo.open_state.is_failed());
        EXPECT_EQ(repo.workdir_missing, c.missing);
        EXPECT_EQ(repo.error.has_value(), !c.missing);
        EXPECT_EQ(repo.diagnostics.size(), c.missing ? 0u : 1u);
        EXPECT_TRUE(w.state.notifications.empty());
    }
}

TEST(ReducerOpen, ADroppedRepositoryThatCannotBeReadIsRemovedWithTheReason)
{
    Window w;
    std::filesystem::path a = w.folder("a");
    w.reduce(Msg(message::OpenRepoFromExternalDrop { a }));
    RepoId id = *w.state.active_repo;
    foundation::Error denied = foundation::Error::io(foundation::IoErrorKind::PermissionDenied);
    w.reduce(InternalMsg(internal::RepoOpenedErr { id, RepoSpec { a }, denied }));
    EXPECT_TRUE(w.state.repos.empty());
    EXPECT_FALSE(w.state.active_repo);
    ASSERT_EQ(w.state.notifications.size(), 1u);
    EXPECT_EQ(w.state.notifications[0].message, "Could not open repository at " + a.string() + ": " + denied.display_text());
}

TEST(ReducerOpen, AnOpenAnswerForATabThatWasRemovedIsDropped)
{
    Window w;
    RepoId gone { 42 };
    EXPECT_TRUE(w.reduce(InternalMsg(internal::RepoOpenedOk { gone, RepoSpec { "/x" }, nullptr })).empty());
    EXPECT_TRUE(w.handles.empty());
}

TEST(ReducerOpen, SwitchingBackWithinFiveSecondsReloadsOnlyThePrimaryLists)
{
    Window w;
    RepoId a = w.open_and_answer(w.folder("a"));
    RepoState& repo_a = w.repo(a);
    // Every list of A arrived.
    w.state.show_history_tags = false;
    repo_a.loads.clear();
    repo_a.set_branches(Loadable<std::vector<Branch>>::ready({}));
    repo_a.set_remotes(Loadable<std::vector<Remote>>::ready({}));
    repo_a.set_remote_branches(Loadable<std::vector<RemoteBranch>>::ready({}));
    repo_a.set_stashes(Loadable<std::vector<StashEntry>>::ready({}));
    repo_a.sequencer_active = Loadable<bool>::ready(false);
    repo_a.merge_commit_message = Loadable<std::optional<std::string>>::ready(std::nullopt);
    repo_a.set_submodules(Loadable<std::vector<Submodule>>::ready({}));

    RepoId b = w.open_and_answer(w.folder("b"));
    uint64_t b_epoch = w.repo(b).load_epoch;
    EffectList back = w.reduce(Msg(message::SetActiveRepo { a }));
    EXPECT_EQ(kinds(back), (Kinds { "CancelRepoLoads", "LoadHeadBranch", "LoadUpstreamDivergence", "LoadRebaseAndMergeState", "LoadStatus",
                               "LoadLog", "LoadBranches", "LoadWorktrees", "LoadWorktreeDirty", "PersistSession" }));
    EXPECT_EQ(back[0].get_if<effect::CancelRepoLoads>()->repo_id, b);
    EXPECT_EQ(back[0].get_if<effect::CancelRepoLoads>()->load_epoch, b_epoch);
    EXPECT_EQ(back.back().get_if<effect::PersistSession>()->action, "switching active repository");
    // B's lists that were loading are not loading any more: nothing shows a load that will never end.
    EXPECT_TRUE(w.repo(b).status.is_not_loaded());

    // Seven seconds later A reloads everything.
    w.reduce(Msg(message::SetActiveRepo { b }));
    w.repo(a).last_activated->seconds -= 7;
    w.repo(a).loads.clear();
    EffectList stale = w.reduce(Msg(message::SetActiveRepo { a }));
    Kinds stale_kinds = kinds(stale);
    EXPECT_EQ(Kinds(stale_kinds.begin() + 1, stale_kinds.begin() + 9),
        (Kinds { "LoadHeadBranch", "LoadUpstreamDivergence", "LoadStatus", "LoadLog", "LoadBranches", "LoadRemotes", "LoadRemoteBranches",
            "LoadRebaseAndMergeState" }));
}

TEST(ReducerOpen, QuickTabSwitchesNeverLetAnotherRepositorysResultsIn)
{
    Window w;
    RepoId a = w.open_and_answer(w.folder("a"));
    uint64_t a_epoch = w.repo(a).load_epoch;
    RepoId b = w.open_and_answer(w.folder("b"));
    w.reduce(Msg(message::SetActiveRepo { a }));
    w.reduce(Msg(message::SetActiveRepo { b }));

    // A's status, loaded before it lost the focus, arrives late and out of order.
    RepoStatus stale;
    stale.unstaged.push_back(FileStatus { "from-a.txt", foundation::FileStatusKind::Modified });
    uint64_t a_rev = w.repo(a).worktree_status_rev;
    EXPECT_TRUE(w.loaded(a, a_epoch, InternalMsg(internal::StatusLoaded { a, stale })).empty());
    EXPECT_EQ(w.repo(a).worktree_status_rev, a_rev);
    EXPECT_FALSE(w.repo(b).status.is_ready());

    // B's own current status is taken.
    RepoStatus current;
    current.unstaged.push_back(FileStatus { "from-b.txt", foundation::FileStatusKind::Modified });
    w.loaded(b, w.repo(b).load_epoch, InternalMsg(internal::StatusLoaded { b, current }));
    ASSERT_TRUE(w.repo(b).status.is_ready());
    EXPECT_EQ((*w.repo(b).status.value())->unstaged.at(0).path, "from-b.txt");
}

TEST(ReducerOpen, AStatusAskedForWhileItLoadsRunsOnceMoreAfterwardsNotTwice)
{
    Window w;
    RepoId a = w.open_and_answer(w.folder("a"));
    // The window comes back into focus twice while the first status still loads.
    for (int focus = 0; focus < 2; ++focus)
        EXPECT_EQ(std::ranges::count(kinds(w.reduce(Msg(message::SetActiveRepo { a }))), "LoadStatus"), 0);

    uint64_t rev = w.repo(a).worktree_status_rev;
    EffectList after = w.loaded(a, w.repo(a).load_epoch, InternalMsg(internal::StatusLoaded { a, RepoStatus {} }));
    EXPECT_EQ(kinds(after), (Kinds { "LoadWorktreeStatus", "LoadStagedStatus" }));
    EXPECT_EQ(w.repo(a).worktree_status_rev, rev + 1);

    // The repeat's answers end the bookkeeping: no third load.
    EXPECT_TRUE(w.loaded(a, w.repo(a).load_epoch, InternalMsg(internal::WorktreeStatusLoaded { a, std::vector<FileStatus> {} })).empty());
    EXPECT_TRUE(w.loaded(a, w.repo(a).load_epoch, InternalMsg(internal::StagedStatusLoaded { a, std::vector<FileStatus> {} })).empty());
    EXPECT_EQ(w.repo(a).worktree_status_rev, rev + 1);
    EXPECT_EQ(w.repo(a).loads.in_flight & (load_bits::worktree_status | load_bits::staged_status), 0u);
}

TEST(ReducerOpen, SwitchingBackRestoresTheDiffOrTheConflictAndTheBlame)
{
    Window w;
    RepoId a = w.open_and_answer(w.folder("a"));
    RepoId b = w.open_and_answer(w.folder("b"));
    RepoState& repo_a = w.repo(a);
    repo_a.diff.target = DiffTarget { DiffTarget::WorkingTree { "file.txt", foundation::DiffArea::Unstaged } };
    repo_a.history.blame_path = "file.txt";
    repo_a.history.blame_source = BlameSource {};

    Kinds names = kinds(w.reduce(Msg(message::SetActiveRepo { a })));
    EXPECT_NE(std::ranges::find(names, "LoadSelectedDiff"), names.end());
    EXPECT_NE(std::ranges::find(names, "LoadBlame"), names.end());
    EXPECT_EQ(names.back(), "PersistSession");
    EXPECT_TRUE(w.repo(a).diff.target_unsettled);
    EXPECT_TRUE(w.repo(a).history.blame.is_loading());

    // The next working-tree status no longer lists the file: the selection goes.
    w.loaded(a, w.repo(a).load_epoch, InternalMsg(internal::WorktreeStatusLoaded { a, std::vector<FileStatus> {} }));
    EXPECT_FALSE(w.repo(a).diff.target);
    EXPECT_FALSE(w.repo(a).diff.target_unsettled);

    // A conflicted file reloads the resolver instead.
    w.reduce(Msg(message::SetActiveRepo { b }));
    RepoState& again = w.repo(a);
    again.diff.target = DiffTarget { DiffTarget::WorkingTree { "c.txt", foundation::DiffArea::Unstaged } };
    again.conflict.target = std::filesystem::path("c.txt");
    Kinds conflict = kinds(w.reduce(Msg(message::SetActiveRepo { a })));
    EXPECT_NE(std::ranges::find(conflict, "LoadSelectedConflictFile"), conflict.end());
    EXPECT_EQ(std::ranges::find(conflict, "LoadSelectedDiff"), conflict.end());
}

TEST(ReducerOpen, AStatusWithoutTheResolversFileAsConflictedLetsItGo)
{
    struct Case {
        char const* name;
        std::vector<FileStatus> unstaged;
        bool kept;
    };
    for (Case c : { Case { "still conflicted", { FileStatus { "c.txt", foundation::FileStatusKind::Conflicted } }, true },
             Case { "modified", { FileStatus { "c.txt", foundation::FileStatusKind::Modified } }, false }, Case { "gone", {}, false } }) {
        SCOPED_TRACE(c.name);
        Window w;
        RepoId a = w.open_and_answer(w.folder("a"));
        w.repo(a).conflict.target = std::filesystem::path("c.txt");
        // A staged lane never touches the resolver.
        w.loaded(a, w.repo(a).load_epoch, InternalMsg(internal::StagedStatusLoaded { a, std::vector<FileStatus> {} }));
        ASSERT_TRUE(w.repo(a).conflict.target);
        w.loaded(a, w.repo(a).load_epoch, InternalMsg(internal::WorktreeStatusLoaded { a, c.unstaged }));
        EXPECT_EQ(w.repo(a).conflict.target.has_value(), c.kept);
    }
}
