#include "state/model/app.h"
#include "state/model/nav.h"
#include "state/msg/message.h"
#include "state/msg/store_event.h"
#include "state/store/channel.h"
#include "state/store/effects/load_token.h"
#include "state/store/executor.h"
#include "state/store/repo_load_trace.h"
#include "state/store/send_diagnostics.h"
#include "state/store/worker_channel.h"
#include "foundation/auth/staging.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <thread>

using namespace state;
using namespace state::store;

namespace {

struct WorkerChannel {
    Sender<StoreWorkerCommand> sender;
    Receiver<StoreWorkerCommand> receiver;
    std::shared_ptr<std::atomic<bool>> accepting = std::make_shared<std::atomic<bool>>(true);
    StoreWorkerSender store;

    WorkerChannel()
        : WorkerChannel(make_channel<StoreWorkerCommand>())
    {
    }
    explicit WorkerChannel(std::pair<Sender<StoreWorkerCommand>, Receiver<StoreWorkerCommand>> pair)
        : sender(pair.first)
        , receiver(std::move(pair.second))
        , store(std::move(pair.first), accepting, StoreInstanceId::next())
    {
    }
};

}

TEST(StoreChannel, DisconnectsWhenEverySenderIsGone)
{
    auto [sender, receiver] = make_channel<int>();
    ASSERT_EQ(sender.try_send(1), SendStatus::Sent);
    sender.reset();
    EXPECT_EQ(receiver.recv(), std::optional<int>(1));
    EXPECT_EQ(receiver.recv(), std::nullopt);
}

TEST(StoreChannel, SendFailsOnceTheReceiverIsGoneAndHandsTheValueBack)
{
    auto [sender, receiver] = make_channel<std::string>();
    receiver.reset();
    std::optional<std::string> rejected;
    EXPECT_EQ(sender.try_send("lost", &rejected), SendStatus::Closed);
    EXPECT_EQ(rejected, std::optional<std::string>("lost"));
}

TEST(StoreEventChannel, OnePendingNotificationAbsorbsTheNext)
{
    auto [events, receiver] = make_channel<StoreEvent>(1);
    uint64_t before = send_diagnostics::failure_count(SendFailureKind::StoreEvent);
    send_diagnostics::try_send_state_changed_or_log(events, StoreInstanceId { 7 }, true);
    send_diagnostics::try_send_state_changed_or_log(events, StoreInstanceId { 7 }, true);
    std::optional<StoreEvent> event;
    EXPECT_EQ(receiver.try_recv(event), RecvStatus::Received);
    EXPECT_EQ(receiver.try_recv(event), RecvStatus::Empty);
    EXPECT_EQ(send_diagnostics::failure_count(SendFailureKind::StoreEvent), before);
}

TEST(StoreEventChannel, ClosedChannelIsReportedOnlyWhileAccepting)
{
    auto [events, receiver] = make_channel<StoreEvent>(1);
    receiver.reset();
    uint64_t before = send_diagnostics::failure_count(SendFailureKind::StoreEvent);
    send_diagnostics::try_send_state_changed_or_log(events, StoreInstanceId { 7 }, false);
    EXPECT_EQ(send_diagnostics::failure_count(SendFailureKind::StoreEvent), before);
    testing::internal::CaptureStderr();
    send_diagnostics::try_send_state_changed_or_log(events, StoreInstanceId { 7 }, true);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, fmt::format("state: channel send failed (StoreEvent) in store worker loop state notification; store_id=7; total_failures={}\n", before + 1));
}

TEST(SendDiagnostics, CountsPerKindAndPrintsTheLabel)
{
    uint64_t dispatch = send_diagnostics::failure_count(SendFailureKind::StoreDispatch);
    uint64_t queue = send_diagnostics::failure_count(SendFailureKind::ExecutorQueue);
    testing::internal::CaptureStderr();
    send_diagnostics::record(SendFailureKind::StoreDispatch, "AppStore::dispatch");
    send_diagnostics::record(SendFailureKind::StoreDispatch, "AppStore::dispatch");
    send_diagnostics::record(SendFailureKind::ExecutorQueue, "TaskExecutor::spawn");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err,
        fmt::format("state: channel send failed (StoreDispatch) in AppStore::dispatch; total_failures={}\n"
                    "state: channel send failed (StoreDispatch) in AppStore::dispatch; total_failures={}\n"
                    "state: channel send failed (ExecutorQueue) in TaskExecutor::spawn; total_failures={}\n",
            dispatch + 1, dispatch + 2, queue + 1));
}

