#include "git-backend/repo/backend_repo.h"
#include "git-backend/repo/backend_repo_internal.h"

#include "foundation/process/child_process.h"
#include "foundation/process/output_text.h"
#include "foundation/util/text_utils.h"
#include "git-backend/repo/git_command.h"
#include "git-backend/util/run_wrappers.h"
#include "git-backend/repo/head.h"
#include "git-backend/repo/remotes.h"

namespace git_backend::repo {

using namespace foundation;

Result<std::string> BackendRepo::current_branch()
{
    Error library = Error::backend("");
    {
        RepoView view = TRY(m_shared.view());
        git_reference* raw = nullptr;
        if (git_reference_lookup(&raw, view, "HEAD") == 0) {
            libgit::Reference head(raw);
            char const* target = git_reference_symbolic_target(head.get());
            if (!target)
                return std::string("HEAD");
            std::string_view name = target;
            if (name.starts_with("refs/heads/"))
                name.remove_prefix(11);
            return foundation::process::output_text::bytes_to_text_lossy(name);
        }
        library = libgit::error("head: ");
    }
    // libgit2 could not read HEAD: ask git, which may know better (or say why).
    auto why = [](std::string const& label, util::RawOutput const& output) {
        if (output.status == 0)
            return label + " returned empty stdout";
        std::string text = foundation::process::output_text::bytes_to_text_lossy(output.stderr_bytes);
        std::string_view trimmed = foundation::text_utils::trim_blanks_and_line_ends(text);
        if (trimmed.empty())
            return label + " failed";
        return label + " failed: " + std::string(trimmed);
    };
    auto fallback = [&]() -> Result<std::string> {
        auto symbolic = git_workdir_cmd(workdir(), commit_graph_disabled());
        symbolic.arg_list({ "symbolic-ref", "--quiet", "--short", "HEAD" });
        auto first = TRY(util::run_git_raw_output(std::move(symbolic), "git symbolic-ref --short HEAD"));
        if (first.status == 0) {
            std::string name = foundation::process::output_text::bytes_to_text_preserving_utf8(first.stdout_bytes);
            if (std::string_view trimmed = foundation::text_utils::trim_blanks_and_line_ends(name); !trimmed.empty())
                return std::string(trimmed);
        }
        auto verify = git_workdir_cmd(workdir(), commit_graph_disabled());
        verify.arg_list({ "rev-parse", "--verify", "HEAD" });
        auto second = TRY(util::run_git_raw_output(std::move(verify), "git rev-parse --verify HEAD"));
        if (second.status == 0)
            return std::string("HEAD");
        return std::unexpected(Error::backend(why("git symbolic-ref --short HEAD", first) + "; " + why("git rev-parse --verify HEAD", second)));
    }();
    if (fallback)
        return fallback;
    return std::unexpected(Error::backend("current branch: " + std::string(libgit::prefix) + "path failed (" + library.display_text()
        + "); cli fallback failed (" + fallback.error().display_text() + ")"));
}

Result<std::optional<CommitId>> BackendRepo::head_commit_id()
{
    RepoView view = TRY(reopen_repo());
    auto head = TRY(history::head_id_or_none(view));
    if (!head)
        return std::optional<CommitId> {};
    return std::optional<CommitId>(CommitId(libgit::oid_hex(*head)));
}

Result<std::vector<Branch>> BackendRepo::list_branches_impl()
{
    bool sections = TRY(branches::has_branch_sections(m_shared, m_branch_config_cache));
    if (sections) {
        // One git run reports names, tips, upstreams and counts of every branch.
        auto command = git_workdir_cmd(workdir(), commit_graph_disabled());
        command.arg_list({ "for-each-ref", "--format=%(refname:short)\t%(objectname)\t%(upstream:short)\t%(upstream:track)", "refs/heads" });
        auto through_git = [&]() -> Result<std::vector<Branch>> {
            auto bytes = TRY(util::run_git_capture_bytes(std::move(command),
                "git for-each-ref --format=%(refname:short)\\t%(objectname)\\t%(upstream:short)\\t%(upstream:track) refs/heads"));
            return branches::parse_for_each_ref(foundation::process::output_text::bytes_to_text_preserving_utf8(bytes));
        }();
        if (through_git)
            return through_git;
        RepoView fresh = TRY(reopen_repo());
        auto fallback = branches::branches_with_library(fresh, true);
        if (fallback)
            return fallback;
        return std::unexpected(Error::backend("list branches: git fallback failed (" + through_git.error().display_text() + "); "
            + std::string(libgit::prefix) + "fallback failed (" + fallback.error().display_text() + ")"));
    }
    RepoView view = TRY(m_shared.view());
    std::filesystem::path common = git_repository_commondir(view);
    std::error_code ec;
    if (std::filesystem::exists(common / "packed-refs", ec))
        return branches::branches_with_library(view, false);
    if (!std::filesystem::exists(common / "refs" / "heads", ec))
        return std::vector<Branch> {};
    auto [list, complete] = TRY(branches::loose_branches(common / "refs" / "heads"));
    if (complete)
        return std::move(list);
    return branches::branches_with_library(view, false);
}

Result<std::vector<Branch>> BackendRepo::list_branches()
{
    return list_branches_impl();
}

Result<std::vector<Branch>> BackendRepo::list_branches_cancellable(Token const& token)
{
    if (token.is_cancelled())
        return std::unexpected(Error::cancelled());
    auto list = list_branches_impl();
    if (list && token.is_cancelled())
        return std::unexpected(Error::cancelled());
    return list;
}

Result<std::optional<UpstreamDivergence>> BackendRepo::upstream_divergence()
{
    return upstream_divergence_cancellable(CancellationToken());
}

Result<std::optional<UpstreamDivergence>> BackendRepo::upstream_divergence_cancellable(Token const& token)
{
    if (token.is_cancelled())
        return std::unexpected(Error::cancelled());
    RepoView view = TRY(reopen_repo());
    auto answer = TRY(branches::head_upstream_divergence(view));
    if (token.is_cancelled())
        return std::unexpected(Error::cancelled());
    return answer;
}

}

