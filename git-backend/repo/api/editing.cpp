// Single-step history commands: merges, reset, revert, a plain cherry-pick,
// starting and aborting a rebase, and the reads of what is in progress.

#include "git-backend/repo/backend_repo.h"
#include "git-backend/repo/backend_repo_internal.h"

#include "foundation/util/text_utils.h"
#include "git-backend/repo/commands.h"
#include "git-backend/repo/git_command.h"
#include "git-backend/repo/history/readers.h"
#include "git-backend/repo/history/sequencer.h"
#include "git-backend/util/run_wrappers.h"

namespace git_backend::repo {

using namespace foundation;

namespace {

Result<CommandOutput> run_merge(BackendRepo& repo, std::initializer_list<std::string_view> options, std::string_view reference)
{
    TRY(check_argument(reference, "reference"));
    auto command = commands::plain_git_cmd(repo);
    command.arg("merge");
    std::string label = "git merge";
    for (auto option : options) {
        command.arg(option);
        label += " " + std::string(option);
    }
    command.arg("--");
    command.arg(reference);
    label += " " + std::string(reference);
    return util::run_git_with_output(std::move(command), label);
}

Result<CommandOutput> run_abort(BackendRepo& repo, std::string_view subcommand)
{
    auto command = commands::git_cmd(repo);
    command.arg(subcommand);
    command.arg("--abort");
    return util::run_git_with_output(std::move(command), "git " + std::string(subcommand) + " --abort");
}

}

Result<CommandOutput> BackendRepo::merge_ref_with_output(std::string_view reference)
{
    return run_merge(*this, { "--ff", "--no-edit" }, reference);
}

Result<CommandOutput> BackendRepo::merge_ff_only_with_output(std::string_view reference)
{
    return run_merge(*this, { "--ff-only" }, reference);
}

Result<CommandOutput> BackendRepo::merge_no_ff_with_output(std::string_view reference)
{
    return run_merge(*this, { "--no-ff", "--no-edit" }, reference);
}

Result<CommandOutput> BackendRepo::squash_ref_with_output(std::string_view reference)
{
    return run_merge(*this, { "--squash", "--no-commit" }, reference);
}

Result<CommandOutput> BackendRepo::merge_abort_with_output()
{
    return run_abort(*this, "merge");
}

Result<CommandOutput> BackendRepo::reset_with_output(std::string_view target, ResetMode mode)
{
    TRY(check_argument(target, "reset target"));
    std::string_view flag = mode == ResetMode::Soft ? "--soft" : mode == ResetMode::Mixed ? "--mixed" : "--hard";
    auto command = commands::git_cmd(*this);
    command.arg("reset");
    command.arg(flag);
    command.arg(target);
    return util::run_git_with_output(std::move(command), "git reset " + std::string(flag) + " " + std::string(target));
}

Result<void> BackendRepo::revert(CommitId const& id)
{
    TRY(util::validate_hex_commit_id(id));
    auto command = commands::git_cmd(*this);
    command.arg_list({ "revert", "--no-edit", "--" });
    command.arg(id.as_str());
    return util::run_git_simple(std::move(command), "git revert");
}

Result<void> BackendRepo::cherry_pick(CommitId const& id)
{
    TRY(util::validate_hex_commit_id(id));
    auto command = commands::git_cmd(*this);
    command.arg_list({ "cherry-pick", "--" });
    command.arg(id.as_str());
    return util::run_git_simple(std::move(command), "git cherry-pick");
}

Result<CommandOutput> BackendRepo::rebase_with_output(std::string_view onto)
{
    TRY(check_argument(onto, "rebase target"));
    auto command = commands::git_cmd(*this);
    command.arg_list({ "rebase", "--" });
    command.arg(onto);
    return util::run_git_with_output(std::move(command), "git rebase " + std::string(onto));
}

Result<CommandOutput> BackendRepo::rebase_abort_with_output()
{
    auto rebase = run_abort(*this, "rebase");
    if (rebase) {
        history::forget_mainline(m_shared.git_dir());
        return rebase;
    }
    auto pick = run_abort(*this, "cherry-pick");
    if (pick) {
        history::forget_mainline(m_shared.git_dir());
        return pick;
    }
    if (history::progress_at(m_shared.git_dir()) == history::Progress::CherryPick)
        return pick;
    auto am = run_abort(*this, "am");
    if (am)
        return am;
    return rebase;
}

Result<SequencerState> BackendRepo::sequencer_state()
{
    RepoView view = TRY(m_shared.view());
    auto state = history::sequencer_of(history::progress(view));
    if (state != SequencerState::CherryPick)
        history::forget_mainline(m_shared.git_dir());
    return state;
}

Result<bool> BackendRepo::rebase_in_progress()
{
    return TRY(sequencer_state()) != SequencerState::None;
}

Result<std::optional<std::string>> BackendRepo::merge_commit_message()
{
    RepoView view = TRY(m_shared.view());
    if (history::progress(view) != history::Progress::Merge)
        return std::optional<std::string> {};
    std::error_code ec;
    auto path = m_shared.git_dir() / "MERGE_MSG";
    if (!std::filesystem::exists(path, ec))
        return std::optional<std::string> {};
    auto text = history::read_file(path);
    if (!text)
        return std::unexpected(Error::io_from_errno(EIO));
    std::vector<std::string> lines;
    for (std::string_view piece : history::lines_of(*text)) {
        std::string line(piece);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        auto first = line.find_first_not_of(" \t");
        if (first != std::string::npos && line[first] == '#')
            continue;
        lines.push_back(std::move(line));
    }
    auto blank = [](std::string const& line) { return line.find_first_not_of(" \t") == std::string::npos; };
    while (!lines.empty() && blank(lines.back()))
        lines.pop_back();
    size_t first = 0;
    while (first < lines.size() && blank(lines[first]))
        ++first;
    if (first == lines.size())
        return std::optional<std::string> {};
    std::string message;
    for (size_t i = first; i < lines.size(); ++i) {
        if (i > first)
            message += '\n';
        message += lines[i];
    }
    return std::optional<std::string>(std::move(message));
}

Result<bool> BackendRepo::can_fast_forward_to(std::string_view reference)
{
    TRY(check_argument(reference, "reference"));
    auto head = TRY(commands::head_for_outcome(*this));
    if (!head)
        return false;
    auto target = TRY(resolve_commit(*this, reference));
    return commit_is_ancestor_of(*head, target);
}

Result<bool> BackendRepo::commit_is_ancestor_of(CommitId const& ancestor, CommitId const& descendant)
{
    TRY(util::validate_hex_commit_id(ancestor));
    TRY(util::validate_hex_commit_id(descendant));
    RepoView view = TRY(reopen_repo());
    auto a = TRY(history::commit(view, ancestor.as_str()));
    auto d = TRY(history::commit(view, descendant.as_str()));
    if (git_oid_equal(git_commit_id(a.get()), git_commit_id(d.get())))
        return true;
    int answer = git_graph_descendant_of(view, git_commit_id(d.get()), git_commit_id(a.get()));
    if (answer < 0)
        return std::unexpected(libgit::error("descendant of " + ancestor.to_string() + ": "));
    return answer == 1;
}


}
