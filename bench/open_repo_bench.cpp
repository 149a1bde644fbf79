// Opening a repository through the store's effect scheduler, from the open
// effect until its status, its branches and its first history page of 1000
// commits have all come back to the worker, next to `git status`,
// `git branch` and `git log -n 1000` run one after the other on the same
// generated 60,000-commit repository in the same iteration.

#include "git-backend/backend_git.h"
#include "state/store/effects/scheduler.h"
#include "test-support/process.h"
#include "test-support/repo_generator.h"

#include "bench/paired_timing.h"
#include "bench/scheduler_side.h"

#include <benchmark/benchmark.h>

#include <shared_mutex>

namespace {

using namespace state;
using namespace state::store;

test_support::GeneratedRepo const& sixty_thousand_commits()
{
    static test_support::GeneratedRepo const repo = test_support::cached_repository("open-60k",
        { .commits = 60000, .files = 20000, .files_per_commit = 2, .merge_every = 20, .lines_per_file = 8, .seed = 5, .checkout = true, .bare = false });
    return repo;
}

// The scheduler's side, and each load's answer unwrapped from its epoch.
struct SchedulerSide : bench::SchedulerSide {
    InternalMsg next_result()
    {
        std::optional<StoreWorkerCommand> command = receiver->recv();
        auto const* wrapper = command->message->internal()->get_if<internal::RepoLoadFinished>();
        return std::move(*wrapper->message);
    }
};

// Opens the repository as a new one and waits for its status, branches and first page.
void open_and_load(std::filesystem::path const& path, uint64_t id)
{
    SchedulerSide side;
    RepoId repo_id { id };
    {
        std::unique_lock guard(side.state->lock);
        side.state->state.make_unique().repos.push_back(RepoState::new_opening(repo_id, path));
    }
    side.schedule(Effect(effect::OpenRepo { repo_id, path }));
    InternalMsg opened = side.next_result();
    side.handles.emplace(repo_id, opened.get_if<internal::RepoOpenedOk>()->repo);
    side.schedule(Effect(effect::LoadStatus { repo_id }));
    side.schedule(Effect(effect::LoadBranches { repo_id }));
    side.schedule(Effect(effect::LoadLog { repo_id, 1, HistoryMode::FullReachable, std::nullopt, {}, 1000, std::nullopt }));
    bool status = false;
    bool branches = false;
    bool page = false;
    while (!(status && branches && page)) {
        InternalMsg result = side.next_result();
        status = status || result.get_if<internal::StatusLoaded>();
        branches = branches || result.get_if<internal::BranchesLoaded>();
        page = page || result.get_if<internal::LogLoaded>();
        benchmark::DoNotOptimize(result);
    }
}

void BM_OpenRepoToStatusBranchesAndFirstPage(benchmark::State& state)
{
    std::filesystem::path const& path = sixty_thousand_commits().path;
    auto git = [&](std::vector<std::string> args) {
        auto result = test_support::run_process(args, { .cwd = path, .env = {}, .input = {} });
        benchmark::DoNotOptimize(result.out);
    };
    std::chrono::steady_clock::duration ours {};
    std::chrono::steady_clock::duration reference {};
    uint64_t id = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        open_and_load(path, ++id);
        auto middle = std::chrono::steady_clock::now();
        git({ "git", "status", "--porcelain=v2" });
        git({ "git", "branch" });
        git({ "git", "log", "--format=%H %P %an %ct %s", "-n", "1000" });
        auto end = std::chrono::steady_clock::now();
        ours += middle - start;
        reference += end - middle;
    }
    bench::report_paired<std::milli>(state, "git_ms", reference, "open_ms", ours, "60k commits, 20k files");
}
BENCHMARK(BM_OpenRepoToStatusBranchesAndFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime();

}
