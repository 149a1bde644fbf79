#include "git-backend/repo/git_command.h"

#include "git-backend/util/run_wrappers.h"

namespace git_backend::repo {

foundation::process::ProcessCommand git_workdir_cmd(std::filesystem::path const& workdir, bool commit_graph_disabled)
{
    auto command = util::git_workdir_cmd_for(workdir);
    if (commit_graph_disabled)
        command.arg_list({ "-c", "core.commitGraph=false" });
    return command;
}

foundation::Result<void> check_argument(std::string_view value, std::string_view display_name)
{
    if (value.empty())
        return std::unexpected(foundation::Error::backend("invalid " + std::string(display_name) + ": value is empty"));
    if (value.front() == '-')
        return std::unexpected(foundation::Error::backend("invalid " + std::string(display_name) + ": values starting with '-' are not allowed"));
    return {};
}

bool is_hex_id(std::string_view text)
{
    if (text.empty())
        return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

}
