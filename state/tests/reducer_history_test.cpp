// The history pane's pages as the store delivers them: filters restart the
// history, further pages append, pages and chunks of an older request are
// dropped, the queued request starts when the load in flight ends, and the
// selection follows a reloaded first page. Also one file's blame and history.

#include "state/tests/reducer_harness.h"

#include <gtest/gtest.h>

using namespace state;
using reducer_testing::ReducerHarness;
using reducer_testing::repo_a;
using reducer_testing::effect_kinds;
using reducer_testing::Kinds;

namespace {

Commit commit(std::string id)
{
    Commit c;
    c.id = CommitId(std::move(id));
    return c;
}

LogPage page(std::vector<std::string> ids, std::optional<std::string> next = std::nullopt)
{
    LogPage result;
    for (auto& id : ids)
        result.commits.push_back(commit(std::move(id)));
    if (next)
        result.next_cursor = LogCursor { CommitId(*next), std::nullopt, std::nullopt };
    return result;
}

effect::LoadLog log_load(EffectList const& effects)
{
    for (auto const& effect : effects) {
        if (auto const* load = effect.get_if<effect::LoadLog>())
            return *load;
    }
    ADD_FAILURE() << "no LoadLog";
    return {};
}

struct History : ReducerHarness {
    History() { repo().open_state = Loadable<Unit>::ready({}); }
    HistoryState& history() { return repo().history; }
    /// Starts the first page the way the store's refresh would and answers it.
    void load_first(LogPage first)
    {
        EffectList started = reduce(Msg(message::SetHistoryScope { repo_a, HistoryMode::FullReachable }));
        auto load = log_load(started);
        reduce(InternalMsg(internal::LogLoaded { repo_a, load.seq, load.scope, std::nullopt, std::move(first) }));
    }
    LogPage const& shown() { return **repo().log.value(); }
};

}

TEST(HistoryPaging, AFilterRestartsTheHistoryOnlyWhenItChanges)
{
    History h;
    EXPECT_TRUE(h.reduce(Msg(message::SetHistoryScope { repo_a, HistoryMode::AllBranches })).empty());
    h.load_first(page({ "a", "b" }, "b"));

    EffectList author = h.reduce(Msg(message::SetHistoryAuthorFilter { repo_a, std::string() }));
    ASSERT_EQ(effect_kinds(author), (Kinds { "PersistRepoHistoryAuthorFilter", "LoadLog" }));
    EXPECT_EQ(author[0].get_if<effect::PersistRepoHistoryAuthorFilter>()->author, std::optional<std::string>(""));
    EXPECT_EQ(log_load(author).author, std::optional<std::string>(""));
    EXPECT_EQ(log_load(author).limit, 200u);
    EXPECT_TRUE(h.repo().log.is_loading());
    ASSERT_TRUE(h.history().log_while_loading.has_value());
    EXPECT_EQ((*h.history().log_while_loading)->commits.size(), 2u);
    EXPECT_TRUE(h.reduce(Msg(message::SetHistoryAuthorFilter { repo_a, std::string() })).empty());

    EffectList solo = h.reduce(Msg(message::SetHistorySolo { repo_a, { "b", "a", "b" } }));
    ASSERT_EQ(effect_kinds(solo), (Kinds { "PersistRepoHistorySolo", "LoadLog" }));
    EXPECT_EQ(solo[0].get_if<effect::PersistRepoHistorySolo>()->refs, (std::vector<std::string> { "a", "b" }));
    EXPECT_TRUE(h.reduce(Msg(message::SetHistorySolo { repo_a, { "a", "b" } })).empty());
    // The page kept while the first one loads is still the ready one from before.
    EXPECT_EQ((*h.history().log_while_loading)->commits.size(), 2u);
}

TEST(HistoryPaging, APageOfAnOlderRequestIsDroppedWhateverItCarries)
{
    History h;
    h.load_first(page({ "a", "b" }, "b"));
    EffectList more = h.reduce(Msg(message::LoadMoreHistory { repo_a }));
    auto further = log_load(more);
    ASSERT_TRUE(further.cursor.has_value());
    EXPECT_TRUE(h.history().history_loading_more);
    EXPECT_TRUE(h.reduce(Msg(message::LoadMoreHistory { repo_a })).empty());

    // The scope changes while the further page loads: a new first page with a higher number.
    auto first = log_load(h.reduce(Msg(message::SetHistoryScope { repo_a, HistoryMode::FirstParent })));
    EXPECT_GT(first.seq, further.seq);
    EXPECT_FALSE(h.history().history_loading_more);
    uint64_t log_rev = h.repo().log_rev;

    h.reduce(InternalMsg(internal::LogChunkLoaded { repo_a, further.seq, { commit("x") }, 9 }));
    h.reduce(InternalMsg(internal::LogLoaded { repo_a, further.seq, further.scope, further.cursor, page({ "c" }) }));
    EXPECT_TRUE(h.repo().log.is_loading());
    EXPECT_FALSE(h.history().log_scanned.has_value());
    EXPECT_EQ(h.repo().log_rev, log_rev);

    h.reduce(InternalMsg(internal::LogChunkLoaded { repo_a, first.seq, {}, 40 }));
    EXPECT_EQ(h.history().log_scanned, 40u);
    h.reduce(InternalMsg(internal::LogChunkLoaded { repo_a, first.seq, { commit("p"), commit("q") }, 80 }));
    EXPECT_EQ((*h.history().log_while_loading)->commits.size(), 2u);

    h.reduce(InternalMsg(internal::LogLoaded { repo_a, first.seq, first.scope, std::nullopt, page({ "p", "q", "r" }, "r") }));
    EXPECT_EQ(h.shown().commits.size(), 3u);
    EXPECT_FALSE(h.history().log_while_loading.has_value());
    EXPECT_FALSE(h.history().log_scanned.has_value());
    EXPECT_EQ(h.repo().loads.in_flight & load_bits::log, 0u);
    EXPECT_EQ(h.history().history_log, h.repo().log);
}

