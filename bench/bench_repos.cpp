#include "bench/bench_repos.h"

#include "test-support/process.h"

#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>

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
