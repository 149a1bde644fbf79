// A tracked git command through the store's effect scheduler: a hunk staged
// by its command job (queued on the primary pool, run as a tracked operation
// with live output, answered with its finished message), against the same
// `git apply --cached` run directly, in the same iteration.

#include "bench/paired_timing.h"
#include "bench/scheduler_side.h"
#include "test-support/test_repo.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <shared_mutex>

namespace {

using namespace state;
using namespace state::store;
using Clock = std::chrono::steady_clock;

// The scheduler's side with one open repository, and a command run until its operation finished.
struct SchedulerSide : bench::SchedulerSide {
    explicit SchedulerSide(std::filesystem::path const& repo)
    {
        {
            std::unique_lock guard(state->lock);
            state->state.make_unique().repos.push_back(RepoState::new_opening(id, repo));
        }
        handles.emplace(id, *backend->open(repo));
    }

    // Schedules the effect and reads the worker's channel until its operation finished; false when it failed.
    bool run(Effect effect)
    {
        schedule(std::move(effect));
        for (;;) {
            std::optional<StoreWorkerCommand> command;
            if (receiver->recv_timeout(std::chrono::seconds(60), command) != RecvStatus::Received || !command || command->is_stop())
                return false;
            if (auto const* finished = command->message->internal() ? command->message->internal()->get_if<internal::GitOperationFinished>() : nullptr)
                return finished->outer_outcome == GitOperationOuterOutcome::Succeeded;
        }
    }

    RepoId id { 1 };
};

// A 2,000-line file with a change near its top and one near its end; the hunk is the first of them.
std::string first_hunk_of_a_two_hunk_change(test_support::TestRepo& repo)
{
    std::string lines;
    for (int i = 1; i <= 2000; ++i)
        lines += fmt::format("line {}\n", i);
    repo.commit_file("file.txt", lines, "first");
    std::string changed = lines;
    changed.replace(changed.find("line 2\n"), 7, "line two\n");
    changed.replace(changed.find("line 1999\n"), 10, "line 1999 changed\n");
    repo.write("file.txt", changed);
    std::string diff = repo.git({ "diff", "--", "file.txt" });
    size_t second = diff.find("\n@@", diff.find("\n@@") + 1);
    return diff.substr(0, second + 1);
}

void BM_StageHunkThroughTheCommandJob(benchmark::State& state)
{
    test_support::TestRepo repo = test_support::TestRepo::init();
    std::string hunk = first_hunk_of_a_two_hunk_change(repo);
    SchedulerSide side(repo.path());
    Clock::duration ours {};
    Clock::duration reference {};
    for (auto _ : state) {
        auto start = Clock::now();
        bool staged = side.run(Effect(effect::StageHunk { side.id, hunk }));
        ours += Clock::now() - start;
        state.PauseTiming();
        repo.git({ "reset", "-q" });
        state.ResumeTiming();

        start = Clock::now();
        auto applied = repo.try_git({ "apply", "--cached", "-" }, hunk);
        reference += Clock::now() - start;
        state.PauseTiming();
        repo.git({ "reset", "-q" });
        state.ResumeTiming();
        if (!staged || !applied.ok()) {
            state.SkipWithError("staging the hunk failed");
            return;
        }
    }
    bench::report_paired<std::milli>(state, "git_ms", reference, "job_ms", ours, "hunk of a 2,000-line file");
}
BENCHMARK(BM_StageHunkThroughTheCommandJob)->UseRealTime()->Unit(benchmark::kMillisecond);

}
