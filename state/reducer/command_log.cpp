#include "state/reducer/command_log.h"

#include "state/reducer/error_text.h"

#include "foundation/process/output_text.h"
#include "foundation/util/text_utils.h"

#include <fmt/format.h>

#include <algorithm>

namespace state::reducer::command_log {

namespace {

using enum OutcomeRule::Match;

constexpr OutcomeRule pull_rules[] = {
    { Contains, "Already up to date", "Already up to date" },
    { StartsWith, "Updating", "Fast-forwarded" },
    { StartsWith, "Merge", "Merged" },
    { Contains, "Successfully rebased", "Rebasing complete" },
};
constexpr OutcomeRule push_rules[] = {
    { Contains, "Everything up-to-date", "Everything up-to-date" },
};
constexpr OutcomeRule merge_rules[] = {
    { Contains, "Already up to date", "Already up to date" },
    { Contains, "Fast-forward", "Fast-forwarded" },
    { StartsWith, "Updating", "Fast-forwarded" },
    { Contains, "Merge made by", "Merged" },
};
constexpr OutcomeRule up_to_date_rules[] = {
    { Contains, "Already up to date", "Already up to date" },
};
constexpr OutcomeRule squash_rules[] = {
    { Contains, "Already up to date", "Already up to date" },
    { Contains, "Squash commit -- not updating HEAD", "Staged" },
    { Contains, "Automatic merge went well; stopped before committing as requested", "Staged" },
};

std::string display(std::filesystem::path const& path)
{
    return foundation::process::output_text::bytes_to_text_lossy(path.native());
}

bool has_visible_text(std::string_view text)
{
    return !foundation::text_utils::trim_ascii_whitespace(text).empty();
}

std::string_view side_word(ConflictSide side)
{
    return side == ConflictSide::Theirs ? "theirs" : "ours";
}

// The commit's first seven characters, as short ids are shown.
std::string_view short_id(CommitId const& id)
{
    std::string_view text = id.as_str();
    return text.substr(0, std::min<size_t>(text.size(), 7));
}

std::string_view first_line_trimmed(std::string_view text)
{
    return foundation::text_utils::trim_ascii_whitespace(text.substr(0, text.find('\n')));
}

std::string success_summary(RepoCommandKind const& command, CommandOutput const& output)
{
    using Tag = RepoCommandKindTag;
    std::string_view out = output.stdout_text;
    std::string_view err = output.stderr_text;
    bool exit_code_set = output.exit_code && *output.exit_code != 0;
    std::string_view paused = exit_code_set ? "Paused at a conflict" : "Completed";
#define QUILLMERE_PAYLOAD(name) (*command.get_if<repo_command::name>())
    switch (command.tag()) {
    case Tag::FetchAll:
        return has_visible_text(err) || has_visible_text(out) ? "Fetch: Synchronized" : "Fetch: Already up to date";
    case Tag::Pull:
        return fmt::format("Pull: {}", outcome(out, pull_rules, "Completed"));
    case Tag::PullBranch: {
        auto const& c = QUILLMERE_PAYLOAD(PullBranch);
        return fmt::format("Pull {}/{}: {}", c.remote, c.branch, outcome(out, pull_rules, "Completed"));
    }
    case Tag::Push:
        return fmt::format("Push: {}", outcome(err, push_rules, "Completed"));
    case Tag::PushAfterCommit:
        return fmt::format(fmt::runtime(QUILLMERE_PAYLOAD(PushAfterCommit).set_upstream ? "Push after commit -u: {}" : "Push after commit: {}"),
            outcome(err, push_rules, "Completed"));
    case Tag::ForcePush:
        return fmt::format("Force push: {}", outcome(err, push_rules, "Completed"));
    case Tag::ForcePushWithLease:
        return fmt::format("Force push with lease: {}", outcome(err, push_rules, "Completed"));
    case Tag::PushSetUpstream: {
        auto const& c = QUILLMERE_PAYLOAD(PushSetUpstream);
        return fmt::format("Push -u {}/{}: {}", c.remote, c.branch, outcome(err, push_rules, "Completed"));
    }
    case Tag::PushBranchToRemote: {
        auto const& c = QUILLMERE_PAYLOAD(PushBranchToRemote);
        return fmt::format("Push {} to {}/{}: {}", c.local_branch, c.remote, c.remote_branch, outcome(err, push_rules, "Completed"));
    }
    case Tag::SetUpstreamBranch: {
        auto const& c = QUILLMERE_PAYLOAD(SetUpstreamBranch);
        return fmt::format("Branch {}: Upstream set to {}", c.branch, c.upstream);
    }
    case Tag::UnsetUpstreamBranch:
        return fmt::format("Branch {}: Upstream unlinked", QUILLMERE_PAYLOAD(UnsetUpstreamBranch).branch);
    case Tag::DeleteRemoteBranch: {
        auto const& c = QUILLMERE_PAYLOAD(DeleteRemoteBranch);
        return fmt::format("Remote branch {}/{}: Deleted", c.remote, c.branch);
    }
    case Tag::DeleteRemoteBranches: {
        auto const& c = QUILLMERE_PAYLOAD(DeleteRemoteBranches);
        return fmt::format("{} remote {} on {}: Deleted", c.branches.size(), c.branches.size() == 1 ? "branch" : "branches", c.remote);
    }
    case Tag::PruneMergedBranches:
        return "Prune merged branches: Completed";
    case Tag::MergeRef:
        return fmt::format("Merge {}: {}", QUILLMERE_PAYLOAD(MergeRef).reference, outcome(out, merge_rules, "Completed"));
    case Tag::MergeFastForward:
        return fmt::format("Fast-forward {}: {}", QUILLMERE_PAYLOAD(MergeFastForward).reference, outcome(out, up_to_date_rules, "Fast-forwarded"));
    case Tag::MergeNoFastForward:
        return fmt::format("Merge {}: {}", QUILLMERE_PAYLOAD(MergeNoFastForward).reference, outcome(out, up_to_date_rules, "Merged"));
    case Tag::MergeAbort:
        return "Merge: Aborted";
    case Tag::SquashRef:
        return fmt::format("Squash {}: {}", QUILLMERE_PAYLOAD(SquashRef).reference, outcome(out, squash_rules, "Completed"));
    case Tag::SquashCommits:
        return fmt::format("Squash {} commits: Completed", QUILLMERE_PAYLOAD(SquashCommits).count);
    case Tag::RewordCommit:
        return "Reword commit: Completed";
    case Tag::Rebase:
        return fmt::format("Rebase onto {}: Completed", QUILLMERE_PAYLOAD(Rebase).onto);
    case Tag::RebaseContinue:
        return fmt::format(fmt::runtime(exit_code_set ? "{}: Paused at the next conflict" : "{}: Continued"),
            sequencer_label(output.command, std::nullopt));
    case Tag::RebaseAbort:
        return fmt::format("{}: Aborted", sequencer_label(output.command, std::nullopt));
    case Tag::InteractiveRebase: {
        auto const& c = QUILLMERE_PAYLOAD(InteractiveRebase);
        return fmt::format(fmt::runtime(c.interactive ? "Interactive rebase onto {}: {}" : "Rebase onto {}: {}"), c.base, paused);
    }
    case Tag::InteractiveCherryPick:
        return fmt::format("Cherry-pick {} commits: {}", QUILLMERE_PAYLOAD(InteractiveCherryPick).entries.size(), paused);
    case Tag::CherryPick: {
        auto const& c = QUILLMERE_PAYLOAD(CherryPick);
        // The cherry-pick job prints this marker when the branch already has the commit's changes.
        if (out.find("QUILLMERE_CHERRY_PICK_ALREADY_APPLIED") != std::string_view::npos)
            return "Current branch already has all the changes from the cherry-picked commit.";
        return fmt::format(fmt::runtime(c.commit ? "Cherry-picked {}: {}" : "Cherry-picked {} without committing: {}"), short_id(c.commit_id),
            first_line_trimmed(c.summary));
    }
    case Tag::Reset: {
        auto const& c = QUILLMERE_PAYLOAD(Reset);
        return fmt::format("Reset (--{}) {}: Completed", foundation::reset_mode_option(c.mode), c.target);
    }
    case Tag::CreateTag: {
        auto const& c = QUILLMERE_PAYLOAD(CreateTag);
        return fmt::format("Tag {} → {}: Created", c.name, c.target);
    }
    case Tag::DeleteTag:
        return fmt::format("Tag {}: Deleted", QUILLMERE_PAYLOAD(DeleteTag).name);
    case Tag::PushTag: {
        auto const& c = QUILLMERE_PAYLOAD(PushTag);
        bool up_to_date = err.find("Everything up-to-date") != std::string_view::npos;
        return fmt::format(fmt::runtime(up_to_date ? "Tag {} → {}: Already up-to-date" : "Tag {} → {}: Pushed"), c.name, c.remote);
    }
    case Tag::DeleteRemoteTag: {
        auto const& c = QUILLMERE_PAYLOAD(DeleteRemoteTag);
        return fmt::format("Tag {} on {}: Deleted", c.name, c.remote);
    }
    case Tag::PruneLocalTags:
        return "Prune local tags: Completed";
    case Tag::AddRemote:
        return fmt::format("Remote {}: Added", QUILLMERE_PAYLOAD(AddRemote).name);
    case Tag::RemoveRemote:
        return fmt::format("Remote {}: Removed", QUILLMERE_PAYLOAD(RemoveRemote).name);
    case Tag::SetRemoteUrl: {
        auto const& c = QUILLMERE_PAYLOAD(SetRemoteUrl);
        return fmt::format("Remote {} ({}): URL updated", c.name, c.kind == RemoteUrlKind::Push ? "push" : "fetch");
    }
    case Tag::CheckoutConflict:
        return fmt::format("Resolved using {}", side_word(QUILLMERE_PAYLOAD(CheckoutConflict).side));
    case Tag::CheckoutConflictBase:
        return fmt::format("Resolved using base → {}", display(QUILLMERE_PAYLOAD(CheckoutConflictBase).path));
    case Tag::AcceptConflictDeletion:
        return fmt::format("Resolved by accepting deletion → {}", display(QUILLMERE_PAYLOAD(AcceptConflictDeletion).path));
    case Tag::LaunchMergetool:
        return fmt::format("Mergetool: Resolved {}", display(QUILLMERE_PAYLOAD(LaunchMergetool).path));
    case Tag::SaveWorktreeFile: {
        auto const& c = QUILLMERE_PAYLOAD(SaveWorktreeFile);
        return fmt::format(fmt::runtime(c.stage ? "Saved and staged → {}" : "Saved → {}"), display(c.path));
    }
    case Tag::AppendGitignorePatterns: {
        auto const& patterns = QUILLMERE_PAYLOAD(AppendGitignorePatterns).patterns;
        if (foundation::text_utils::trim_ascii_whitespace(out) == "Already present; nothing to add")
            return "Already in .gitignore; nothing added";
        if (patterns.size() == 1)
            return fmt::format("Added {} to .gitignore", patterns[0]);
        return fmt::format("Added {} patterns to .gitignore", patterns.size());
    }
    case Tag::StageHunk:
        return "Hunk staged";
    case Tag::UnstageHunk:
        return "Hunk unstaged";
    case Tag::ApplyWorktreePatch:
        return QUILLMERE_PAYLOAD(ApplyWorktreePatch).reverse ? "Changes discarded" : "Patch applied";
    case Tag::ExportPatch:
        return fmt::format("Patch exported → {}", display(QUILLMERE_PAYLOAD(ExportPatch).dest));
    case Tag::ExportRangePatch:
        return fmt::format("Patch exported → {}", display(QUILLMERE_PAYLOAD(ExportRangePatch).dest));
    case Tag::ApplyPatch:
        return fmt::format("Patch applied → {}", display(QUILLMERE_PAYLOAD(ApplyPatch).patch));
    case Tag::AddWorktree: {
        auto const& c = QUILLMERE_PAYLOAD(AddWorktree);
        if (c.reference)
            return fmt::format("Worktree added → {} ({})", display(c.path), *c.reference);
        return fmt::format("Worktree added → {}", display(c.path));
    }
    case Tag::RemoveWorktree:
        return fmt::format("Worktree removed → {}", display(QUILLMERE_PAYLOAD(RemoveWorktree).path));
    case Tag::ForceRemoveWorktree:
        return fmt::format("Worktree force removed → {}", display(QUILLMERE_PAYLOAD(ForceRemoveWorktree).path));
    case Tag::AddSubmodule:
        return fmt::format("Submodule added → {}", display(QUILLMERE_PAYLOAD(AddSubmodule).path));
    case Tag::UpdateSubmodules:
        return "Submodules: Updated";
    case Tag::LoadSubmodule:
        return fmt::format("Submodule loaded → {}", display(QUILLMERE_PAYLOAD(LoadSubmodule).path));
    case Tag::ChangeSubmodulePointer: {
        auto const& c = QUILLMERE_PAYLOAD(ChangeSubmodulePointer);
        return fmt::format("Submodule pointer updated → {} ({})", display(c.path), c.reference);
    }
    case Tag::RemoveSubmodule:
        return fmt::format("Submodule removed → {}", display(QUILLMERE_PAYLOAD(RemoveSubmodule).path));
    case Tag::RebuildCommitGraph:
        return "Rebuild commit-graph: Completed";
    }
    return "Completed";
}

std::string failure_label(RepoCommandKind const& command, CommandOutput const& output, std::optional<foundation::Error> const& error)
{
    using Tag = RepoCommandKindTag;
    switch (command.tag()) {
    case Tag::FetchAll:
        return "Fetch";
    case Tag::Pull:
    case Tag::PullBranch:
        return "Pull";
    case Tag::Push:
    case Tag::PushSetUpstream:
    case Tag::PushBranchToRemote:
        return "Push";
    case Tag::PushAfterCommit:
        return "Push after commit";
    case Tag::ForcePush:
        return "Force push";
    case Tag::ForcePushWithLease:
        return "Force push with lease";
    case Tag::SetUpstreamBranch:
        return "Set as tracking upstream";
    case Tag::UnsetUpstreamBranch:
        return "Unlink upstream branch";
    case Tag::DeleteRemoteBranch:
        return "Delete remote branch";
    case Tag::DeleteRemoteBranches:
        return "Delete remote branches";
    case Tag::PruneMergedBranches:
        return "Prune merged branches";
    case Tag::MergeRef:
    case Tag::MergeNoFastForward:
    case Tag::MergeAbort:
        return "Merge";
    case Tag::MergeFastForward:
        return "Fast-forward";
    case Tag::SquashRef:
    case Tag::SquashCommits:
        return "Squash";
    case Tag::RewordCommit:
        return "Reword";
    case Tag::Rebase:
        return "Rebase";
    case Tag::RebaseContinue:
    case Tag::RebaseAbort:
        return std::string(sequencer_label(output.command, error));
    case Tag::InteractiveRebase:
        return QUILLMERE_PAYLOAD(InteractiveRebase).interactive ? "Interactive rebase" : "Rebase";
    case Tag::InteractiveCherryPick:
    case Tag::CherryPick:
        return "Cherry-pick";
    case Tag::Reset:
        return "Reset";
    case Tag::CreateTag:
    case Tag::DeleteTag:
        return "Tag";
    case Tag::PushTag:
        return "Push tag";
    case Tag::DeleteRemoteTag:
        return "Delete remote tag";
    case Tag::PruneLocalTags:
        return "Prune local tags";
    case Tag::AddRemote:
    case Tag::RemoveRemote:
    case Tag::SetRemoteUrl:
        return "Remote";
    case Tag::CheckoutConflict:
        return QUILLMERE_PAYLOAD(CheckoutConflict).side == ConflictSide::Theirs ? "Checkout theirs" : "Checkout ours";
    case Tag::CheckoutConflictBase:
        return "Checkout base";
    case Tag::AcceptConflictDeletion:
        return "Accept deletion";
    case Tag::LaunchMergetool:
        return "Mergetool";
    case Tag::SaveWorktreeFile:
        return "Save file";
    case Tag::AppendGitignorePatterns:
        return "Update .gitignore";
    case Tag::StageHunk:
    case Tag::UnstageHunk:
        return "Hunk";
    case Tag::ApplyWorktreePatch:
        return QUILLMERE_PAYLOAD(ApplyWorktreePatch).reverse ? "Discard" : "Patch";
    case Tag::ExportPatch:
    case Tag::ExportRangePatch:
    case Tag::ApplyPatch:
        return "Patch";
    case Tag::AddWorktree:
    case Tag::RemoveWorktree:
    case Tag::ForceRemoveWorktree:
        return "Worktree";
    case Tag::AddSubmodule:
    case Tag::UpdateSubmodules:
    case Tag::LoadSubmodule:
    case Tag::ChangeSubmodulePointer:
    case Tag::RemoveSubmodule:
        return "Submodule";
    case Tag::RebuildCommitGraph:
        return "Rebuild commit-graph";
    }
#undef QUILLMERE_PAYLOAD
    return "Command";
}

void push_entry(RepoState& repo, CommandLogEntry entry)
{
    entry.operation_id = repo.finishing_operation;
    entry.time = WallTime::now();
    push_bounded(repo.command_log, std::move(entry));
}

}

std::string_view outcome(std::string_view text, std::span<OutcomeRule const> rules, std::string_view fallback)
{
    for (auto const& rule : rules) {
        bool matches = rule.match == StartsWith ? text.starts_with(rule.pattern) : text.find(rule.pattern) != std::string_view::npos;
        if (matches)
            return rule.outcome;
    }
    return fallback;
}

std::string_view sequencer_label(std::string_view command_line, std::optional<foundation::Error> const& error)
{
    auto is_cherry_pick = [](std::string_view line) {
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t' || line.front() == '\n' || line.front() == '\r'))
            line.remove_prefix(1);
        return line.starts_with("git cherry-pick");
    };
    if (is_cherry_pick(command_line))
        return "Cherry-pick";
    if (error) {
        if (auto formatted = try_format_git_backend_error(*error))
            return is_cherry_pick(formatted->first) ? "Cherry-pick" : "Rebase";
    }
    return "Rebase";
}

void push_command_log(RepoState& repo, bool ok, RepoCommandKind const& command, CommandOutput const& output,
    std::optional<foundation::Error> const& error)
{
    CommandLogEntry entry;
    entry.ok = ok;
    entry.notable = command.tag() != RepoCommandKindTag::StageHunk && command.tag() != RepoCommandKindTag::UnstageHunk;
    entry.stdout_text = output.stdout_text;
    entry.stderr_text = output.stderr_text;
    if (entry.stderr_text.empty() && error)
        entry.stderr_text = format_error_for_user(*error);
    if (ok) {
        entry.command = output.command;
        entry.summary = success_summary(command, output);
    } else {
        std::string label = failure_label(command, output, error);
        if (auto formatted = error ? try_format_git_backend_error(*error) : std::nullopt) {
            entry.command = std::move(formatted->first);
            entry.summary = fmt::format("{} failed:\n\n{}", label, formatted->second);
        } else {
            entry.command = has_visible_text(output.command) ? output.command : label;
            entry.summary = error ? fmt::format("{} failed:\n\n{}", label, format_error_for_user(*error)) : fmt::format("{} failed", label);
        }
    }
    push_entry(repo, std::move(entry));
}

void push_action_log(RepoState& repo, bool ok, std::string command, std::string summary, std::optional<foundation::Error> const& error)
{
    CommandLogEntry entry;
    entry.ok = ok;
    entry.command = std::move(command);
    entry.summary = std::move(summary);
    if (error)
        entry.stderr_text = format_error_for_user(*error);
    push_entry(repo, std::move(entry));
}

}
