// The working-tree status next to `git status --porcelain=v2` on the same
// repository in the same run: clean, after files were touched (new
// modification time, same content) and after files were appended to, on the
// generated history (with its submodule entry) and on a 100,000-file tree.
// "Cold" opens a new repository object for each status; "warm" reuses one.

#include "bench/bench_repos.h"
#include "bench/paired_timing.h"
#include "foundation/domain/status.h"
#include "git-backend/backend_git.h"
#include "test-support/process.h"

#include <benchmark/benchmark.h>

#include <fstream>

namespace {

using Clock = std::chrono::steady_clock;

enum class Warmth { Cold, Warm };
enum class Change { None, Touched1000, Appended100 };

std::vector<std::string> const git_status_args = { "status", "--porcelain=v2", "-z", "--untracked-files=all" };

void run_status_pair(benchmark::State& state, test_support::GeneratedRepo const& generated, Change change, Warmth warmth)
{
    auto const& path = generated.path;
    auto files = bench::tracked_files(path);
    if (change == Change::Appended100) {
        for (size_t i = 0; i < 100 && i < files.size(); ++i)
            std::ofstream(path / files[i], std::ios::app) << "appended\n";
    }
    // Both sides start from an index that git refreshed.
    bench::run_git(path, git_status_args);
    std::shared_ptr<foundation::GitRepository> warm = MUST(git_backend::BackendGit().open(path));
    MUST(warm->status());
    Clock::duration ours {}, git {};
    int64_t touch_time = 1'700'000'000;
    size_t entries = 0;
    for (auto _ : state) {
        if (change == Change::Touched1000)
            bench::set_mtimes(path, files, 1000, ++touch_time);
        auto t0 = Clock::now();
        auto repo = warmth == Warmth::Warm ? warm : MUST(git_backend::BackendGit().open(path));
        auto status = MUST(repo->status());
        auto t1 = Clock::now();
        if (change == Change::Touched1000)
            bench::set_mtimes(path, files, 1000, ++touch_time);
        auto t2 = Clock::now();
        bool ok = bench::run_git(path, git_status_args);
        auto t3 = Clock::now();
        if (!ok) {
            state.SkipWithError("git status failed");
            break;
        }
        entries = status.staged.size() + status.unstaged.size();
        ours += t1 - t0;
        git += t3 - t2;
    }
    if (change == Change::Appended100)
        bench::run_git(path, { "checkout", "--", "src" });
    bench::report_paired<std::milli>(state, "git_ms", git, "ours_ms", ours, "ratio = status / git status --porcelain=v2");
    state.counters["entries"] = static_cast<double>(entries);
}

void BM_StatusHistoryRepo(benchmark::State& state)
{
    run_status_pair(state, bench::history_repo(), static_cast<Change>(state.range(0)), static_cast<Warmth>(state.range(1)));
}
BENCHMARK(BM_StatusHistoryRepo)
    ->ArgNames({ "change", "warm" })
    ->Args({ 0, 0 })
    ->Args({ 0, 1 })
    ->Args({ 1, 1 })
    ->Args({ 2, 0 })
    ->Args({ 2, 1 })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_StatusWideTree100k(benchmark::State& state)
{
    run_status_pair(state, bench::wide_tree_repo(), static_cast<Change>(state.range(0)), static_cast<Warmth>(state.range(1)));
}
BENCHMARK(BM_StatusWideTree100k)
    ->ArgNames({ "change", "warm" })
    ->Args({ 0, 0 })
    ->Args({ 0, 1 })
    ->Args({ 1, 1 })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}
