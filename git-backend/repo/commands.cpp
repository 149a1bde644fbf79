#include "git-backend/repo/commands.h"

#include "foundation/process/child_process.h"
#include "foundation/process/output_text.h"
#include "foundation/util/text_utils.h"
#include "git-backend/repo/backend_repo.h"
#include "git-backend/repo/git_command.h"
#include "git-backend/repo/head.h"
#include "git-backend/util/run_wrappers.h"

namespace git_backend::repo::commands {

using namespace foundation;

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

Result<void> for_each_reference(git_repository* repo, char const* glob, std::string_view what, foundation::CancellationToken const& token,
    std::function<Result<void>(git_reference*)> const& visit)
{
    // The iterator reads packed-refs afresh when the file changed, so no refresh is needed here.
    git_reference_iterator* raw = nullptr;
    if (git_reference_iterator_glob_new(&raw, repo, glob) != 0)
        return std::unexpected(libgit::error(std::string(what) + ": "));
    libgit::ReferenceIterator iterator(raw);
    git_reference* reference = nullptr;
    int rc = 0;
    while ((rc = git_reference_next(&reference, raw)) == 0) {
        libgit::Reference owned(reference);
        if (token.is_cancelled())
            return std::unexpected(Error::cancelled());
        TRY(visit(reference));
    }
    if (rc != GIT_ITEROVER)
        return std::unexpected(libgit::error("reference iteration: "));
    if (token.is_cancelled())
        return std::unexpected(Error::cancelled());
    return {};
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
