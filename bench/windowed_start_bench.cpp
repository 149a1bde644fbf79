// The windowed start on the generated 60,000-commit repository: from the
// exec of quillmere to its first painted frame and to the frame after it
// (first interactive), and the resident size then, as the start-up probe
// reports them. One Xvfb server (Mesa software GL) serves every run; the
// build's quillmere executable is found beside this program.

#include "foundation/process/child_process.h"
#include "test-support/repo_generator.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

test_support::GeneratedRepo const& sixty_thousand_commits()
{
    static test_support::GeneratedRepo const repo = test_support::cached_repository("open-60k",
        { .commits = 60000, .files = 20000, .files_per_commit = 2, .merge_every = 20, .lines_per_file = 8, .seed = 5, .checkout = true, .bare = false });
    return repo;
}

fs::path quillmere_exe()
{
    std::error_code ec;
    auto self = fs::read_symlink("/proc/self/exe", ec);
    return self.parent_path().parent_path() / "app" / "quillmere";
}

std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> out;
    for (auto& s : strings)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// One Xvfb for the whole program; it tells its display number through a pipe.
struct Xvfb {
    pid_t pid = -1;
    std::string display;

    Xvfb()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        std::vector<std::string> args { "Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x800x24", "-nolisten", "tcp" };
        auto argv = pointers(args);
        if (posix_spawnp(&pid, "Xvfb", nullptr, nullptr, argv.data(), environ) != 0) {
            pid = -1;
            return;
        }
        close(fds[1]);
        char buffer[32] = {};
        ssize_t n = read(fds[0], buffer, sizeof(buffer) - 1);
        close(fds[0]);
        if (n > 0)
            display = ":" + std::string(buffer, size_t(n)).substr(0, std::string(buffer, size_t(n)).find('\n'));
    }
    ~Xvfb()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

struct StartTimes {
    std::optional<double> first_paint_ms, first_interactive_ms;
    std::optional<double> rss_kib;
};

std::optional<StartTimes> start_once(std::string const& display, fs::path const& repo, fs::path const& app_dir)
{
    namespace process = foundation::process;
    process::ProcessCommand command(quillmere_exe().string());
    command.arg(repo.string());
    for (auto const& [name, value] : std::map<std::string, std::string> { { "DISPLAY", display }, { "WAYLAND_DISPLAY", "" },
             { "LIBGL_ALWAYS_SOFTWARE", "1" }, { "SENTRY_DSN", "" }, { "QUILLMERE_APP_DIR", app_dir.string() },
             { "QUILLMERE_DISABLE_SESSION_PERSIST", "1" }, { "QUILLMERE_DISABLE_PROFILES_PERSIST", "1" },
             { "QUILLMERE_PERF_STARTUP_PROBE", "1" }, { "QUILLMERE_PERF_STARTUP_AUTO_EXIT", "1" } })
        command.env_changes[name] = value;
    auto start = Clock::now();
    auto child = process::spawn_or_errno(command, { process::Stdio::Null, process::Stdio::Null, process::Stdio::Pipe });
    if (!child)
        return std::nullopt;
    auto events = child->take_stderr();
    StartTimes times;
    std::string pending;
    char buffer[4096];
    std::string const prefix = "QUILLMERE_PERF_STARTUP_EVENT ";
    for (ssize_t n; (n = read(events.get(), buffer, sizeof(buffer))) > 0;) {
        double at = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        pending.append(buffer, size_t(n));
        for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            std::string line = pending.substr(0, end);
            if (!line.starts_with(prefix))
                continue;
            auto event = nlohmann::json::parse(line.substr(prefix.size()), nullptr, false);
            if (!event.is_object())
                continue;
            if (event["name"] == "first_paint")
                times.first_paint_ms = at;
            if (event["name"] == "first_interactive") {
                times.first_interactive_ms = at;
                if (event["rss_kib"].is_number())
                    times.rss_kib = event["rss_kib"].get<double>();
            }
        }
    }
    events.reset();
    // Reaped only: the events carry everything measured.
    (void)child->wait();
    return times;
}

void BM_WindowedStart60kCommits(benchmark::State& state)
{
    static Xvfb xvfb;
    if (xvfb.display.empty() || !fs::exists(quillmere_exe())) {
        state.SkipWithError("needs Xvfb and the built quillmere executable");
        return;
    }
    auto const& repo = sixty_thousand_commits();
    auto app_dir = fs::temp_directory_path() / ("quillmere-bench-start-" + std::to_string(getpid()));
    double paint = 0, interactive = 0, rss = 0;
    int runs = 0;
    for (auto _ : state) {
        auto times = start_once(xvfb.display, repo.path, app_dir);
        if (!times || !times->first_paint_ms || !times->first_interactive_ms) {
            state.SkipWithError("the start-up probe reported no first paint");
            break;
        }
        state.SetIterationTime(*times->first_interactive_ms / 1000.0);
        paint += *times->first_paint_ms;
        interactive += *times->first_interactive_ms;
        rss += times->rss_kib.value_or(0);
        ++runs;
    }
    std::error_code ec;
    fs::remove_all(app_dir, ec);
    if (runs > 0) {
        state.counters["first_paint_ms"] = paint / runs;
        state.counters["first_interactive_ms"] = interactive / runs;
        state.counters["rss_kib_at_interactive"] = rss / runs;
    }
}
BENCHMARK(BM_WindowedStart60kCommits)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}
