// Setting up the file monitor's watch set on a generated 20,000-file work
// tree (1,057 folders) next to `git status --untracked-files=all`, which
// walks the same folders and asks the same ignore questions. Each iteration
// runs both, one after the other; the counters report each side's mean and
// the ratio.

#include "bench/paired_timing.h"
#include "state/store/repo_monitor/ignore.h"
#include "state/store/repo_monitor/watch.h"
#include "test-support/process.h"
#include "test-support/repo_generator.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;
using namespace state::store::repo_monitor;

test_support::GeneratedRepo const& wide_work_tree()
{
    static test_support::GeneratedRepo const repo
        = test_support::generate_repository({ .commits = 20, .files = 20000, .files_per_commit = 2 });
    return repo;
}

void BM_WatchSetBuildVsGitStatus(benchmark::State& state)
{
    auto const& repo = wide_work_tree();
    auto git_dir = locate_git_dir(repo.path);
    std::vector<std::string> const status { "git", "-C", repo.path.string(), "status", "--porcelain", "--untracked-files=all" };
    Clock::duration git {}, monitor {};
    size_t folders = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        auto git_result = test_support::run_process(status);
        auto t1 = Clock::now();
        auto rules = GitignoreRules::load(repo.path);
        WatchedSet watched;
        std::unique_ptr<state::store::fs_watch::InotifyWatcher> watcher;
        bool complete = false;
        if (auto built = build_workdir_watcher(state::RepoId { 1 }, repo.path, git_dir, rules, watched, [](auto) { })) {
            complete = built->mode == WatchMode::PerFolder && built->count == 0;
            watcher = std::move(built->watcher);
        }
        auto t2 = Clock::now();
        if (!git_result.ok() || !complete) {
            state.SkipWithError("git status failed or the watch set is incomplete");
            break;
        }
        folders = watched.size();
        git += t1 - t0;
        monitor += t2 - t1;
        watcher.reset(); // ends the watches outside the timed part
    }
    bench::report_paired<std::milli>(state, "git_status_ms", git, "watch_set_ms", monitor, "ratio = watch set / git status");
    state.counters["folders"] = static_cast<double>(folders);
}
BENCHMARK(BM_WatchSetBuildVsGitStatus)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}
