// The parsed diff of one path between two revisions next to `git diff` of
// the same path and revisions in the same run, for files of 10,000 and
// 16,000 lines with about one line in ten changed.

#include "bench/paired_timing.h"
#include "foundation/domain/diff.h"
#include "git-backend/backend_git.h"
#include "test-support/test_repo.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

using Clock = std::chrono::steady_clock;

struct TwoRevisions {
    test_support::TestRepo repo = test_support::TestRepo::init();
    std::string from;
    std::string to;
    std::shared_ptr<foundation::GitRepository> backend;

    TwoRevisions()
    {
        std::mt19937 rng(21);
        for (int lines : { 10000, 16000 }) {
            std::string text;
            for (int i = 0; i < lines; ++i)
                text += "    value_" + std::to_string(rng() % 5000) + " = compute(" + std::to_string(i) + ");\n";
            repo.write("file" + std::to_string(lines) + ".txt", text);
        }
        from = repo.commit("first");
        for (int lines : { 10000, 16000 }) {
            std::string text;
            for (int i = 0; i < lines; ++i) {
                auto line = "    value_" + std::to_string(rng() % 5000) + " = compute(" + std::to_string(i) + ");\n";
                text += rng() % 10 == 0 ? "    changed(" + std::to_string(i) + ");\n" : line;
            }
            repo.write("file" + std::to_string(lines) + ".txt", text);
        }
        to = repo.commit("second");
        backend = MUST(git_backend::BackendGit().open(repo.path()));
    }
};

TwoRevisions& two_revisions()
{
    static TwoRevisions revisions;
    return revisions;
}

void BM_RangeDiffOfOnePath(benchmark::State& state)
{
    auto& revisions = two_revisions();
    std::string path = "file" + std::to_string(state.range(0)) + ".txt";
    foundation::DiffTarget target { foundation::DiffTarget::CommitRange {
        foundation::CommitId(revisions.from), foundation::CommitId(revisions.to), path } };
    std::vector<std::string> const git = { "git", "diff", revisions.from, revisions.to, "--", path };
    Clock::duration ours {}, reference {};
    for (auto _ : state) {
        auto t0 = Clock::now();
        auto diff = MUST(revisions.backend->diff_parsed(target));
        auto t1 = Clock::now();
        auto result = test_support::run_process(git, { .cwd = revisions.repo.path(), .env = {}, .input = {} });
        auto t2 = Clock::now();
        if (!result.ok() || diff.lines.empty()) {
            state.SkipWithError("a diff failed");
            break;
        }
        ours += t1 - t0;
        reference += t2 - t1;
    }
    bench::report_paired<std::milli>(state, "git_ms", reference, "ours_ms", ours, "ratio = parsed diff / git diff A B -- path");
}
BENCHMARK(BM_RangeDiffOfOnePath)->ArgName("lines")->Arg(10000)->Arg(16000)->Unit(benchmark::kMillisecond)->UseRealTime();

}
