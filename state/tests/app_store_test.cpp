// A real store with its worker thread: messages go in through `dispatch`,
// snapshots come out. The reducer core and the effect scheduler are other
// modules; these tests install small ones that record what reached them.

#include "state/store/app_store.h"

#include "git-backend/backend_git.h"
#include "state/model/app.h"
#include "state/msg/message.h"
#include "state/store/effects/load_token.h"
#include "state/tests/store_wait.h"
#include "test-support/test_repo.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <vector>

using namespace state;
using namespace state::store;

namespace {

// What reached the installed reducer, in order, by trace name.
struct Applied {
    std::mutex mutex;
    std::vector<std::string> names;

    void add(std::string name)
    {
        std::lock_guard guard(mutex);
        names.push_back(std::move(name));
    }
    std::vector<std::string> get()
    {
        std::lock_guard guard(mutex);
        return names;
    }
};

AppState three_repos()
{
    AppState state;
    for (uint64_t id = 1; id <= 3; ++id)
        state.repos.push_back(RepoState::new_opening(RepoId { id }, "/tmp/repo-" + std::to_string(id)));
    return state;
}

Msg result(std::string head)
{
    return Msg(message::Internal { InternalMsg(internal::HeadBranchLoaded { RepoId { 1 }, std::move(head) }) });
}

// The model's counter of applied messages, kept by the installed reducer so tests can wait for it.
uint64_t applied_count(AppState const& state)
{
    return state.notifications.size();
}

StoreServices recording_services(std::shared_ptr<Applied> applied)
{
    StoreServices services;
    services.reduce_inner = [applied](EffectList&, RepoHandles&, uint64_t&, AppState& state, Msg message) {
        std::string name = msg_trace_name(message);
        if (auto const* head = message.internal() ? message.internal()->get_if<internal::HeadBranchLoaded>() : nullptr)
            name += ":" + head->result.value_or("?");
        applied->add(name);
        state.push_notification(0, name);
    };
    services.activate = [applied](AppState& state, RepoId repo_id, EffectList&, bool) {
        applied->add("SetActiveRepo");
        state.active_repo = repo_id;
        state.push_notification(0, "SetActiveRepo");
    };
    return services;
}

std::shared_ptr<foundation::GitBackend> backend()
{
    return std::make_shared<git_backend::BackendGit>();
}

}

TEST(AppStore, MessagesInSnapshotsOutAndHandedOutSnapshotsNeverChange)
{
    auto applied = std::make_shared<Applied>();
    AppStore store = AppStore::create(backend(), three_repos(), recording_services(applied));
    AppStateHandle before = store.snapshot();

    store.dispatch(Msg(message::ReorderRepoTabs { RepoId { 3 }, RepoId { 1 } }));
    store.dispatch(Msg(message::StagePath { RepoId { 2 }, "a.txt" }));
    store.dispatch(Msg(message::SetHistoryAuthorFilter { RepoId { 2 }, std::string("me") }));
    ASSERT_TRUE(wait_for(store, [](AppState const& state) { return applied_count(state) == 1; }));

    AppStateHandle after = store.snapshot();
    std::vector<uint64_t> order;
    for (auto const& repo : after->repos)
        order.push_back(repo.id.value);
    EXPECT_EQ(order, (std::vector<uint64_t> { 3, 1, 2 }));
    EXPECT_EQ(after->repo(RepoId { 2 })->actions_in_flight, 1u);
    EXPECT_EQ(after->repo(RepoId { 2 })->action_rev, 1u);
    // The short paths skip the reducer core; only the ordinary message reached it.
    EXPECT_EQ(applied->get(), (std::vector<std::string> { "SetHistoryAuthorFilter" }));

    EXPECT_EQ(before->repos[0].id.value, 1u);
    EXPECT_EQ(before->repo(RepoId { 2 })->action_rev, 0u);
    EXPECT_TRUE(before->notifications.empty());
}

TEST(AppStore, PriorityMessagesOvertakeQueuedResultsButNotOrdinaryMessages)
{
    auto applied = std::make_shared<Applied>();
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> entered;
    StoreServices services = recording_services(applied);
    auto record = services.reduce_inner;
    auto first = std::make_shared<std::atomic<bool>>(true);
    // The first message holds the worker until everything else has been queued behind it.
    services.reduce_inner = [&, record, first](EffectList& effects, RepoHandles& handles, uint64_t& next, AppState& state, Msg message) {
        if (first->exchange(false)) {
            entered.set_value();
            released.wait();
        }
        record(effects, handles, next, state, std::move(message));
    };
    AppStore store = AppStore::create(backend(), three_repos(), std::move(services));

    store.dispatch(Msg(message::DismissBannerError {}));
    entered.get_future().wait();
    store.dispatch(result("r1"));
    store.dispatch(result("r2"));
    store.dispatch(Msg(message::SetActiveRepo { RepoId { 2 } }));
    store.dispatch(Msg(message::SelectCommit { RepoId { 2 }, CommitId("abc") }));
    store.dispatch(result("r3"));
    store.dispatch(Msg(message::CloseRepo { RepoId { 3 } }));
    release.set_value();
    ASSERT_TRUE(wait_for(store, [](AppState const& state) { return applied_count(state) == 7; }));

    // The priority message goes ahead of the results queued before it; results keep their order and never pass
    // an ordinary message; the second priority message overtakes only the result in front of it.
    EXPECT_EQ(applied->get(),
        (std::vector<std::string> { "DismissBannerError", "SetActiveRepo", "HeadBranchLoaded:r1", "HeadBranchLoaded:r2", "SelectCommit",
            "CloseRepo", "HeadBranchLoaded:r3" }));
}

