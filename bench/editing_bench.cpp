// Commit details of a very wide commit and the replay order of a long
// history, next to git's own commands on the same generated repositories.

#include "foundation/domain/commit.h"
#include "foundation/domain/repo_spec.h"
#include "git-backend/backend_git.h"
#include "test-support/process.h"
#include "test-support/repo_generator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <sstream>

namespace {

struct Generated {
    test_support::GeneratedRepo generated;
    std::shared_ptr<foundation::GitRepository> repo;

    explicit Generated(test_support::RepoGeneratorSpec const& spec)
        : generated(test_support::generate_repository(spec))
    {
        repo = MUST(git_backend::BackendGit().open(generated.path));
    }

    void git(std::vector<std::string> const& args) const
    {
        auto result = test_support::run_process(args, { .cwd = generated.path, .env = {}, .input = {} });
        benchmark::DoNotOptimize(result.out);
    }
};

// Two commits; the second changes every one of its 5,000 files.
Generated& wide_commit()
{
    static Generated repo({ .commits = 2, .files = 5000, .files_per_commit = 5000, .merge_every = 0, .lines_per_file = 8, .seed = 3,
        .checkout = false, .bare = false });
    return repo;
}

// A linear history of 100,000 commits.
Generated& long_history()
{
    static Generated repo({ .commits = 100000, .files = 200, .files_per_commit = 1, .merge_every = 0, .lines_per_file = 4, .seed = 4,
        .checkout = false, .bare = false });
    return repo;
}

void BM_CommitDetailsWide(benchmark::State& state)
{
    auto& repo = wide_commit();
    foundation::CommitId head(repo.generated.head);
    for (auto _ : state) {
        auto details = MUST(repo.repo->commit_details(head));
        benchmark::DoNotOptimize(details);
    }
}
BENCHMARK(BM_CommitDetailsWide)->Unit(benchmark::kMillisecond);

void BM_GitShowStatWide(benchmark::State& state)
{
    auto& repo = wide_commit();
    for (auto _ : state)
        repo.git({ "git", "show", "--stat", "--format=%H", "HEAD" });
}
BENCHMARK(BM_GitShowStatWide)->Unit(benchmark::kMillisecond);

void BM_ReplayOrder100k(benchmark::State& state)
{
    auto& repo = long_history();
    auto listed = test_support::run_process({ "git", "rev-list", "HEAD" }, { .cwd = repo.generated.path, .env = {}, .input = {} }).out;
    std::vector<foundation::CommitId> ids;
    std::istringstream lines(listed);
    std::string line;
    while (std::getline(lines, line))
        ids.emplace_back(line);
    std::shuffle(ids.begin(), ids.end(), std::mt19937(7));
    for (auto _ : state) {
        auto ordered = MUST(repo.repo->topologically_order_commits(ids));
        benchmark::DoNotOptimize(ordered);
    }
    state.counters["commits"] = static_cast<double>(ids.size());
}
BENCHMARK(BM_ReplayOrder100k)->Unit(benchmark::kMillisecond);

void BM_GitRevListTopoOrder100k(benchmark::State& state)
{
    auto& repo = long_history();
    for (auto _ : state)
        repo.git({ "git", "rev-list", "--topo-order", "HEAD" });
}
BENCHMARK(BM_GitRevListTopoOrder100k)->Unit(benchmark::kMillisecond);

}
