// Planned interactive rebases, rewording, cherry-picks (single and planned)
// and continuing a paused rebase or cherry-pick.

#include "git-backend/repo/backend_repo.h"

#include "foundation/process/output_text.h"
#include "foundation/squash/todo.h"
#include "foundation/util/text_utils.h"
#include "git-backend/repo/commands.h"
#include "git-backend/repo/git_command.h"
#include "git-backend/repo/head.h"
#include "git-backend/repo/history/readers.h"
#include "git-backend/repo/history/sequencer.h"
#include "git-backend/util/run_wrappers.h"

#include <fmt/format.h>

#include <algorithm>

namespace git_backend::repo {

using namespace foundation;

namespace sequencer = history::sequencer;
namespace fs = std::filesystem;
using foundation::squash::todo::TodoLineRole;

namespace {

bool needs_message(TodoLineRole role)
{
    return role == TodoLineRole::Reword || role == TodoLineRole::Squash;
}

constexpr char const* unplanned_steps = "this rebase has pending reword/squash steps that Quillmere did not plan; continue it in a terminal with `git rebase --continue`, or abort the rebase";

}

Result<std::vector<InteractiveRebaseEntry>> BackendRepo::list_commits_for_interactive_rebase(std::string_view base)
{
    return sequencer::list_commits(*this, base);
}

Result<CommandOutput> BackendRepo::interactive_rebase_with_output(std::string_view base, std::span<InteractiveRebaseEntry const> plan)
{
    TRY(check_argument(base, "interactive rebase base"));
    auto listed = TRY(sequencer::list_commits(*this, base));
    std::vector<std::string> expected;
    std::vector<std::string> planned;
    for (auto const& entry : listed)
        expected.push_back(entry.commit_id);
    for (auto const& entry : plan)
        planned.push_back(entry.commit_id);
    std::ranges::sort(expected);
    std::ranges::sort(planned);
    if (expected != planned)
        return std::unexpected(Error::backend("interactive rebase aborted: the branch changed since the rebase was set up; reload the setup and try again"));
    return sequencer::run_planned_rebase(*this, plan, base, false, "git rebase -i " + std::string(base));
}

Result<CommandOutput> BackendRepo::reword_commit_with_output(CommitId const& id, std::string_view message)
{
    TRY(util::validate_hex_commit_id(id));
    if (foundation::text_utils::trim_ascii_whitespace(message).empty())
        return std::unexpected(Error::backend("reword: commit message must not be empty"));
    if (TRY(commit_is_on_any_remote(id)))
        return std::unexpected(Error::backend("reword refused: the commit is already on a remote"));
    auto head = TRY(commands::head_for_outcome(*this));
    if (!head)
        return std::unexpected(Error::backend("reword: HEAD is unborn"));
    if (commands::same_id(head->as_str(), id.as_str())) {
        auto command = commands::git_cmd(*this);
        command.arg_list({ "commit", "--amend", "--only", "-m" });
        command.arg(message);
        return util::run_git_with_output(std::move(command), "git commit --amend --only");
    }
    std::string base = id.to_string() + "^";
    auto plan = TRY(sequencer::list_commits(*this, base));
    auto found = std::ranges::find_if(plan, [&](auto const& entry) { return commands::same_id(entry.commit_id, id.as_str()); });
    if (found == plan.end())
        return std::unexpected(Error::backend("reword: the commit is a merge, or is not on the current branch"));
    auto merges = commands::git_cmd(*this);
    merges.arg_list({ "rev-list", "--merges", "-n1" });
    merges.arg(id.to_string() + "..HEAD");
    auto between = TRY(util::run_git_capture(std::move(merges), "git rev-list --merges"));
    if (!between.empty())
        return std::unexpected(Error::backend("reword refused: a merge sits between the commit and HEAD"));
    found->action = InteractiveRebaseAction::Reword;
    found->new_message = std::string(message);
    return sequencer::run_planned_rebase(*this, plan, base, true, "git rebase -i " + base);
}

Result<bool> BackendRepo::commit_is_on_any_remote(CommitId const& id)
{
    TRY(util::validate_hex_commit_id(id));
    std::string label = "git branch -r --contains " + id.to_string();
    auto command = commands::git_cmd(*this);
    command.arg_list({ "branch", "-r", "--contains" });
    command.arg(id.as_str());
    auto raw = TRY(util::run_git_raw_output(std::move(command), label));
    if (raw.status != 0)
        return std::unexpected(commands::failure(label, raw));
    std::string text = foundation::process::output_text::bytes_to_text_preserving_utf8(raw.stdout_bytes);
    for (auto line : history::lines_of(text))
        if (!foundation::text_utils::trim_ascii_whitespace(line).empty())
            return true;
    return false;
}

Result<CommandOutput> BackendRepo::cherry_pick_with_output(CommitId const& id, bool commit, std::optional<size_t> mainline)
{
    TRY(util::validate_hex_commit_id(id));
    std::vector<std::string> parent_ids;
    {
        RepoView view = TRY(reopen_repo());
        parent_ids = TRY(history::parents(view, id.as_str()));
    }
    std::string short_id = commands::short_id(id.as_str());
    size_t n = parent_ids.size();
    if (n > 1 && !mainline)
        return std::unexpected(Error::backend(fmt::format("cherry-pick: {} is a merge commit with {} parents; choose a mainline parent", short_id, n)));
    if (n > 1 && (*mainline < 1 || *mainline > n))
        return std::unexpected(Error::backend(fmt::format("cherry-pick: mainline parent {} is invalid for merge commit {}; choose a parent from 1 to {}", *mainline, short_id, n)));
    if (n <= 1 && mainline)
        return std::unexpected(Error::backend(fmt::format("cherry-pick: {} is not a merge commit; a mainline parent cannot be selected", short_id)));

    fs::path const& git_dir = m_shared.git_dir();
    auto state = history::progress_at(git_dir);
    bool in_sequence = state == history::Progress::CherryPick || state == history::Progress::Rebase;
    if (state != history::Progress::CherryPick)
        history::forget_mainline(git_dir);
    if (!in_sequence && mainline)
        TRY(sequencer::note_mainline(*this, id.as_str(), parent_ids[*mainline - 1]));

    auto command = commands::git_cmd(*this);
    command.arg("cherry-pick");
    std::string label = "git cherry-pick";
    if (mainline) {
        command.arg("-m");
        command.arg(std::to_string(*mainline));
        label += " -m " + std::to_string(*mainline);
    }
    if (commit) {
        command.arg("--allow-empty");
    } else {
        command.arg("--no-commit");
        label += " --no-commit";
    }
    command.arg("--");
    command.arg(id.as_str());
    label += " " + id.to_string();

    auto raw = util::run_git_raw_output(std::move(command), label);
    if (!raw)
        return std::unexpected(Error::backend("failed to run " + label + ": " + raw.error().display_text()));
    if (raw->status == 0) {
        if (!in_sequence)
            history::forget_mainline(git_dir);
        return commands::command_output(label, *raw);
    }
    if (!TRY(sequencer::pick_became_empty(*this))) {
        if (!in_sequence && history::progress_at(git_dir) != history::Progress::CherryPick)
            history::forget_mainline(git_dir);
        return std::unexpected(commands::failure(label, *raw));
    }
    if (TRY(rebase_in_progress())) {
        auto abort = commands::git_cmd(*this);
        abort.arg_list({ "cherry-pick", "--abort" });
        TRY(util::run_git_with_output(std::move(abort), "git cherry-pick --abort"));
    }
    if (!in_sequence)
        history::forget_mainline(git_dir);
    return CommandOutput { label, std::string(sequencer::already_applied_marker),
        foundation::process::output_text::bytes_to_text_preserving_utf8(raw->stderr_bytes), 0 };
}

Result<CommandOutput> BackendRepo::interactive_cherry_pick_with_output(std::span<InteractiveRebaseEntry const> plan)
{
    if (plan.empty())
        return std::unexpected(Error::backend("cherry-pick: no commits selected"));
    for (auto const& entry : plan)
        TRY(util::validate_hex_commit_id(CommitId(entry.commit_id)));
    {
        RepoView view = TRY(reopen_repo());
        for (auto const& entry : plan) {
            if (entry.action == InteractiveRebaseAction::Drop)
                continue;
            auto parent_ids = TRY(history::parents(view, entry.commit_id));
            if (parent_ids.size() > 1)
                return std::unexpected(Error::backend(fmt::format("cherry-pick: {} is a merge commit; multi-commit cherry-pick does not support merge commits \u2014 cherry-pick it individually and choose a mainline parent", commands::short_id(entry.commit_id))));
        }
    }
    bool all_picks = std::ranges::all_of(plan, [](auto const& entry) { return entry.action == InteractiveRebaseAction::Pick; });
    if (all_picks) {
        auto command = commands::git_cmd(*this);
        command.arg_list({ "cherry-pick", "--no-edit", "--allow-empty", "--" });
        for (auto const& entry : plan)
            command.arg(entry.commit_id);
        return sequencer::run_cherry_pick_step(*this, std::move(command), fmt::format("git cherry-pick {} commits", plan.size()));
    }
    bool picked = false;
    for (auto const& entry : plan) {
        switch (entry.action) {
        case InteractiveRebaseAction::Pick:
            picked = true;
            break;
        case InteractiveRebaseAction::Reword:
            if (entry.new_message && foundation::text_utils::trim_ascii_whitespace(*entry.new_message).empty())
                return std::unexpected(Error::backend("cherry-pick: reword message must not be empty"));
            picked = true;
            break;
        case InteractiveRebaseAction::Squash:
        case InteractiveRebaseAction::Fixup:
            if (!picked)
                return std::unexpected(Error::backend("cherry-pick: squash needs a previous picked commit"));
            break;
        case InteractiveRebaseAction::Drop:
            break;
        }
    }
    {
        RepoView view = TRY(reopen_repo());
        if (!TRY(history::head_id_or_none(view)))
            return std::unexpected(Error::backend("cherry-pick: reword, squash, and drop plans need an existing commit on the current branch; pick the commits unmodified first, or make an initial commit"));
    }
    return sequencer::run_planned_rebase(*this, plan, "HEAD", false, fmt::format("git cherry-pick --interactive {} commits", plan.size()));
}

Result<CommandOutput> BackendRepo::rebase_continue_with_output()
{
    fs::path const& git_dir = m_shared.git_dir();
    fs::path state = git_dir / "rebase-merge";
    fs::path kept = state / "quillmere-reword";
    auto command = commands::git_cmd(*this);
    std::error_code ec;
    auto role = [](std::string_view line) { return foundation::squash::todo::todo_line_role(line); };
    if (fs::exists(kept, ec)) {
        if (!fs::is_regular_file(kept / "quillmere-msg-editor.sh", ec) || !fs::is_directory(kept / "messages", ec)
            || !fs::is_regular_file(kept / "planned-todo", ec))
            return std::unexpected(Error::backend("Quillmere's reword data for this rebase is incomplete; continue it in a terminal with `git rebase --continue`, or abort the rebase"));
        auto planned_text = history::read_file(kept / "planned-todo");
        if (!planned_text)
            return std::unexpected(Error::backend(unplanned_steps));
        std::vector<std::string> planned;
        for (auto line : history::lines_of(*planned_text))
            if (needs_message(role(line)))
                if (auto word = foundation::squash::todo::todo_line_commit_word(line))
                    planned.emplace_back(*word);
        if (auto todo = history::read_file(state / "git-rebase-todo")) {
            for (auto line : history::lines_of(*todo)) {
                if (!needs_message(role(line)))
                    continue;
                auto word = foundation::squash::todo::todo_line_commit_word(line);
                bool known = word && std::ranges::any_of(planned, [&](std::string const& id) {
                    return id.starts_with(*word) || word->starts_with(id);
                });
                if (!known)
                    return std::unexpected(Error::backend(unplanned_steps));
            }
        }
        command.set_env("GIT_EDITOR", foundation::text_utils::shell_single_quote(
                                          foundation::process::output_text::bytes_to_text_lossy((kept / "quillmere-msg-editor.sh").native())));
        command.set_env("QUILLMERE_MSGS_DIR", (kept / "messages").native());
        command.set_env("QUILLMERE_GIT_DIR", git_dir.native());
    } else {
        if (auto todo = history::read_file(state / "git-rebase-todo"))
            for (auto line : history::lines_of(*todo))
                if (needs_message(role(line)))
                    return std::unexpected(Error::backend(unplanned_steps));
        if (auto done = history::read_file(state / "done")) {
            auto lines = history::lines_of(*done);
            for (size_t i = lines.size(); i-- > 0;) {
                auto line_role = role(lines[i]);
                if (line_role == TodoLineRole::Fixup || line_role == TodoLineRole::Skip)
                    continue;
                if (line_role == TodoLineRole::Squash || (line_role == TodoLineRole::Reword && i + 1 == lines.size()))
                    return std::unexpected(Error::backend(unplanned_steps));
                break;
            }
        }
        command.set_env("GIT_EDITOR", "true");
    }
    command.arg_list({ "rebase", "--continue" });
    auto rebase = sequencer::run_rebase_step(*this, std::move(command), "git rebase --continue");
    if (rebase)
        return rebase;
    auto pick = commands::git_cmd(*this);
    pick.arg_list({ "cherry-pick", "--continue" });
    auto picked = sequencer::run_cherry_pick_step(*this, std::move(pick), "git cherry-pick --continue");
    if (picked)
        return picked;
    if (history::progress_at(git_dir) == history::Progress::CherryPick)
        return picked;
    return rebase;
}

}