TEST(HistoryPaging, FurtherPagesAppendAndTheHistoryEndsWithoutACursor)
{
    History h;
    h.load_first(page({ "a", "b" }, "b"));
    Shared<LogPage> held = *h.repo().log.value();
    auto more = log_load(h.reduce(Msg(message::LoadMoreHistory { repo_a })));
    h.reduce(InternalMsg(internal::LogLoaded { repo_a, more.seq, more.scope, more.cursor, page({ "c" }) }));
    EXPECT_EQ(h.shown().commits.size(), 3u);
    EXPECT_EQ(h.shown().commits[2].id, CommitId("c"));
    EXPECT_FALSE(h.shown().next_cursor.has_value());
    EXPECT_FALSE(h.history().history_loading_more);
    EXPECT_FALSE(h.history().log_loading_more);
    // A snapshot holding the earlier page still sees it unchanged.
    EXPECT_EQ(held->commits.size(), 2u);
    EXPECT_TRUE(h.reduce(Msg(message::LoadMoreHistory { repo_a })).empty());
}

TEST(HistoryPaging, FailedPagesAreReportedAndCancelledOnesLeaveTheHistory)
{
    History h;
    h.load_first(page({ "a" }, "a"));
    auto more = log_load(h.reduce(Msg(message::LoadMoreHistory { repo_a })));
    h.reduce(InternalMsg(internal::LogLoaded { repo_a, more.seq, more.scope, more.cursor, std::unexpected(foundation::Error::backend("walk failed")) }));
    EXPECT_EQ(h.shown().commits.size(), 1u);
    EXPECT_FALSE(h.history().history_loading_more);
    ASSERT_EQ(h.repo().diagnostics.size(), 1u);

    auto first = log_load(h.reduce(Msg(message::SetHistoryScope { repo_a, HistoryMode::NoMerges })));
    h.reduce(InternalMsg(internal::LogLoaded { repo_a, first.seq, first.scope, std::nullopt, std::unexpected(foundation::Error::cancelled()) }));
    EXPECT_TRUE(h.repo().log.is_loading());
    EXPECT_EQ(h.repo().diagnostics.size(), 1u);

    auto again = log_load(h.reduce(Msg(message::SetHistoryScope { repo_a, HistoryMode::MergesOnly })));
    h.reduce(InternalMsg(internal::LogLoaded { repo_a, again.seq, again.scope, std::nullopt, std::unexpected(foundation::Error::not_a_repository()) }));
    EXPECT_EQ(*h.repo().log.error(), "Not a repository");
    EXPECT_EQ(h.repo().diagnostics.size(), 2u);
    EXPECT_FALSE(h.history().log_while_loading.has_value());
}

TEST(HistoryPaging, TheRequestQueuedBehindTheLoadInFlightStartsWhenItEnds)
{
    History h;
    h.load_first(page({ "a" }, "a"));
    auto more = log_load(h.reduce(Msg(message::LoadMoreHistory { repo_a })));
    // A refresh of the same view waits behind the further page and does not replace it.
    h.repo().loads.queued_log_load = PendingLogLoad { HistoryMode::FullReachable, std::nullopt, {}, 200, std::nullopt };
    EffectList next = h.reduce(InternalMsg(internal::LogLoaded { repo_a, more.seq, more.scope, more.cursor, page({ "b" }) }));
    auto queued = log_load(next);
    EXPECT_GT(queued.seq, more.seq);
    EXPECT_FALSE(queued.cursor.has_value());
    EXPECT_NE(h.repo().loads.in_flight & load_bits::log, 0u);
    EXPECT_EQ(h.repo().loads.log_load->first, queued.seq);
    EXPECT_FALSE(h.repo().loads.queued_log_load.has_value());
}

TEST(HistoryPaging, AnEqualFirstPageChangesNothing)
{
    History h;
    h.load_first(page({ "a", "b" }));
    uint64_t log_rev = h.repo().log_rev;
    h.repo().loads.log_load.reset();
    h.reduce(InternalMsg(internal::LogLoaded { repo_a, 7, HistoryMode::FullReachable, std::nullopt, page({ "a", "b" }) }));
    EXPECT_EQ(h.repo().log_rev, log_rev);
}

