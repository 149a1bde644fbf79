#include "git-backend/repo/backend_repo.h"
#include "git-backend/repo/backend_repo_internal.h"

#include "foundation/process/output_text.h"
#include "foundation/util/text_utils.h"
#include "git-backend/repo/git_command.h"
#include "git-backend/util/run_wrappers.h"

namespace git_backend::repo {

using namespace foundation;

namespace {

constexpr std::string_view force_options = "--force-with-lease --force-if-includes";

Result<CommandOutput> run_push(foundation::process::ProcessCommand command, std::string const& label, bool with_output)
{
    if (with_output)
        return util::run_git_with_output(std::move(command), label);
    TRY(util::run_git_simple(std::move(command), label));
    return CommandOutput { label, {}, {}, 0 };
}

}

Result<std::optional<std::string>> checked_out_branch(BackendRepo& repo)
{
    std::string name = TRY(repo.current_branch());
    name = std::string(foundation::text_utils::trim_blanks_and_line_ends(name));
    if (name.empty() || name == "HEAD")
        return std::optional<std::string> {};
    return std::optional<std::string>(std::move(name));
}

Result<std::optional<Upstream>> upstream_of(BackendRepo& repo, std::string_view branch)
{
    TRY(check_argument(branch, "branch name"));
    RepoView fresh = TRY(repo.reopen_repo());
    std::string full = "refs/heads/" + std::string(branch);
    git_reference* raw = nullptr;
    int rc = git_reference_lookup(&raw, fresh, full.c_str());
    if (rc == GIT_ENOTFOUND)
        return std::optional<Upstream> {};
    if (rc != 0)
        return std::unexpected(libgit::error("try_find_reference: "));
    git_reference_free(raw);
    libgit::Buf tracking;
    if (git_branch_upstream_name(&tracking.buf, fresh, full.c_str()) != 0) {
        git_error_clear();
        return std::optional<Upstream> {};
    }
    std::string_view name = tracking.view();
    if (name.starts_with("refs/remotes/"))
        name.remove_prefix(13);
    else if (name.starts_with("refs/heads/"))
        name.remove_prefix(11);
    std::string text = foundation::process::output_text::bytes_to_text_lossy(name);
    if (text.ends_with("/HEAD"))
        return std::optional<Upstream> {};
    size_t slash = text.find('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 == text.size())
        return std::optional<Upstream> {};
    return std::optional<Upstream>(Upstream { text.substr(0, slash), text.substr(slash + 1) });
}

Result<CommandOutput> push_head(BackendRepo& repo, std::string_view remote, std::string_view branch, std::string_view extra, bool with_output)
{
    TRY(check_argument(remote, "remote name"));
    TRY(check_argument(branch, "branch name"));
    std::string refspec = "HEAD:refs/heads/" + std::string(branch);
    auto command = git_workdir_cmd(repo.workdir(), repo.commit_graph_disabled());
    command.arg("push");
    std::string label = "git push ";
    if (!extra.empty()) {
        size_t start = 0;
        while (start <= extra.size()) {
            size_t space = extra.find(' ', start);
            if (space == std::string_view::npos)
                space = extra.size();
            command.arg(extra.substr(start, space - start));
            start = space + 1;
        }
        label += std::string(extra) + " ";
    }
    command.arg("--");
    command.arg(remote);
    command.arg(refspec);
    label += std::string(remote) + " " + refspec;
    return run_push(std::move(command), label, with_output);
}

Result<CommandOutput> BackendRepo::push_force_impl(bool with_output)
{
    if (auto branch = TRY(checked_out_branch(*this))) {
        if (auto upstream = TRY(upstream_of(*this, *branch)))
            return push_head(*this, upstream->remote, upstream->branch, force_options, with_output);
    }
    auto command = git_workdir_cmd(workdir(), commit_graph_disabled());
    command.arg_list({ "push", "--force-with-lease", "--force-if-includes" });
    return run_push(std::move(command), "git push --force-with-lease --force-if-includes", with_output);
}

Result<void> BackendRepo::push_force()
{
    TRY(push_force_impl(false));
    return {};
}

Result<CommandOutput> BackendRepo::push_force_with_output()
{
    return push_force_impl(true);
}

}