TEST(StoreWorkerSender, SendToAnEndedWorkerIsReportedUnlessDropWhenClosed)
{
    WorkerChannel channel;
    channel.receiver.reset();
    uint64_t before = send_diagnostics::failure_count(SendFailureKind::StoreDispatch);
    testing::internal::CaptureStderr();
    channel.store.send(Msg(message::DismissBannerError {}), SendFailureKind::StoreDispatch, "AppStore::dispatch", DropWhenClosed::No);
    channel.accepting->store(false);
    channel.store.send(Msg(message::DismissBannerError {}), SendFailureKind::EffectMessage, "store effect pipeline", DropWhenClosed::Yes);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(send_diagnostics::failure_count(SendFailureKind::StoreDispatch), before + 1);
    EXPECT_NE(err.find("(StoreDispatch) in AppStore::dispatch"), std::string::npos);
    EXPECT_EQ(err.find("EffectMessage"), std::string::npos);
}

TEST(StoreWorkerSender, StoreIdsAreConsecutive)
{
    StoreInstanceId first = StoreInstanceId::next();
    StoreInstanceId second = StoreInstanceId::next();
    EXPECT_EQ(second.value, first.value + 1);
}

TEST(LoadResults, CancelledLoadResultIsDroppedAndLiveOneIsWrappedWithItsEpoch)
{
    WorkerChannel channel;
    auto token = effects::RepoTaskToken::for_epoch(4);
    StoreWorkerSender load = channel.store.for_load(RepoId { 3 }, 4, token.cancelled);

    effects::util::send_or_log(load, Msg(message::Internal { InternalMsg(internal::HeadBranchLoaded { RepoId { 3 }, std::string("main") }) }));
    std::optional<StoreWorkerCommand> command;
    ASSERT_EQ(channel.receiver.try_recv(command), RecvStatus::Received);
    auto const* wrapper = command->message->internal()->get_if<internal::RepoLoadFinished>();
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->load_epoch, 4u);
    EXPECT_EQ(msg_trace_name(*command->message), "RepoLoadFinished(HeadBranchLoaded)");

    token.cancel();
    EXPECT_TRUE(token.token->is_cancelled());
    effects::util::send_or_log(load, Msg(message::Internal { InternalMsg(internal::HeadBranchLoaded { RepoId { 3 }, std::string("main") }) }));
    EXPECT_EQ(channel.receiver.try_recv(command), RecvStatus::Empty);
}

TEST(TaskExecutor, PoolSizesFollowTheProcessorCount)
{
    struct Case {
        std::optional<size_t> parallelism;
        size_t primary;
        size_t repo_load;
    };
    Case const cases[] = { { 1, 1, 1 }, { 2, 2, 1 }, { 3, 3, 2 }, { 16, 8, 2 }, { std::nullopt, 2, 1 } };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.parallelism ? *c.parallelism : 0);
        EXPECT_EQ(pool_thread_count(PoolKind::Primary, c.parallelism), c.primary);
        EXPECT_EQ(pool_thread_count(PoolKind::RepoLoad, c.parallelism), c.repo_load);
    }
    EXPECT_EQ(pool_thread_count(PoolKind::Metadata, 16), 2u);
    EXPECT_EQ(pool_thread_count(PoolKind::SessionPersist, 16), 1u);
    EXPECT_EQ(pool_thread_prefix(PoolKind::RepoLoad), "quillmere-store-repo-load");
}