namespace git_backend::repo {

Result<std::vector<Remote>> BackendRepo::list_remotes()
{
    RepoView fresh = TRY(reopen_repo());
    return remotes::list_remotes_impl(fresh);
}

Result<std::vector<Remote>> BackendRepo::list_remotes_cancellable(Token const& token)
{
    if (token.is_cancelled())
        return std::unexpected(Error::cancelled());
    auto list = list_remotes();
    if (list && token.is_cancelled())
        return std::unexpected(Error::cancelled());
    return list;
}

}


namespace git_backend::repo {

namespace {

std::string trimmed_text(std::string const& bytes)
{
    return std::string(foundation::text_utils::trim_blanks_and_line_ends(foundation::process::output_text::bytes_to_text_preserving_utf8(bytes)));
}

Error invalid_commit_id()
{
    return Error::backend("invalid commit id: must contain only hexadecimal characters");
}

}

Result<CommitId> resolve_commit(BackendRepo& repo, std::string_view revision)
{
    std::string spec = std::string(revision) + "^{commit}";
    std::string label = "git rev-parse --verify " + spec;
    auto command = git_workdir_cmd(repo.workdir(), repo.commit_graph_disabled());
    command.arg_list({ "rev-parse", "--verify" });
    command.arg(spec);
    auto output = TRY(util::run_git_raw_output(std::move(command), label));
    if (output.status != 0)
        return std::unexpected(Error::git(util::git_command_failed_error(label, output)));
    std::string id = trimmed_text(output.stdout_bytes);
    if (!is_hex_id(id))
        return std::unexpected(invalid_commit_id());
    return CommitId(std::move(id));
}

Result<std::optional<CommitId>> BackendRepo::merge_base(std::string_view first, std::string_view second)
{
    TRY(check_argument(first, "revision"));
    TRY(check_argument(second, "revision"));
    CommitId a = TRY(resolve_commit(*this, first));
    CommitId b = TRY(resolve_commit(*this, second));
    std::string label = "git merge-base " + a.to_string() + " " + b.to_string();
    auto command = git_workdir_cmd(workdir(), commit_graph_disabled());
    command.arg("merge-base");
    command.arg(a.as_str());
    command.arg(b.as_str());
    auto output = TRY(util::run_git_raw_output(std::move(command), label));
    auto code = foundation::process::exit_code_of(output.status);
    if (code && *code == 1)
        return std::optional<CommitId> {};
    if (output.status != 0)
        return std::unexpected(Error::git(util::git_command_failed_error(label, output)));
    std::string id = trimmed_text(output.stdout_bytes);
    if (!is_hex_id(id))
        return std::unexpected(invalid_commit_id());
    return std::optional<CommitId>(CommitId(std::move(id)));
}

}

namespace git_backend::repo {

Result<std::vector<std::pair<std::string, RefMetadata>>> BackendRepo::list_ref_metadata()
{
    constexpr std::string_view format = "--format=%(refname:short)%00%(authorname)%00%(committerdate:unix)%00%(contents:subject)";
    auto command = git_workdir_cmd(workdir(), commit_graph_disabled());
    command.arg("for-each-ref");
    command.arg(format);
    command.arg_list({ "refs/heads", "refs/remotes" });
    auto bytes = TRY(util::run_git_capture_bytes(std::move(command), "git for-each-ref " + std::string(format) + " refs/heads refs/remotes"));
    return branches::parse_ref_metadata(foundation::process::output_text::bytes_to_text_preserving_utf8(bytes));
}

}
