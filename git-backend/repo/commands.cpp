#include "git-backend/repo/commands.h"

#include "foundation/process/child_process.h"
#include "foundation/process/output_text.h"
#include "foundation/util/text_utils.h"
#include "git-backend/repo/backend_repo.h"
#include "git-backend/repo/git_command.h"
#include "git-backend/repo/head.h"
#include "git-backend/util/run_wrappers.h"

namespace git_backend::repo::commands {

using foundation::Error;
using foundation::Result;
using foundation::process::output_text::bytes_to_text_preserving_utf8;

ProcessCommand git_cmd(BackendRepo const& repo)
{
    return git_workdir_cmd(repo.workdir(), repo.commit_graph_disabled());
}

ProcessCommand plain_git_cmd(BackendRepo const& repo)
{
    auto command = git_cmd(repo);
    command.arg_list({ "-c", "color.ui=false", "--no-pager" });
    return command;
}

foundation::CommandOutput command_output(std::string_view label, util::RawOutput const& raw)
{
    return foundation::CommandOutput {
        .command = std::string(label),
        .stdout_text = bytes_to_text_preserving_utf8(raw.stdout_bytes),
        .stderr_text = bytes_to_text_preserving_utf8(raw.stderr_bytes),
        .exit_code = foundation::process::exit_code_of(raw.status),
    };
}

Error failure(std::string_view label, util::RawOutput const& raw)
{
    return Error::git(util::git_command_failed_error(label, raw));
}

foundation::CommandOutput blank_output(std::string_view label)
{
    return foundation::CommandOutput { .command = std::string(label), .stdout_text = {}, .stderr_text = {}, .exit_code = 0 };
}

Result<foundation::CommandOutput> run(ProcessCommand command, std::string_view label, bool capture)
{
    if (capture)
        return util::run_git_with_output(std::move(command), label);
    TRY(util::run_git_simple(std::move(command), label));
    return blank_output(label);
}

Result<std::optional<foundation::CommitId>> head_for_outcome(BackendRepo const& repo)
{
    RepoView view = TRY(repo.reopen_repo());
    auto head = TRY(history::head_id_or_none(view));
    if (!head)
        return std::optional<foundation::CommitId> {};
    return std::optional<foundation::CommitId>(foundation::CommitId(libgit::oid_hex(*head)));
}

bool same_id(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

std::string short_id(std::string_view id)
{
    return std::string(id.substr(0, 8));
}

}
