#include "git-backend/repo/status/gitlinks.h"

#include "git-backend/util/run_wrappers.h"

namespace git_backend::repo::status::gitlinks {

foundation::Result<void> supplement(std::filesystem::path const& workdir, Lane& staged, Lane& unstaged)
{
    auto command = util::git_workdir_cmd_for(workdir);
    command.arg_list({ "--no-optional-locks", "status", "--porcelain=v2", "-z", "--ignore-submodules=none" });
    auto output = util::run_git_raw_output(std::move(command), "git status --porcelain=v2");
    if (!output) {
        // git's own failures (a time-out too) only leave the pointers out.
        if (output.error().git_failure())
            return {};
        return std::unexpected(output.error());
    }
    if (output->status != 0)
        return {};
    add_porcelain_records(output->stdout_bytes, staged, unstaged);
    return {};
}

}
