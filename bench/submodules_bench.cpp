// Listing the submodules of a superproject with 200 checked-out submodules,
// next to `git submodule status` on the same repository in the same run.

#include "foundation/domain/status.h"
#include "git-backend/backend_git.h"
#include "test-support/process.h"
#include "test-support/test_repo.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

namespace {

constexpr int submodule_count = 200;

// One library cloned (sharing its objects) into every submodule folder; the
// gitlinks enter the index in one update-index run.
struct ManySubmodules {
    test_support::TestRepo library = test_support::TestRepo::init();
    test_support::TestRepo super = test_support::TestRepo::init();
    std::shared_ptr<foundation::GitRepository> repo;

    ManySubmodules()
    {
        library.commit_file("lib.txt", "lib\n", "library");
        std::string head = library.head();
        super.commit_file("top.txt", "top\n", "top");
        std::string gitmodules;
        std::string index_info;
        for (int i = 0; i < submodule_count; ++i) {
            std::string path = fmt::format("mods/m{:03}", i);
            test_support::run_process({ "git", "clone", "-q", "--shared", library.path().string(), (super.path() / path).string() });
            gitmodules += fmt::format("[submodule \"{0}\"]\n\tpath = {0}\n\turl = {1}\n", path, library.path().string());
            index_info += fmt::format("160000 {}\t{}\n", head, path);
        }
        super.write(".gitmodules", gitmodules);
        super.git({ "update-index", "--add", "--index-info" }, index_info);
        super.git({ "add", ".gitmodules" });
        super.git({ "commit", "-q", "-m", "submodules" });
        repo = MUST(git_backend::BackendGit().open(super.path()));
    }
};

ManySubmodules& many()
{
    static ManySubmodules repo;
    return repo;
}

void BM_ListSubmodules200(benchmark::State& state)
{
    auto& repo = *many().repo;
    for (auto _ : state) {
        auto rows = MUST(repo.list_submodules());
        if (rows.size() != submodule_count)
            state.SkipWithError("unexpected row count");
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_ListSubmodules200)->Unit(benchmark::kMillisecond);

void BM_GitSubmoduleStatus200(benchmark::State& state)
{
    auto path = many().super.path();
    for (auto _ : state) {
        auto result = test_support::run_process({ "git", "submodule", "status" }, { .cwd = path, .env = {}, .input = {} });
        if (!result.ok())
            state.SkipWithError("git submodule status failed");
        benchmark::DoNotOptimize(result.out);
    }
}
BENCHMARK(BM_GitSubmoduleStatus200)->Unit(benchmark::kMillisecond);

}
