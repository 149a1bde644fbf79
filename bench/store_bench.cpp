// A window's store under load: how long a dispatched message takes to show
// in a snapshot, how fast a burst of 10k queued messages drains, and what a
// reduction costs when a snapshot is still held and the model must be copied
// (five repositories, each with a 100k-commit log that must stay shared).

#include "git-backend/backend_git.h"
#include "state/model/app.h"
#include "state/msg/message.h"
#include "state/store/app_store.h"
#include "state/store/reducer/apply.h"
#include "state/store/store_context.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <malloc.h>

namespace {

using namespace state;
using namespace state::store;

// A reducer core that only counts: the cost measured is the store's, not a handler's.
StoreServices counting_services()
{
    StoreServices services;
    services.reduce_inner = [](EffectList&, RepoHandles&, uint64_t&, AppState& model, Msg) { ++model.repos[0].action_rev; };
    return services;
}

AppState model_with_repos(size_t repos, size_t commits_per_log)
{
    AppState model;
    for (size_t r = 0; r < repos; ++r) {
        RepoState repo = RepoState::new_opening(RepoId { r + 1 }, fmt::format("/tmp/bench-repo-{}", r));
        if (commits_per_log) {
            foundation::LogPage page;
            page.commits.reserve(commits_per_log);
            for (size_t i = 0; i < commits_per_log; ++i) {
                std::string hex = fmt::format("{:040x}", i * 2654435761u + r);
                page.commits.push_back(foundation::Commit { foundation::CommitId(hex), { foundation::CommitId(hex) },
                    foundation::SharedString(fmt::format("Commit {}", i)), foundation::SharedString("A. Author"), {} });
            }
            repo.set_log(Loadable<Shared<foundation::LogPage>>::ready(make_shared_value(std::move(page))));
        }
        model.repos.push_back(std::move(repo));
    }
    model.active_repo = RepoId { 1 };
    return model;
}

uint64_t applied(AppStore const& store)
{
    return store.snapshot()->repos[0].action_rev;
}

void wait_until_applied(AppStore const& store, uint64_t target)
{
    // A notification follows every publication, so a stale read is always followed by one.
    while (applied(store) < target)
        (void)store.events()->recv();
}

// One message from dispatch until a snapshot shows it.
void BM_StoreDispatchToSnapshot(benchmark::State& state)
{
    AppStore store = AppStore::create(std::make_shared<git_backend::BackendGit>(), model_with_repos(1, 0), counting_services());
    uint64_t sent = 0;
    for (auto _ : state) {
        store.dispatch(Msg(message::DismissBannerError {}));
        wait_until_applied(store, ++sent);
    }
}
BENCHMARK(BM_StoreDispatchToSnapshot)->UseRealTime();

// 10k messages queued at once, until the snapshot shows the last of them.
void BM_StoreDrainTenThousandQueued(benchmark::State& state)
{
    constexpr uint64_t burst = 10000;
    AppStore store = AppStore::create(std::make_shared<git_backend::BackendGit>(), model_with_repos(5, 0), counting_services());
    uint64_t sent = 0;
    for (auto _ : state) {
        for (uint64_t i = 0; i < burst; ++i)
            store.dispatch(Msg(message::SelectCommit { RepoId { 1 }, foundation::CommitId("abc") }));
        sent += burst;
        wait_until_applied(store, sent);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * burst));
}
BENCHMARK(BM_StoreDrainTenThousandQueued)->UseRealTime()->Unit(benchmark::kMillisecond);

// One reduction of a model of five repositories with 100k-commit logs while a snapshot is held, so the model is
// copied first; the logs stay shared. Reports the bytes the heap grew by per reduction and, for scale, the bytes of the logs.
void BM_StoreReductionWithHeldSnapshot(benchmark::State& state)
{
    size_t const commits = static_cast<size_t>(state.range(0));
    StateCell cell(model_with_repos(5, commits));
    RepoHandles handles;
    uint64_t next_repo_id = 6;
    StoreServices services = counting_services();
    size_t copied = 0;
    for (auto _ : state) {
        AppStateHandle held = cell.snapshot();
        // The old model stays alive through `held`, so what the heap grows by is what the reduction built anew.
        size_t before = mallinfo2().uordblks;
        EffectList effects = reducer::apply_message(cell, handles, next_repo_id, services, Msg(message::DismissBannerError {}));
        copied = mallinfo2().uordblks - before;
        benchmark::DoNotOptimize(effects);
        state.PauseTiming();
        held.reset(); // the old model is released outside the measured time
        state.ResumeTiming();
    }
    state.counters["bytes_copied_per_reduction"] = static_cast<double>(copied);
    state.counters["log_bytes"] = static_cast<double>(5 * commits * sizeof(foundation::Commit));
}
BENCHMARK(BM_StoreReductionWithHeldSnapshot)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}
