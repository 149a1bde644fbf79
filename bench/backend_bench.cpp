// The backend's history page and status next to git's own commands on the
// same generated repository, in the same run: compare the ratios.

#include "foundation/domain/commit.h"
#include "foundation/domain/repo_spec.h"
#include "foundation/domain/status.h"
#include "git-backend/backend_git.h"
#include "test-support/process.h"
#include "test-support/repo_generator.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <fstream>
#include <random>
#include <sstream>

namespace {

// A large repository from the shared generator: a long history with merges
// and a checked-out tree of many files, a few of them edited.
struct LargeRepo {
    test_support::GeneratedRepo generated;
    std::shared_ptr<foundation::GitRepository> repo;

    LargeRepo()
        : generated(test_support::generate_repository({ .commits = 60000, .files = 20000, .files_per_commit = 2, .merge_every = 20,
            .lines_per_file = 8, .seed = 5, .checkout = true, .bare = false }))
    {
        auto listed = test_support::run_process({ "git", "ls-files" }, { .cwd = generated.path, .env = {}, .input = {} }).out;
        std::istringstream names(listed);
        std::string name;
        for (int edited = 0; edited < 20 && std::getline(names, name); ++edited)
            std::ofstream(generated.path / name, std::ios::app) << "edit\n";
        repo = MUST(git_backend::BackendGit().open(generated.path));
    }
};

LargeRepo& large_repo()
{
    static LargeRepo repo;
    return repo;
}

void run_git(std::vector<std::string> const& args)
{
    auto result = test_support::run_process(args, { .cwd = large_repo().generated.path, .env = {}, .input = {} });
    benchmark::DoNotOptimize(result.out);
}

void BM_FirstHistoryPage(benchmark::State& state)
{
    auto& repo = *large_repo().repo;
    for (auto _ : state) {
        // A fresh object each time: the page cache would otherwise answer.
        auto fresh = MUST(git_backend::BackendGit().open(repo.spec().workdir));
        auto page = MUST(fresh->log_history_mode_page(static_cast<foundation::HistoryMode>(state.range(0)), 1000, std::nullopt));
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK(BM_FirstHistoryPage)->Arg(0)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_GitLogFirst1000(benchmark::State& state)
{
    std::vector<std::string> args = { "git", "log", "--format=%H %P %an %ct %s", "-n", "1000" };
    if (state.range(0) == 1)
        args.push_back("--first-parent");
    if (state.range(0) == 4)
        args.push_back("--all");
    for (auto _ : state)
        run_git(args);
}
BENCHMARK(BM_GitLogFirst1000)->Arg(0)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_NextHistoryPages(benchmark::State& state)
{
    auto& repo = *large_repo().repo;
    for (auto _ : state) {
        auto fresh = MUST(git_backend::BackendGit().open(repo.spec().workdir));
        size_t pages = 0;
        auto result = MUST(fresh->log_history_mode_page(foundation::HistoryMode::FullReachable, 1000, std::nullopt));
        while (result.next_cursor && ++pages < 10)
            result = MUST(fresh->log_history_mode_page(foundation::HistoryMode::FullReachable, 1000, result.next_cursor));
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_NextHistoryPages)->Unit(benchmark::kMillisecond);

void BM_GitLogFirst10000(benchmark::State& state)
{
    for (auto _ : state)
        run_git({ "git", "log", "--format=%H %P %an %ct %s", "-n", "10000" });
}
BENCHMARK(BM_GitLogFirst10000)->Unit(benchmark::kMillisecond);

void BM_Status(benchmark::State& state)
{
    auto& repo = *large_repo().repo;
    for (auto _ : state) {
        auto status = MUST(repo.status());
        benchmark::DoNotOptimize(status);
    }
}
BENCHMARK(BM_Status)->Unit(benchmark::kMillisecond);

void BM_StatusFreshObject(benchmark::State& state)
{
    auto& repo = *large_repo().repo;
    for (auto _ : state) {
        auto fresh = MUST(git_backend::BackendGit().open(repo.spec().workdir));
        auto status = MUST(fresh->status());
        benchmark::DoNotOptimize(status);
    }
}
BENCHMARK(BM_StatusFreshObject)->Unit(benchmark::kMillisecond);

// The two lanes apart, each from a fresh object: which one a cold status pays for.
void BM_StagedStatusFreshObject(benchmark::State& state)
{
    auto& repo = *large_repo().repo;
    for (auto _ : state) {
        auto fresh = MUST(git_backend::BackendGit().open(repo.spec().workdir));
        auto staged = MUST(fresh->staged_status());
        benchmark::DoNotOptimize(staged);
    }
}
BENCHMARK(BM_StagedStatusFreshObject)->Unit(benchmark::kMillisecond);

void BM_WorktreeStatusFreshObject(benchmark::State& state)
{
    auto& repo = *large_repo().repo;
    for (auto _ : state) {
        auto fresh = MUST(git_backend::BackendGit().open(repo.spec().workdir));
        auto unstaged = MUST(fresh->worktree_status());
        benchmark::DoNotOptimize(unstaged);
    }
}
BENCHMARK(BM_WorktreeStatusFreshObject)->Unit(benchmark::kMillisecond);

// A wide tree with a short history: status cost is the tree's, not the log's.
struct WideTree {
    test_support::GeneratedRepo generated;
    std::shared_ptr<foundation::GitRepository> repo;

    WideTree()
        : generated(test_support::generate_repository({ .commits = 50, .files = 100000, .files_per_commit = 2, .merge_every = 0,
            .lines_per_file = 2, .seed = 9, .checkout = true, .bare = false }))
        , repo(MUST(git_backend::BackendGit().open(generated.path)))
    {
    }
};

WideTree& wide_tree()
{
    static WideTree tree;
    return tree;
}

void BM_StatusWideTree(benchmark::State& state)
{
    auto& repo = *wide_tree().repo;
    for (auto _ : state) {
        auto status = MUST(repo.status());
        benchmark::DoNotOptimize(status);
    }
}
BENCHMARK(BM_StatusWideTree)->Unit(benchmark::kMillisecond);

void BM_GitStatusWideTree(benchmark::State& state)
{
    for (auto _ : state) {
        auto result = test_support::run_process(
            { "git", "status", "--porcelain=v2", "--untracked-files=all" }, { .cwd = wide_tree().generated.path, .env = {}, .input = {} });
        benchmark::DoNotOptimize(result.out);
    }
}
BENCHMARK(BM_GitStatusWideTree)->Unit(benchmark::kMillisecond);

void BM_GitStatusPorcelainV2(benchmark::State& state)
{
    for (auto _ : state)
        run_git({ "git", "status", "--porcelain=v2", "--untracked-files=all" });
}
BENCHMARK(BM_GitStatusPorcelainV2)->Unit(benchmark::kMillisecond);

}
