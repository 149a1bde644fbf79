#include "bench/bench_repos.h"

#include "test-support/process.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace bench {

test_support::GeneratedRepo const& history_repo()
{
    static test_support::GeneratedRepo const repo = test_support::cached_repository("history",
        { .commits = 85000, .files = 4800, .files_per_commit = 2, .merge_every = 20, .lines_per_file = 8, .seed = 16,
            .clock_skew_every = 500, .tag_every = 85, .submodule = true, .checkout = true, .bare = false });
    return repo;
}

test_support::GeneratedRepo const& wide_tree_repo()
{
    static test_support::GeneratedRepo const repo = test_support::cached_repository("wide",
        { .commits = 50, .files = 100000, .files_per_commit = 2, .merge_every = 0, .lines_per_file = 2, .seed = 9,
            .clock_skew_every = 0, .tag_every = 0, .submodule = true, .checkout = true, .bare = false });
    return repo;
}

std::vector<std::string> tracked_files(std::filesystem::path const& workdir)
{
    auto listed = test_support::run_process({ "git", "ls-files" }, { .cwd = workdir, .env = {}, .input = {} }).out;
    std::vector<std::string> files;
    std::istringstream names(listed);
    for (std::string name; std::getline(names, name);) {
        if (name.starts_with("src/"))
            files.push_back(name);
    }
    return files;
}

void set_mtimes(std::filesystem::path const& workdir, std::vector<std::string> const& files, size_t count, int64_t seconds)
{
    struct timespec times[2] = { { seconds, 0 }, { seconds, 0 } };
    for (size_t i = 0; i < count && i < files.size(); ++i)
        utimensat(AT_FDCWD, (workdir / files[i]).c_str(), times, 0);
}

bool run_git(std::filesystem::path const& workdir, std::vector<std::string> args)
{
    args.insert(args.begin(), "git");
    return test_support::run_process(args, { .cwd = workdir, .env = {}, .input = {} }).ok();
}

}

namespace bench {

std::filesystem::path const& history_repo_with_commit_graph()
{
    static std::filesystem::path const path = [] {
        auto const& source = history_repo().path;
        std::filesystem::path copy = source.string() + "-commit-graph";
        if (!std::filesystem::exists(copy / "objects" / "info" / "commit-graph")) {
            std::filesystem::remove_all(copy);
            test_support::run_process({ "git", "clone", "-q", "--bare", "--local", source.string(), copy.string() });
            run_git(copy, { "-c", "commitGraph.generationVersion=2", "commit-graph", "write", "--reachable" });
        }
        return copy;
    }();
    return path;
}

namespace {

// A process inherits its parent's peak memory through exec (vfork and fork
// alike), so the measured program is started by a small launcher: this
// executable, started again, forks it from its own small image before
// main and prints what wait4 reports for it.
[[maybe_unused]] int const launcher = [] {
    if (!std::getenv("QUILLMERE_BENCH_LAUNCH"))
        return 0;
    unsetenv("QUILLMERE_BENCH_LAUNCH");
    std::ifstream args_file(std::getenv("QUILLMERE_BENCH_ARGS"));
    std::vector<std::string> argv;
    for (std::string arg; std::getline(args_file, arg);)
        argv.push_back(arg);
    char const* child_env = std::getenv("QUILLMERE_BENCH_CHILD_ENV");
    std::string child_setting = child_env ? child_env : "";
    unsetenv("QUILLMERE_BENCH_CHILD_ENV");
    pid_t pid = fork();
    if (pid == 0) {
        if (auto equals = child_setting.find('='); equals != std::string::npos)
            setenv(child_setting.substr(0, equals).c_str(), child_setting.substr(equals + 1).c_str(), 1);
        std::vector<char*> args;
        for (auto& arg : argv)
            args.push_back(arg.data());
        args.push_back(nullptr);
        int null = ::open("/dev/null", O_WRONLY);
        dup2(null, 1);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    struct rusage usage { };
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::_Exit(1);
    std::printf("%ld\n", usage.ru_maxrss); // kilobytes on Linux
    std::fflush(stdout);
    std::_Exit(0);
}();

}

double peak_memory_mib(std::vector<std::string> const& argv, std::optional<std::string> const& child_env)
{
    test_support::TempDir dir("quillmere-bench-launch-");
    std::ofstream(dir / "args") << [&] {
        std::string text;
        for (auto const& arg : argv)
            text += arg + "\n";
        return text;
    }();
    std::map<std::string, std::string> env { { "QUILLMERE_BENCH_LAUNCH", "1" }, { "QUILLMERE_BENCH_ARGS", (dir / "args").string() } };
    if (child_env)
        env["QUILLMERE_BENCH_CHILD_ENV"] = *child_env;
    auto result = test_support::run_process({ "/proc/self/exe" }, { .cwd = {}, .env = env, .input = {} });
    if (!result.ok())
        return -1;
    return std::strtod(result.out.c_str(), nullptr) / 1024.0;
}

}