TEST(HistoryPaging, ADetachedHeadIsTheFirstCommitOfAWalkFromHead)
{
    for (auto scope : { HistoryMode::FullReachable, HistoryMode::AllBranches }) {
        SCOPED_TRACE(int(scope));
        History h;
        h.repo().set_head_branch(Loadable<std::string>::ready("HEAD"));
        h.repo().loads.log_load.reset();
        h.reduce(InternalMsg(internal::LogLoaded { repo_a, 1, scope, std::nullopt, page({ "top", "below" }) }));
        EXPECT_EQ(h.repo().detached_head.has_value(), scope == HistoryMode::FullReachable);
    }
}

TEST(HistoryPaging, AReloadKeepsTheSelectedCommitsItStillLists)
{
    History h;
    h.load_first(page({ "a", "b", "c" }));
    h.reduce(Msg(message::SelectCommitMulti { repo_a, CommitId("a"), CommitSelectMode::Single, 0, std::nullopt }));
    h.reduce(Msg(message::SelectCommitMulti { repo_a, CommitId("b"), CommitSelectMode::Toggle, 1, std::nullopt }));
    h.reduce(Msg(message::SelectCommitMulti { repo_a, CommitId("c"), CommitSelectMode::Toggle, 2, std::nullopt }));
    ASSERT_EQ(h.history().selected_commit, CommitId("c"));

    auto first = log_load(h.reduce(Msg(message::SetHistoryScope { repo_a, HistoryMode::FirstParent })));
    EffectList effects = h.reduce(InternalMsg(internal::LogLoaded { repo_a, first.seq, first.scope, std::nullopt, page({ "a", "b", "d" }) }));
    EXPECT_EQ(h.history().commit_selection.selected, (std::vector<CommitId> { CommitId("a"), CommitId("b") }));
    EXPECT_FALSE(h.history().commit_selection.anchor_index.has_value());
    EXPECT_FALSE(h.history().commit_selection.anchor.has_value());
    EXPECT_EQ(h.history().selected_commit, CommitId("b"));
    EXPECT_EQ(effect_kinds(effects), Kinds { "LoadCommitDetails" });
}

TEST(BlameAndFileHistory, ResultsForAnEarlierRequestAreDropped)
{
    History h;
    EXPECT_EQ(effect_kinds(h.reduce(Msg(message::LoadFileHistory { repo_a, "a.txt", 50 }))), Kinds { "LoadFileHistory" });
    EXPECT_EQ(effect_kinds(h.reduce(Msg(message::LoadFileHistory { repo_a, "b.txt", 50 }))), Kinds { "LoadFileHistory" });
    h.reduce(InternalMsg(internal::FileHistoryLoaded { repo_a, "a.txt", page({ "x" }) }));
    EXPECT_TRUE(h.history().file_history.is_loading());
    h.reduce(InternalMsg(internal::FileHistoryLoaded { repo_a, "b.txt", std::unexpected(foundation::Error::backend("no such path")) }));
    EXPECT_EQ(*h.history().file_history.error(), "no such path");
    EXPECT_EQ(h.repo().diagnostics.size(), 1u);

    BlameSource head { foundation::blame_source::Revision {} };
    BlameSource worktree { foundation::blame_source::WorkingTree { foundation::DiffArea::Unstaged } };
    EXPECT_EQ(effect_kinds(h.reduce(Msg(message::LoadBlame { repo_a, "a.txt", head }))), Kinds { "LoadBlame" });
    EXPECT_TRUE(h.reduce(Msg(message::LoadBlame { repo_a, "a.txt", head })).empty());
    h.reduce(Msg(message::LoadBlame { repo_a, "a.txt", worktree }));
    h.reduce(InternalMsg(internal::BlameLoaded { repo_a, "a.txt", head, std::vector<BlameLine>(3) }));
    EXPECT_TRUE(h.history().blame.is_loading());
}

TEST(BlameAndFileHistory, AnUnchangedBlameKeepsTheVerySameLines)
{
    History h;
    BlameSource head { foundation::blame_source::Revision {} };
    h.reduce(Msg(message::LoadBlame { repo_a, "a.txt", head }));
    h.reduce(InternalMsg(internal::BlameLoaded { repo_a, "a.txt", head, std::vector<BlameLine>(3) }));
    Shared<std::vector<BlameLine>> first = *h.history().blame.value();

    h.reduce(Msg(message::LoadBlame { repo_a, "a.txt", head }));
    EXPECT_EQ(h.history().blame_while_loading, first);
    h.reduce(InternalMsg(internal::BlameLoaded { repo_a, "a.txt", head, std::vector<BlameLine>(3) }));
    EXPECT_EQ(*h.history().blame.value(), first);
    EXPECT_FALSE(h.history().blame_while_loading.has_value());

    // Another source does not show the old lines while it loads.
    h.reduce(Msg(message::LoadBlame { repo_a, "a.txt", BlameSource { foundation::blame_source::WorkingTree {} } }));
    EXPECT_FALSE(h.history().blame_while_loading.has_value());
}
