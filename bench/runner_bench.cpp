// The git command runner's overhead on a trivial command (`git rev-parse
// HEAD`) next to starting the same git directly with posix_spawn. Each
// iteration runs both, one after the other, so the ratio compares the two in
// the same conditions; the counters report each side's mean and the ratio.

#include "bench/paired_timing.h"
#include "foundation/git_operation/git_operation.h"
#include "git-backend/util/run_wrappers.h"
#include "test-support/repo_generator.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The cost of `git rev-parse HEAD` does not depend on the history's size, so
// a small generated repository serves.
test_support::GeneratedRepo const& small_repository()
{
    static test_support::GeneratedRepo const repo
        = test_support::generate_repository({ .commits = 1000, .files = 500, .merge_every = 50 });
    return repo;
}

// What a caller without the runner would do: posix_spawn git with two pipes,
// read both to their end, reap the child.
std::string spawn_directly(std::vector<std::string> const& argv)
{
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC))
        throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    std::vector<char*> args;
    for (auto const& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    if (rc != 0)
        throw std::runtime_error("spawn");
    std::string stdout_bytes;
    int fds[2] = { out[0], err[0] };
    char buffer[8192];
    while (fds[0] >= 0 || fds[1] >= 0) {
        pollfd polls[2];
        int which[2];
        nfds_t count = 0;
        for (int i = 0; i < 2; ++i)
            if (fds[i] >= 0) {
                polls[count] = { fds[i], POLLIN, 0 };
                which[count++] = i;
            }
        ::poll(polls, count, -1);
        for (nfds_t p = 0; p < count; ++p) {
            if (!polls[p].revents)
                continue;
            ssize_t n = ::read(fds[which[p]], buffer, sizeof buffer);
            if (n > 0 && which[p] == 0)
                stdout_bytes.append(buffer, static_cast<size_t>(n));
            if (n <= 0) {
                ::close(fds[which[p]]);
                fds[which[p]] = -1;
            }
        }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return stdout_bytes;
}

void report(benchmark::State& state, Clock::duration direct, Clock::duration runner)
{
    bench::report_paired<std::micro>(state, "direct_us", direct, "runner_us", runner, "ratio = runner / posix_spawn");
}

void run_pair(benchmark::State& state, bool tracked)
{
    auto const& repo = small_repository();
    std::vector<std::string> const argv { "git", "-C", repo.path.string(), "rev-parse", "HEAD" };
    std::optional<foundation::git_operation::GitOperationContext> context;
    if (tracked)
        context = foundation::git_operation::GitOperationContext::create("bench", [](auto, auto const&) { });
    Clock::duration direct {}, runner {};
    for (auto _ : state) {
        auto t0 = Clock::now();
        auto direct_out = spawn_directly(argv);
        auto t1 = Clock::now();
        std::optional<foundation::git_operation::GitOperationScope> scope;
        if (context)
            scope.emplace(foundation::git_operation::attach(*context));
        auto command = git_backend::util::git_workdir_cmd_for(repo.path);
        command.arg_list({ "rev-parse", "HEAD" });
        auto runner_out = git_backend::util::run_git_capture(std::move(command), "git rev-parse HEAD");
        auto t2 = Clock::now();
        if (!runner_out || *runner_out != direct_out || direct_out != repo.head + "\n") {
            state.SkipWithError("runner and direct spawn disagree");
            break;
        }
        direct += t1 - t0;
        runner += t2 - t1;
    }
    report(state, direct, runner);
}

void BM_RunnerRevParseVsPosixSpawn(benchmark::State& state)
{
    run_pair(state, false);
}
BENCHMARK(BM_RunnerRevParseVsPosixSpawn)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same under a tracked operation: live output aggregation and the trace2 capture on top.
void BM_TrackedRunnerRevParseVsPosixSpawn(benchmark::State& state)
{
    run_pair(state, true);
}
BENCHMARK(BM_TrackedRunnerRevParseVsPosixSpawn)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}

namespace {

// The generator itself: 100k commits with a merge every 50 over a 20k-file
// tree, then the work tree checked out. Reported as commits per second.
void BM_GenerateLargeRepository(benchmark::State& state)
{
    test_support::RepoGeneratorSpec const spec {
        .commits = 100'000,
        .files = 20'000,
        .files_per_commit = 1,
        .merge_every = 50,
        .lines_per_file = 4,
    };
    for (auto _ : state) {
        auto repo = test_support::generate_repository(spec);
        benchmark::DoNotOptimize(repo.head);
    }
    state.counters["commits_per_s"] = benchmark::Counter(static_cast<double>(spec.commits) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GenerateLargeRepository)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}
