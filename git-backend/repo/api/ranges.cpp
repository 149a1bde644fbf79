#include "git-backend/repo/backend_repo.h"

#include "foundation/process/child_process.h"
#include "foundation/process/output_text.h"
#include "foundation/util/text_utils.h"
#include "git-backend/repo/changes.h"
#include "git-backend/repo/git_command.h"
#include "git-backend/util/run_wrappers.h"

namespace git_backend::repo {

using namespace foundation;

using foundation::text_utils::trim_blanks_and_line_ends;

namespace {

constexpr std::string_view empty_tree = "4b825dc642cb6eb9a060e54bf8d69288fbee4904";

}

Result<std::vector<CommitFileChange>> BackendRepo::diff_range_files(CommitId const& from, std::optional<CommitId> const& to)
{
    RepoView view = TRY(m_shared.view());
    std::optional<libgit::Tree> start;
    if (from.as_str() != empty_tree)
        start = TRY(changes::tree_of(view, from.as_str(), "range start"));
    if (!to)
        return changes::worktree_changes(view, start ? start->get() : nullptr);
    libgit::Tree end = TRY(changes::tree_of(view, to->as_str(), "range end"));
    return changes::tree_changes(view, start ? start->get() : nullptr, end.get());
}

Result<std::vector<DiffNumstat>> BackendRepo::worktree_numstat(bool unstaged)
{
    auto command = git_workdir_cmd(workdir(), commit_graph_disabled());
    command.arg_list({ "-c", "core.quotepath=false", "--no-pager", "--no-optional-locks", "-c", "diff.autoRefreshIndex=false", "diff",
        "--no-ext-diff", "--no-renames", "--numstat", "-z" });
    command.arg(unstaged ? "--ignore-cr-at-eol" : "--cached");
    auto output = TRY(util::run_git_raw_output(std::move(command), "git diff --numstat"));
    auto code = foundation::process::exit_code_of(output.status);
    if (!code || (*code != 0 && *code != 1))
        return std::unexpected(Error::git(util::git_command_failed_error("git diff --numstat", output)));
    return changes::parse_numstat(output.stdout_bytes);
}

Result<ChangeRequestPreview> BackendRepo::change_request_preview(std::string_view base, std::string_view head)
{
    TRY(check_argument(base, "revision"));
    TRY(check_argument(head, "revision"));
    std::string two_dots = std::string(base) + ".." + std::string(head);
    std::string three_dots = std::string(base) + "..." + std::string(head);
    ChangeRequestPreview preview;

    auto log = util::git_workdir_cmd_for(workdir());
    log.arg_list({ "log", "--no-color", "--format=%H\x1f%s" });
    log.arg(two_dots);
    log.arg("--");
    auto commits = TRY(util::run_git_raw_output(std::move(log), "git log base..head"));
    if (commits.status != 0)
        return std::unexpected(Error::git(util::git_command_failed_error("git log base..head", commits)));
    std::string text = foundation::process::output_text::bytes_to_text_lossy(commits.stdout_bytes);
    std::string_view rest = text;
    while (!rest.empty()) {
        size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        size_t separator = line.find('\x1f');
        if (separator == std::string_view::npos)
            continue;
        preview.commits.push_back(RangeCommit { CommitId(trim_blanks_and_line_ends(line.substr(0, separator))), std::string(trim_blanks_and_line_ends(line.substr(separator + 1))) });
    }

    auto names = util::git_workdir_cmd_for(workdir());
    names.arg_list({ "diff", "--name-only", "--no-color" });
    names.arg(three_dots);
    names.arg("--");
    auto files = TRY(util::run_git_raw_output(std::move(names), "git diff --name-only base...head"));
    if (files.status != 0)
        return std::unexpected(Error::git(util::git_command_failed_error("git diff --name-only base...head", files)));
    std::string_view listed = files.stdout_bytes;
    while (!listed.empty()) {
        size_t end = listed.find('\n');
        if (!trim_blanks_and_line_ends(listed.substr(0, end)).empty())
            ++preview.changed_files;
        listed = end == std::string_view::npos ? std::string_view() : listed.substr(end + 1);
    }

    auto merge = util::git_workdir_cmd_for(workdir());
    merge.arg_list({ "merge-tree", "--write-tree", "--no-messages" });
    merge.arg(base);
    merge.arg(head);
    auto trial = util::run_git_raw_output(std::move(merge), "git merge-tree");
    if (trial) {
        auto code = foundation::process::exit_code_of(trial->status);
        if (code && *code == 0)
            preview.conflicts = false;
        else if (code && *code == 1)
            preview.conflicts = true;
    }
    return preview;
}

}
