// Status of a work tree full of ignored build output next to `git status`, in
// the same run: ignored folders are one entry each, ignored files beside
// tracked ones are skipped without a lookup of their own.

#include "foundation/domain/status.h"
#include "git-backend/backend_git.h"
#include "test-support/process.h"
#include "test-support/repo_generator.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <fstream>
#include <sstream>

namespace {

// 5000 tracked files, an object file ignored beside each, and an ignored build
// folder of 20 000 files.
struct IgnoredOutput {
    test_support::GeneratedRepo generated;
    std::shared_ptr<foundation::GitRepository> repo;

    IgnoredOutput()
        : generated(test_support::generate_repository({ .commits = 20, .files = 5000, .files_per_commit = 2, .merge_every = 0,
            .lines_per_file = 2, .seed = 11, .checkout = true, .bare = false }))
    {
        auto const& root = generated.path;
        std::ofstream(root / ".git/info/exclude") << "*.o\n/build/\n";
        auto listed = test_support::run_process({ "git", "ls-files" }, { .cwd = root, .env = {}, .input = {} }).out;
        std::istringstream names(listed);
        for (std::string name; std::getline(names, name);)
            std::ofstream(root / (name + ".o")) << "o";
        std::filesystem::create_directories(root / "build");
        for (int i = 0; i < 20000; ++i)
            std::ofstream(root / "build" / fmt::format("out{}.bin", i)) << "b";
        repo = MUST(git_backend::BackendGit().open(root));
    }
};

IgnoredOutput& ignored_output()
{
    static IgnoredOutput repo;
    return repo;
}

void BM_WorktreeStatusWithIgnoredOutput(benchmark::State& state)
{
    auto& repo = *ignored_output().repo;
    for (auto _ : state) {
        auto unstaged = MUST(repo.worktree_status());
        benchmark::DoNotOptimize(unstaged);
    }
}
BENCHMARK(BM_WorktreeStatusWithIgnoredOutput)->Unit(benchmark::kMillisecond);

void BM_GitStatusWithIgnoredOutput(benchmark::State& state)
{
    for (auto _ : state) {
        auto result = test_support::run_process({ "git", "status", "--porcelain=v2", "--untracked-files=all" },
            { .cwd = ignored_output().generated.path, .env = {}, .input = {} });
        benchmark::DoNotOptimize(result.out);
    }
}
BENCHMARK(BM_GitStatusWithIgnoredOutput)->Unit(benchmark::kMillisecond);

}