namespace {

Msg open_failed(uint64_t load_epoch)
{
    return Msg(message::Internal { InternalMsg(internal::RepoLoadFinished { RepoId { 1 }, load_epoch,
        Box<InternalMsg>(InternalMsg(internal::RepoOpenedErr { RepoId { 1 }, RepoSpec { "/tmp/repo-1" }, foundation::Error::not_a_repository() })) }) });
}

}

TEST(AppStore, LoadResultsAreWrappedWithTheirEpochAndDroppedOnceCancelled)
{
    // The load token belongs to epoch 5 of repository 1; these messages arrive before the job answers.
    struct Case {
        char const* name;
        std::vector<Msg> before_the_result;
        bool result_applied;
    };
    Case const cases[] = {
        { "nothing", {}, true },
        { "close", { Msg(message::CloseRepo { RepoId { 1 } }) }, false },
        { "close several", { Msg(message::CloseRepos { { RepoId { 2 }, RepoId { 1 } }, std::nullopt }) }, false },
        { "restore", { Msg(message::RestoreSession { {}, std::nullopt, std::nullopt }) }, false },
        // A failed open of an older epoch leaves the newer token, which the close then cancels.
        { "old failed open", { open_failed(4), Msg(message::CloseRepo { RepoId { 1 } }) }, false },
        // A failed open of the token's own epoch removes the token without cancelling it.
        { "failed open", { open_failed(5), Msg(message::CloseRepo { RepoId { 1 } }) }, true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto applied = std::make_shared<Applied>();
        StoreServices services = recording_services(applied);
        auto record = services.reduce_inner;
        // An ordinary message asks for a head-branch load of repository 1.
        services.reduce_inner = [record](EffectList& effects, RepoHandles& handles, uint64_t& next, AppState& state, Msg message) {
            if (message.kind() == MsgKind::SelectCommit)
                effects.push_back(Effect(effect::LoadHeadBranch { RepoId { 1 } }));
            record(effects, handles, next, state, std::move(message));
        };
        auto go = std::make_shared<std::promise<void>>();
        std::shared_future<void> may_answer = go->get_future().share();
        auto answered = std::make_shared<std::promise<void>>();
        // The load job waits until the test lets it answer; its sender carries the token's epoch and cancelled flag.
        services.schedule_effect = [may_answer, answered](ScheduleContext& context, StoreWorkerSender sender, Effect effect) {
            auto const* load = effect.get_if<effect::LoadHeadBranch>();
            if (!load)
                return;
            auto token = effects::RepoTaskToken::for_epoch(5);
            StoreWorkerSender for_job = sender.for_load(load->repo_id, 5, token.cancelled);
            context.load_tokens.insert_or_assign(load->repo_id, std::move(token));
            RepoId repo_id = load->repo_id;
            context.pools.repo_load.spawn([may_answer, answered, for_job, repo_id] {
                may_answer.wait();
                effects::util::send_or_log(for_job, Msg(message::Internal { InternalMsg(internal::HeadBranchLoaded { repo_id, std::string("main") }) }));
                answered->set_value();
            });
        };
        AppStore store = AppStore::create(backend(), three_repos(), std::move(services));

        store.dispatch(Msg(message::SelectCommit { RepoId { 1 }, CommitId("abc") }));
        std::vector<std::string> expected { "SelectCommit" };
        ASSERT_TRUE(wait_for(store, [](AppState const& state) { return applied_count(state) == 1; }));
        // One at a time: a close would otherwise overtake a failed open still queued as a result.
        for (auto const& message : c.before_the_result) {
            store.dispatch(message);
            expected.push_back(msg_trace_name(message));
            size_t const count = expected.size();
            ASSERT_TRUE(wait_for(store, [count](AppState const& state) { return applied_count(state) == count; }));
        }
        go->set_value();
        answered->get_future().wait();
        // Anything the job sent is queued ahead of this marker.
        store.dispatch(Msg(message::DismissBannerError {}));
        ASSERT_TRUE(wait_for(store, [](AppState const& state) { return !state.notifications.empty() && state.notifications.back().message == "DismissBannerError"; }));
        if (c.result_applied)
            expected.push_back("RepoLoadFinished(HeadBranchLoaded)");
        expected.push_back("DismissBannerError");
        EXPECT_EQ(applied->get(), expected);
    }
}

TEST(AppStore, ReleasingTheLastHandleStopsTheWorkerAndDropsLateMessagesSilently)
{
    auto applied = std::make_shared<Applied>();
    std::optional<AppStore> store = AppStore::create(backend(), three_repos(), recording_services(applied));
    std::shared_ptr<StoreEventReceiver> events = store->events();
    StoreWorkerSender job_sender = store->sender();
    AppStore copy = *store;
    store.reset();
    copy.dispatch(Msg(message::DismissBannerError {}));
    ASSERT_TRUE(wait_for(copy, [](AppState const& state) { return applied_count(state) == 1; }));

    testing::internal::CaptureStderr();
    { AppStore last = std::move(copy); } // the last handle goes: the store closes
    // A job's result arriving after the close is released without a failure line, whether or not the worker still runs.
    effects::util::send_or_log(job_sender, result("late"));

    // The worker ends: its notification channel closes.
    std::optional<StoreEvent> event;
    RecvStatus status;
    do {
        status = events->recv_timeout(std::chrono::seconds(60), event);
    } while (status == RecvStatus::Received);
    EXPECT_EQ(status, RecvStatus::Disconnected);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(applied->get(), (std::vector<std::string> { "DismissBannerError" }));

    // A send without drop-when-closed to the ended worker is reported, once per message.
    uint64_t before = send_diagnostics::failure_count(SendFailureKind::StoreDispatch);
    testing::internal::CaptureStderr();
    job_sender.send(Msg(message::DismissBannerError {}), SendFailureKind::StoreDispatch, "AppStore::dispatch", DropWhenClosed::No);
    job_sender.send(Msg(message::DismissBannerError {}), SendFailureKind::StoreDispatch, "AppStore::dispatch", DropWhenClosed::No);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(send_diagnostics::failure_count(SendFailureKind::StoreDispatch), before + 2);
    EXPECT_NE(err.find(fmt::format("total_failures={}", before + 2)), std::string::npos);
}

TEST(AppStore, WatchesTheActiveRepositoryOnceOpenAndFeedsOutsideChangesInAsMessages)
{
    auto repo = test_support::TestRepo::init();
    repo.commit_file("a.txt", "one\n", "first");
    std::shared_ptr<foundation::GitRepository> opened = MUST(git_backend::BackendGit().open(repo.path()));

    auto applied = std::make_shared<Applied>();
    StoreServices services;
    // Stands in for the reducer core's open handling: the opened repository object joins the store's map and
    // becomes active; outside changes are recorded with their flags.
    services.reduce_inner = [applied](EffectList&, RepoHandles& handles, uint64_t&, AppState& state, Msg message) {
        std::string name = msg_trace_name(message);
        if (auto const* ok = message.internal() ? message.internal()->get_if<internal::RepoOpenedOk>() : nullptr) {
            handles[ok->repo_id] = ok->repo;
            state.active_repo = ok->repo_id;
        } else if (auto const* changed = message.get_if<message::RepoExternallyChanged>()) {
            name += fmt::format(":{}:worktree={}", changed->repo_id.value, changed->change.worktree);
        }
        applied->add(name);
        state.push_notification(0, name);
    };
    AppState initial;
    initial.repos.push_back(RepoState::new_opening(RepoId { 1 }, repo.path()));
    AppStore store = AppStore::create(backend(), std::move(initial), std::move(services));

    store.dispatch(Msg(message::Internal { InternalMsg(internal::RepoOpenedOk { RepoId { 1 }, opened->spec(), opened }) }));
    ASSERT_TRUE(wait_for(store, [](AppState const& state) { return applied_count(state) == 1; }));

    // The monitor sets its watches up on its own thread: write until a write is reported.
    auto reported = [&] {
        for (auto const& name : applied->get()) {
            if (name == "RepoExternallyChanged:1:worktree=true")
                return true;
        }
        return false;
    };
    auto wait = std::chrono::milliseconds(200);
    for (int attempt = 0; attempt < 10 && !reported(); ++attempt, wait = std::min(wait * 2, std::chrono::milliseconds(5000))) {
        std::ofstream(repo.path() / "probe.txt") << attempt;
        auto deadline = std::chrono::steady_clock::now() + wait;
        while (!reported() && std::chrono::steady_clock::now() < deadline) {
            std::optional<StoreEvent> event;
            (void)store.events()->recv_timeout(std::chrono::milliseconds(50), event);
        }
    }
    EXPECT_TRUE(reported());
}