TEST(TaskExecutor, RunsJobsWithTheCredentialsCopiedWhenQueued)
{
    auto credentials = std::make_shared<CredentialsCell>();
    credentials->credentials = { GitIntegrationCredential { "example.com", "first", "secret-1" } };
    TaskExecutor pool = TaskExecutor::for_pool(PoolKind::Primary, credentials, std::optional<size_t>(1));
    ASSERT_EQ(pool.thread_count(), 1u);

    std::latch gate(1);
    std::latch done(2);
    std::vector<std::string> seen(2);
    pool.spawn([&] {
        gate.wait();
        auto published = foundation::auth::staging::git_integration_credentials();
        seen[0] = published.empty() ? "" : published.front().username;
        done.count_down();
    });
    {
        std::lock_guard guard(credentials->mutex);
        credentials->credentials = { GitIntegrationCredential { "example.com", "second", "secret-2" } };
    }
    pool.spawn([&] {
        auto published = foundation::auth::staging::git_integration_credentials();
        seen[1] = published.empty() ? "" : published.front().username;
        done.count_down();
    });
    gate.count_down();
    done.wait();
    EXPECT_EQ(seen[0], "first");
    EXPECT_EQ(seen[1], "second");
}

TEST(TaskExecutor, SpawnOnAPoolWithoutThreadsDropsTheJobWithOneLine)
{
    TaskExecutor pool = TaskExecutor::for_pool(PoolKind::Primary, nullptr, std::optional<size_t>(1));
    pool.release();
    uint64_t before = send_diagnostics::failure_count(SendFailureKind::ExecutorQueue);
    bool ran = false;
    testing::internal::CaptureStderr();
    pool.spawn([&] { ran = true; });
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(ran);
    EXPECT_EQ(err, fmt::format("state: channel send failed (ExecutorQueue) in TaskExecutor::spawn; total_failures={}\n", before + 1));
}

TEST(RepoLoadTrace, LineFormat)
{
    using namespace std::chrono;
    EXPECT_EQ(repo_load_trace::format_line(milliseconds(0), 7, "x"), "[repo-load-trace +0.000s thread=ThreadId(7)] x\n");
    EXPECT_EQ(repo_load_trace::format_line(milliseconds(12034), 1, "step"), "[repo-load-trace +12.034s thread=ThreadId(1)] step\n");
    EXPECT_EQ(repo_load_trace::leading_name("CloseRepo { repo_id: RepoId(1) }"), "CloseRepo");
    EXPECT_EQ(repo_load_trace::leading_name("(odd)"), "(odd)");
}

TEST(RepoLoadTrace, DestinationFromTheEnvironment)
{
    struct Case {
        char const* file;
        char const* flag;
        repo_load_trace::TargetKind expected;
    };
    Case const cases[] = {
        { nullptr, nullptr, repo_load_trace::TargetKind::Disabled },
        { nullptr, "0", repo_load_trace::TargetKind::Disabled },
        { nullptr, "", repo_load_trace::TargetKind::Disabled },
        { nullptr, "1", repo_load_trace::TargetKind::Stderr },
        { nullptr, "false", repo_load_trace::TargetKind::Stderr },
        { "/nonexistent-folder/trace.log", "yes", repo_load_trace::TargetKind::Stderr },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.flag ? c.flag : "(unset)");
        c.file ? setenv("QUILLMERE_REPO_LOAD_TRACE", c.file, 1) : unsetenv("QUILLMERE_REPO_LOAD_TRACE");
        c.flag ? setenv("QUILLMERE_TRACE_REPO_LOADS", c.flag, 1) : unsetenv("QUILLMERE_TRACE_REPO_LOADS");
        testing::internal::CaptureStderr();
        EXPECT_EQ(repo_load_trace::testing::resolve_target_for_test(), c.expected);
        std::string err = testing::internal::GetCapturedStderr();
        if (c.file) {
            EXPECT_NE(err.find("state: failed to open repo load trace file /nonexistent-folder/trace.log: "), std::string::npos);
        }
    }
    unsetenv("QUILLMERE_REPO_LOAD_TRACE");
    unsetenv("QUILLMERE_TRACE_REPO_LOADS");
}
