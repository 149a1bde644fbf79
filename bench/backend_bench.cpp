// The backend's history page and status next to git's own commands on the
// same generated repository, in the same run: compare the ratios.

#include "foundation/domain/commit.h"
#include "foundation/domain/repo_spec.h"
#include "foundation/domain/status.h"
#include "git-backend/backend_git.h"
#include "test-support/process.h"
#include "test-support/temp_dir.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <fstream>
#include <random>

namespace {

constexpr int generated_commits = 60000;
constexpr int generated_files = 20000;

// A large repository written by fast-import: many files, a long history with
// a side branch merged now and then, and a checked-out work tree.
struct LargeRepo {
    test_support::TempDir dir { "quillmere-bench-" };
    std::shared_ptr<foundation::GitRepository> repo;

    LargeRepo()
    {
        test_support::isolate_git_environment();
        auto git = [&](std::vector<std::string> args, std::optional<std::string> input = {}) {
            args.insert(args.begin(), "git");
            auto result = test_support::run_process(args, { .cwd = dir.path(), .env = {}, .input = std::move(input) });
            if (!result.ok())
                throw std::runtime_error(result.err);
            return result.out;
        };
        git({ "init", "-q", "-b", "main" });
        std::mt19937 rng(5);
        std::string stream;
        stream.reserve(64u << 20);
        int64_t time = 1500000000;
        int mark = 0;
        auto commit = [&](std::string const& branch, std::string const& from, std::string const& merge, std::string body) {
            ++mark;
            stream += fmt::format("commit refs/heads/{}\nmark :{}\nauthor Dev {} <dev{}@example.com> {} +0000\ncommitter Dev <dev@example.com> {} +0000\n",
                branch, mark, mark % 13, mark % 13, time, time);
            time += 60;
            std::string message = fmt::format("change {}\n\nbody of change {}\n", mark, mark);
            stream += fmt::format("data {}\n{}", message.size(), message);
            if (!from.empty())
                stream += "from " + from + "\n";
            if (!merge.empty())
                stream += "merge " + merge + "\n";
            stream += body;
            stream += "\n";
        };
        std::string initial;
        for (int f = 0; f < generated_files; ++f) {
            std::string content = fmt::format("file {}\nline two\nline three\n", f);
            initial += fmt::format("M 100644 inline dir{}/sub{}/file{}.txt\ndata {}\n{}", f % 50, f % 7, f, content.size(), content);
        }
        commit("main", "", "", initial);
        int main_tip = mark;
        int side_tip = 0;
        for (int i = 1; i < generated_commits; ++i) {
            int f = static_cast<int>(rng() % generated_files);
            std::string content = fmt::format("file {}\nrevision {}\n", f, i);
            std::string body = fmt::format("M 100644 inline dir{}/sub{}/file{}.txt\ndata {}\n{}", f % 50, f % 7, f, content.size(), content);
            if (i % 40 == 10) {
                commit("side", fmt::format(":{}", main_tip), "", body);
                side_tip = mark;
            } else if (i % 40 == 20 && side_tip) {
                commit("main", fmt::format(":{}", main_tip), fmt::format(":{}", side_tip), body);
                main_tip = mark;
            } else if (i % 40 > 10 && i % 40 < 20 && side_tip) {
                commit("side", fmt::format(":{}", side_tip), "", body);
                side_tip = mark;
            } else {
                commit("main", fmt::format(":{}", main_tip), "", body);
                main_tip = mark;
            }
        }
        git({ "fast-import", "--quiet" }, stream);
        git({ "reset", "-q", "--hard", "main" });
        // Touch a few files so status has something to report.
        for (int f = 0; f < 20; ++f)
            std::ofstream(dir / fmt::format("dir{}/sub{}/file{}.txt", f % 50, f % 7, f), std::ios::app) << "edit\n";
        git({ "status", "--porcelain=v2" });
        repo = MUST(git_backend::BackendGit().open(dir.path()));
    }
};

LargeRepo& large_repo()
{
    static LargeRepo repo;
    return repo;
}

void run_git(std::vector<std::string> const& args)
{
    auto result = test_support::run_process(args, { .cwd = large_repo().dir.path(), .env = {}, .input = {} });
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

void BM_GitStatusPorcelainV2(benchmark::State& state)
{
    for (auto _ : state)
        run_git({ "git", "status", "--porcelain=v2", "--untracked-files=all" });
}
BENCHMARK(BM_GitStatusPorcelainV2)->Unit(benchmark::kMillisecond);

}
