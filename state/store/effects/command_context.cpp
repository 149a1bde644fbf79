// One row per command kind. The switch has no default, so a new kind cannot
// go without its text.

#include "state/store/effects/command_context.h"

#include "foundation/process/output_text.h"
#include "state/name_summary/name_summary.h"
#include "state/store/effects/repo_task.h"

#include <fmt/format.h>

namespace state::store::effects {

namespace {

namespace cmd = repo_command;

std::string path_text(std::filesystem::path const& path)
{
    return foundation::process::output_text::bytes_to_text_preserving_utf8(path.native());
}

std::string subject_or(std::string_view message, std::string fallback)
{
    return util::message_subject(message).value_or(std::move(fallback));
}

std::string short_id(CommitId const& id)
{
    return util::short_commit_id(id.as_str());
}

}

std::string_view pull_mode_word(PullMode mode)
{
    switch (mode) {
    case PullMode::Default:
        return "";
    case PullMode::Merge:
        return "merge";
    case PullMode::FastForwardIfPossible:
        return "fast-forward if possible";
    case PullMode::FastForwardOnly:
        return "fast-forward only";
    case PullMode::Rebase:
        return "rebase";
    }
    return "";
}

namespace {

std::string entry_subject(InteractiveRebaseEntry const& entry)
{
    return subject_or(entry.summary, util::short_commit_id(entry.commit_id));
}

template<typename Record>
Record const& as(RepoCommandKind const& kind)
{
    return *kind.get_if<Record>();
}

std::string raw_context(RepoCommandKind const& kind)
{
    using Tag = RepoCommandKindTag;
    switch (kind.tag()) {
    case Tag::FetchAll:
        return "All remotes";
    case Tag::Pull: {
        PullMode mode = as<cmd::Pull>(kind).mode;
        if (mode == PullMode::Default)
            return "Configured upstream → current branch";
        return fmt::format("Configured upstream → current branch · {}", pull_mode_word(mode));
    }
    case Tag::PullBranch: {
        auto const& c = as<cmd::PullBranch>(kind);
        return fmt::format("{}/{} → current branch", c.remote, c.branch);
    }
    case Tag::Push:
    case Tag::ForcePush:
        return "Current branch → configured upstream";
    case Tag::PushAfterCommit: {
        auto const& target = as<cmd::PushAfterCommit>(kind).target;
        return fmt::format("{} → {}/{}", target.local_branch, target.remote, target.branch);
    }
    case Tag::ForcePushWithLease: {
        auto const& lease = as<cmd::ForcePushWithLease>(kind).lease;
        return fmt::format("{} → {}/{}", lease.local_branch, lease.remote, lease.branch);
    }
    case Tag::PushSetUpstream: {
        auto const& c = as<cmd::PushSetUpstream>(kind);
        return fmt::format("Current branch → {}/{}", c.remote, c.branch);
    }
    case Tag::PushBranchToRemote: {
        auto const& c = as<cmd::PushBranchToRemote>(kind);
        return fmt::format("{} → {}/{}", c.local_branch, c.remote, c.remote_branch);
    }
    case Tag::SetUpstreamBranch: {
        auto const& c = as<cmd::SetUpstreamBranch>(kind);
        return fmt::format("{} → {}", c.branch, c.upstream);
    }
    case Tag::UnsetUpstreamBranch:
        return as<cmd::UnsetUpstreamBranch>(kind).branch;
    case Tag::DeleteRemoteBranch: {
        auto const& c = as<cmd::DeleteRemoteBranch>(kind);
        return fmt::format("{}/{}", c.remote, c.branch);
    }
    case Tag::DeleteRemoteBranches: {
        auto const& c = as<cmd::DeleteRemoteBranches>(kind);
        return fmt::format("{}: {}", c.remote, name_summary::elide_names(c.branches, ", "));
    }
    case Tag::PruneMergedBranches:
        return "Merged local branches";
    case Tag::MergeRef:
        return fmt::format("{} → current branch", as<cmd::MergeRef>(kind).reference);
    case Tag::MergeFastForward:
        return fmt::format("{} → current branch", as<cmd::MergeFastForward>(kind).reference);
    case Tag::MergeNoFastForward:
        return fmt::format("{} → current branch", as<cmd::MergeNoFastForward>(kind).reference);
    case Tag::MergeAbort:
        return "Current merge";
    case Tag::SquashRef:
        return as<cmd::SquashRef>(kind).reference;
    case Tag::SquashCommits: {
        auto const& c = as<cmd::SquashCommits>(kind);
        return fmt::format("{} commits · {}", c.count, subject_or(c.message, "No commit message"));
    }
    case Tag::RewordCommit: {
        auto const& c = as<cmd::RewordCommit>(kind);
        return fmt::format("{} · {}", short_id(c.commit_id), subject_or(c.message, "No commit message"));
    }
    case Tag::Rebase:
        return fmt::format("Current branch onto {}", as<cmd::Rebase>(kind).onto);
    case Tag::RebaseContinue:
    case Tag::RebaseAbort:
        return "Current rebase";
    case Tag::InteractiveRebase:
        return fmt::format("Current branch onto {}", as<cmd::InteractiveRebase>(kind).base);
    case Tag::InteractiveCherryPick: {
        auto const& entries = as<cmd::InteractiveCherryPick>(kind).entries;
        if (entries.empty())
            return "Selected commits";
        if (entries.size() == 1)
            return entry_subject(entries.front());
        return fmt::format("{} commits · {}", entries.size(), entry_subject(entries.front()));
    }
    case Tag::CherryPick: {
        auto const& c = as<cmd::CherryPick>(kind);
        return subject_or(c.summary, short_id(c.commit_id));
    }
    case Tag::Reset: {
        auto const& c = as<cmd::Reset>(kind);
        return fmt::format("{} · {}", c.target, foundation::reset_mode_option(c.mode));
    }
    case Tag::CreateTag: {
        auto const& c = as<cmd::CreateTag>(kind);
        return fmt::format("{} at {}", c.name, c.target);
    }
    case Tag::DeleteTag:
        return as<cmd::DeleteTag>(kind).name;
    case Tag::PushTag: {
        auto const& c = as<cmd::PushTag>(kind);
        return fmt::format("{} → {}", c.name, c.remote);
    }
    case Tag::DeleteRemoteTag: {
        auto const& c = as<cmd::DeleteRemoteTag>(kind);
        return fmt::format("{}/{}", c.remote, c.name);
    }
    case Tag::PruneLocalTags:
        return "Local tags missing on remotes";
    case Tag::AddRemote:
        return as<cmd::AddRemote>(kind).name;
    case Tag::RemoveRemote:
        return as<cmd::RemoveRemote>(kind).name;
    case Tag::SetRemoteUrl:
        return as<cmd::SetRemoteUrl>(kind).name;
    case Tag::CheckoutConflict: {
        auto const& c = as<cmd::CheckoutConflict>(kind);
        return fmt::format("{} · {}", path_text(c.path), c.side == ConflictSide::Ours ? "ours" : "theirs");
    }
    case Tag::CheckoutConflictBase:
        return path_text(as<cmd::CheckoutConflictBase>(kind).path);
    case Tag::AcceptConflictDeletion:
        return path_text(as<cmd::AcceptConflictDeletion>(kind).path);
    case Tag::LaunchMergetool:
        return path_text(as<cmd::LaunchMergetool>(kind).path);
    case Tag::SaveWorktreeFile: {
        auto const& c = as<cmd::SaveWorktreeFile>(kind);
        return path_text(c.path) + (c.stage ? " · stage after saving" : "");
    }
    case Tag::AppendGitignorePatterns: {
        auto const& patterns = as<cmd::AppendGitignorePatterns>(kind).patterns;
        if (patterns.empty())
            return ".gitignore";
        if (patterns.size() == 1)
            return patterns.front();
        return fmt::format("{} patterns: {}", patterns.size(), name_summary::elide_names(patterns, ", "));
    }
    case Tag::StageHunk:
    case Tag::UnstageHunk:
    case Tag::ApplyWorktreePatch:
        return "Selected hunk";
    case Tag::ExportPatch: {
        auto const& c = as<cmd::ExportPatch>(kind);
        return fmt::format("{} → {}", short_id(c.commit_id), path_text(c.dest));
    }
    case Tag::ExportRangePatch: {
        auto const& c = as<cmd::ExportRangePatch>(kind);
        return fmt::format("{} → {} → {}", short_id(c.from), c.to ? short_id(*c.to) : std::string("working tree"), path_text(c.dest));
    }
    case Tag::ApplyPatch:
        return path_text(as<cmd::ApplyPatch>(kind).patch);
    case Tag::AddWorktree: {
        auto const& c = as<cmd::AddWorktree>(kind);
        if (c.reference)
            return fmt::format("{} → {}", *c.reference, path_text(c.path));
        return path_text(c.path);
    }
    case Tag::RemoveWorktree:
        return path_text(as<cmd::RemoveWorktree>(kind).path);
    case Tag::ForceRemoveWorktree:
        return path_text(as<cmd::ForceRemoveWorktree>(kind).path);
    case Tag::AddSubmodule: {
        auto const& c = as<cmd::AddSubmodule>(kind);
        std::string text = c.name ? *c.name : path_text(c.path);
        if (c.branch)
            text += fmt::format(" · {}", *c.branch);
        return text;
    }
    case Tag::UpdateSubmodules:
        return "All submodules";
    case Tag::LoadSubmodule:
        return path_text(as<cmd::LoadSubmodule>(kind).path);
    case Tag::ChangeSubmodulePointer: {
        auto const& c = as<cmd::ChangeSubmodulePointer>(kind);
        return fmt::format("{} → {}", path_text(c.path), c.reference);
    }
    case Tag::RemoveSubmodule:
        return path_text(as<cmd::RemoveSubmodule>(kind).path);
    case Tag::RebuildCommitGraph:
        return fmt::format("Then retry: {}", hook_activity_label(*as<cmd::RebuildCommitGraph>(kind).retry));
    }
    std::unreachable();
}

}

std::optional<std::string> repo_command_context(RepoCommandKind const& kind)
{
    return util::single_line_context(raw_context(kind));
}

}
