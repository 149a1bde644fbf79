#include "git-backend/repo/backend_repo.h"

#include "foundation/process/output_text.h"
#include "git-backend/repo/git_command.h"
#include "git-backend/repo/patch.h"
#include "git-backend/util/run_wrappers.h"

#include <sstream>

namespace git_backend::repo {

using namespace foundation;

namespace {

CommandOutput saved(std::string command, std::filesystem::path const& destination)
{
    return CommandOutput { std::move(command), "Saved patch to " + destination.string(), {}, 0 };
}

}

Result<CommandOutput> BackendRepo::export_patch_with_output(CommitId const& id, Path const& destination)
{
    TRY(util::validate_hex_commit_id(id));
    std::string c(id.as_str());
    auto parents_command = git_workdir_cmd(workdir(), commit_graph_disabled());
    parents_command.arg_list({ "rev-list", "--no-walk", "--parents" });
    parents_command.arg(c);
    auto parents = TRY(util::run_git_capture_bytes(std::move(parents_command), "git rev-list --no-walk --parents " + c));
    std::istringstream words(foundation::process::output_text::bytes_to_text_lossy(parents));
    size_t count = 0;
    for (std::string word; words >> word;)
        ++count;
    auto command = git_workdir_cmd(workdir(), commit_graph_disabled());
    std::string label;
    if (count < 3) {
        command.arg_list({ "format-patch", "-1" });
        command.arg(c);
        command.arg_list({ "--stdout", "--binary" });
        label = "git format-patch -1 " + c + " --stdout";
    } else {
        // A merge is exported as its change against the first parent.
        command.arg_list({ "log", "-1", "-m", "--first-parent", "-p", "--format=email", "--binary", "--full-index", "--no-color",
            "--no-ext-diff", "--no-textconv", "--src-prefix=a/", "--dst-prefix=b/" });
        command.arg(c);
        label = "git log -1 -m --first-parent -p --format=email " + c;
    }
    auto bytes = TRY(util::run_git_capture_bytes(std::move(command), label));
    TRY(patch::write_file(destination, bytes));
    return saved("Export patch " + c, destination);
}

Result<CommandOutput> BackendRepo::export_range_patch_with_output(CommitId const& from, std::optional<CommitId> const& to, Path const& destination)
{
    TRY(util::validate_hex_commit_id(from));
    if (to)
        TRY(util::validate_hex_commit_id(*to));
    std::string range(from.as_str());
    auto command = git_workdir_cmd(workdir(), commit_graph_disabled());
    command.arg_list({ "diff", "--binary", "--full-index", "--no-color", "--no-ext-diff", "--no-textconv", "--src-prefix=a/", "--dst-prefix=b/" });
    command.arg(from.as_str());
    if (to) {
        command.arg(to->as_str());
        range += " " + to->to_string();
    }
    auto bytes = TRY(util::run_git_capture_bytes(std::move(command), "git diff --binary " + range));
    TRY(patch::write_file(destination, bytes));
    return saved("Export patch " + range, destination);
}

Result<CommandOutput> BackendRepo::apply_patch_with_output(Path const& patch_file)
{
    bool plain = patch::is_plain_diff(patch_file);
    auto command = git_workdir_cmd(workdir(), commit_graph_disabled());
    command.arg(plain ? "apply" : "am");
    command.arg_list({ "--3way", "--" });
    command.arg(patch_file.native());
    return util::run_git_with_output(std::move(command), std::string(plain ? "git apply --3way " : "git am --3way ") + patch_file.string());
}

Result<CommandOutput> BackendRepo::apply_unified_patch(std::string_view patch_text, bool reverse, bool to_index)
{
    auto file = TRY(patch::TempPatchFile::create(patch_text));
    auto command = git_workdir_cmd(workdir(), commit_graph_disabled());
    command.arg("apply");
    std::string label = "git apply";
    if (to_index) {
        command.arg("--cached");
        label += " --cached";
    }
    command.arg_list({ "--recount", "--whitespace=nowarn" });
    if (reverse) {
        command.arg("--reverse");
        label += " --reverse";
    }
    command.arg(file.path().native());
    label += " " + file.path().string();
    return util::run_git_with_output(std::move(command), label);
}

Result<CommandOutput> BackendRepo::apply_unified_patch_to_index_with_output(std::string_view patch_text, bool reverse)
{
    return apply_unified_patch(patch_text, reverse, true);
}

Result<CommandOutput> BackendRepo::apply_unified_patch_to_worktree_with_output(std::string_view patch_text, bool reverse)
{
    return apply_unified_patch(patch_text, reverse, false);
}

}
