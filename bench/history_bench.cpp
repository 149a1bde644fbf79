// History pages next to `git log` on the generated history (85k commits,
// about a thousand refs, clocks that disagree now and then, no commit-graph)
// in the same run: the first page in date order with and without a
// commit-graph, ten pages in a row, and the whole history of every branch in
// pages of 1,000, in time and in peak memory (each side in a process of its
// own).

#include "bench/bench_repos.h"
#include "bench/paired_timing.h"
#include "foundation/domain/commit.h"
#include "git-backend/backend_git.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;
using foundation::HistoryMode;

constexpr size_t page_size = 1000;
std::vector<std::string> const log_format = { "log", "--format=%H %P %an %ct %s" };

// Pages through a history on a new repository object; returns the commits seen.
size_t page_through(std::filesystem::path const& path, HistoryMode mode, size_t max_pages)
{
    auto repo = MUST(git_backend::BackendGit().open(path));
    size_t commits = 0;
    std::optional<foundation::LogCursor> cursor;
    for (size_t pages = 0; pages < max_pages; ++pages) {
        auto page = MUST(mode == HistoryMode::AllBranches ? repo->log_all_branches_page(page_size, cursor)
                                                          : repo->log_history_mode_page(mode, page_size, cursor));
        commits += page.commits.size();
        if (!page.next_cursor)
            break;
        cursor = page.next_cursor;
    }
    return commits;
}

// The child process of the memory benchmark pages through the history named
// by the environment and exits before the benchmarks start.
[[maybe_unused]] int const page_all_in_child = [] {
    if (char const* path = std::getenv("QUILLMERE_BENCH_PAGE_ALL")) {
        page_through(path, HistoryMode::AllBranches, SIZE_MAX);
        std::_Exit(0);
    }
    return 0;
}();

template<typename Ours>
void run_log_pair(benchmark::State& state, std::filesystem::path const& path, std::vector<std::string> git_args, Ours const& ours,
    char const* label)
{
    Clock::duration our_time {}, git_time {};
    for (auto _ : state) {
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(ours());
        auto t1 = Clock::now();
        bool ok = bench::run_git(path, git_args);
        auto t2 = Clock::now();
        if (!ok) {
            state.SkipWithError("git log failed");
            break;
        }
        our_time += t1 - t0;
        git_time += t2 - t1;
    }
    bench::report_paired<std::milli>(state, "git_ms", git_time, "ours_ms", our_time, label);
}

std::vector<std::string> with(std::vector<std::string> args, std::vector<std::string> const& more)
{
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

void BM_FirstPageDateOrder(benchmark::State& state)
{
    bool graph = state.range(0) != 0;
    auto const& path = graph ? bench::history_repo_with_commit_graph() : bench::history_repo().path;
    run_log_pair(state, path, with(log_format, { "--date-order", "-n", "1000" }),
        [&] { return page_through(path, HistoryMode::FullReachable, 1); }, "ratio = first page / git log --date-order -n 1000");
}
BENCHMARK(BM_FirstPageDateOrder)->ArgName("commit_graph")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Pages in date order next to git's plain order (which reads only the
// commits it prints) and next to git's date order (which, like ours, must
// count every commit's children first when there is no commit-graph).
void BM_TenPages(benchmark::State& state)
{
    bool all = state.range(0) != 0;
    bool git_date_order = state.range(1) != 0;
    bool graph = state.range(2) != 0;
    auto const& path = graph ? bench::history_repo_with_commit_graph() : bench::history_repo().path;
    auto mode = all ? HistoryMode::AllBranches : HistoryMode::FullReachable;
    auto git_args = with(log_format, { "-n", "10000" });
    if (all)
        git_args.push_back("--all");
    if (git_date_order)
        git_args.push_back("--date-order");
    run_log_pair(state, path, git_args, [&] { return page_through(path, mode, 10); },
        git_date_order ? "ratio = 10 pages / git log --date-order -n 10000" : "ratio = 10 pages / git log -n 10000");
}
BENCHMARK(BM_TenPages)
    ->ArgNames({ "all_branches", "git_date_order", "commit_graph" })
    ->ArgsProduct({ { 0, 1 }, { 0, 1 }, { 0, 1 } })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_WholeHistoryAllBranches(benchmark::State& state)
{
    auto const& path = bench::history_repo().path;
    run_log_pair(state, path, with(log_format, { "--all" }), [&] { return page_through(path, HistoryMode::AllBranches, SIZE_MAX); },
        "ratio = every page / git log --all");
}
BENCHMARK(BM_WholeHistoryAllBranches)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WholeHistoryPeakMemory(benchmark::State& state)
{
    auto const& path = bench::history_repo().path;
    double ours = 0, git = 0;
    for (auto _ : state) {
        ours = bench::peak_memory_mib({ "/proc/self/exe" }, "QUILLMERE_BENCH_PAGE_ALL=" + path.string());
        git = bench::peak_memory_mib(with({ "git", "-C", path.string() }, with(log_format, { "--all" })));
        if (ours < 0 || git < 0) {
            state.SkipWithError("a child failed");
            break;
        }
    }
    state.counters["ours_mib"] = ours;
    state.counters["git_mib"] = git;
    state.counters["ratio"] = ours / git;
    state.SetLabel("ratio = peak memory of every page / git log --all");
}
BENCHMARK(BM_WholeHistoryPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}
