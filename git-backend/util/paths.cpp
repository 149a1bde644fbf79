#include "git-backend/util/paths.h"

#include "git-backend/util/run_wrappers.h"

namespace git_backend::util {

using foundation::Result;

std::vector<std::vector<std::filesystem::path>> path_batches(std::vector<std::filesystem::path> const& paths)
{
    std::vector<std::vector<std::filesystem::path>> batches;
    size_t cost = 0;
    for (auto const& path : paths) {
        size_t path_cost = path.native().size() + 1;
        if (!batches.empty() && !batches.back().empty()
            && (batches.back().size() >= max_paths_per_command || cost + path_cost > max_path_bytes_per_command)) {
            batches.emplace_back();
            cost = 0;
        }
        if (batches.empty())
            batches.emplace_back();
        batches.back().push_back(path);
        cost += path_cost;
    }
    return batches;
}

Result<void> run_git_simple_with_paths(std::filesystem::path const& workdir, std::string_view label,
    std::vector<std::string> const& args, std::vector<std::filesystem::path> const& paths)
{
    auto command_with_args = [&] {
        auto command = git_workdir_cmd_for(workdir);
        command.set_env("GIT_LITERAL_PATHSPECS", "1");
        for (auto const& arg : args)
            command.arg(arg);
        return command;
    };
    if (paths.empty())
        return run_git_simple(command_with_args(), label);
    for (auto const& batch : path_batches(paths)) {
        auto command = command_with_args();
        command.arg("--");
        for (auto const& path : batch)
            command.arg(path.native());
        TRY(run_git_simple(std::move(command), label));
    }
    return {};
}

Result<std::filesystem::path> path_buf_from_git_bytes(std::string_view bytes)
{
    return std::filesystem::path(std::string(bytes));
}

}
