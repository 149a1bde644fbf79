// The newest reflog entries of a long HEAD log next to `git reflog -n`, in the
// same run: a limited read costs what the limit asks, not the log's length.

#include "foundation/domain/commit.h"
#include "git-backend/backend_git.h"
#include "test-support/process.h"
#include "test-support/repo_generator.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <fstream>

namespace {

// A small history whose HEAD log has 300 000 lines, as years of checkouts leave it.
struct LongReflog {
    test_support::GeneratedRepo generated;
    std::shared_ptr<foundation::GitRepository> repo;

    LongReflog()
        : generated(test_support::generate_repository({ .commits = 50, .files = 50, .files_per_commit = 2, .merge_every = 0,
            .lines_per_file = 2, .seed = 3, .checkout = true, .bare = false }))
    {
        auto head = test_support::run_process({ "git", "rev-parse", "HEAD" }, { .cwd = generated.path, .env = {}, .input = {} }).out;
        head.resize(40);
        std::ofstream log(generated.path / ".git/logs/HEAD", std::ios::binary | std::ios::trunc);
        for (int i = 0; i < 300000; ++i)
            log << fmt::format("{} {} A U Thor <author@example.com> {} +0000\tcheckout: moving from main to topic-{}\n", head,
                head, 1600000000 + i, i);
        repo = MUST(git_backend::BackendGit().open(generated.path));
    }
};

LongReflog& long_reflog()
{
    static LongReflog reflog;
    return reflog;
}

void BM_ReflogHeadNewest100(benchmark::State& state)
{
    auto& repo = *long_reflog().repo;
    for (auto _ : state) {
        auto entries = MUST(repo.reflog_head(100));
        benchmark::DoNotOptimize(entries);
    }
}
BENCHMARK(BM_ReflogHeadNewest100)->Unit(benchmark::kMillisecond);

void BM_GitReflogNewest100(benchmark::State& state)
{
    for (auto _ : state) {
        auto result = test_support::run_process({ "git", "reflog", "-n", "100" }, { .cwd = long_reflog().generated.path, .env = {}, .input = {} });
        benchmark::DoNotOptimize(result.out);
    }
}
BENCHMARK(BM_GitReflogNewest100)->Unit(benchmark::kMillisecond);

}
