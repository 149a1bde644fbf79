#include "state/model/pane_types.h"

#include "foundation/util/debug_text.h"

namespace state {

std::string AllFilesSource::debug_text() const
{
    struct Visitor {
        std::string operator()(all_files_source::WorkingDirectory const&) const { return "WorkingDirectory"; }
        std::string operator()(all_files_source::Commit const& commit) const { return foundation::debug::tuple("Commit", commit.commit_id); }
        std::string operator()(all_files_source::Worktree const& worktree) const { return foundation::debug::tuple("Worktree", worktree.path); }
    };
    return std::visit(Visitor {}, value);
}

std::string_view debug_name(ConflictFileLoadMode mode)
{
    return mode == ConflictFileLoadMode::Full ? "Full" : "CurrentOnly";
}

namespace {

std::string bytes_text(std::optional<foundation::SharedBytes> const& bytes)
{
    if (!bytes)
        return "None";
    return "Some(" + foundation::debug::unsigned_text(*bytes ? (*bytes)->size() : 0) + " bytes)";
}

}

std::string ConflictFile::debug_text() const
{
    return foundation::debug::Struct("ConflictFile")
        .raw_field("path", path.debug_text())
        .raw_field("base_bytes", bytes_text(base_bytes))
        .raw_field("ours_bytes", bytes_text(ours_bytes))
        .raw_field("theirs_bytes", bytes_text(theirs_bytes))
        .raw_field("current_bytes", bytes_text(current_bytes))
        .field("base", base)
        .field("ours", ours)
        .field("theirs", theirs)
        .field("current", current)
        .finish();
}

std::string ForeignDiffOrigin::debug_text() const
{
    if (auto const* worktree = std::get_if<foreign_diff_origin::Worktree>(&value))
        return foundation::debug::Struct("Worktree").field("branch", worktree->branch).field("detached", worktree->detached).finish();
    return "Submodule";
}

std::string InlineSubmoduleDiffSection::debug_text() const
{
    struct Visitor {
        std::string operator()(inline_submodule_diff_section::Range const& range) const { return foundation::debug::tuple("Range", range.kind); }
        std::string operator()(inline_submodule_diff_section::LiveStaged const&) const { return "LiveStaged"; }
        std::string operator()(inline_submodule_diff_section::LiveUnstaged const&) const { return "LiveUnstaged"; }
        std::string operator()(inline_submodule_diff_section::Unchanged const&) const { return "Unchanged"; }
    };
    return std::visit(Visitor {}, value);
}

std::string InlineSubmoduleDiffEntry::debug_text() const
{
    return foundation::debug::Struct("InlineSubmoduleDiffEntry")
        .field("path", path)
        .field("kind", kind)
        .field("target", target)
        .raw_field("section", section.debug_text())
        .finish();
}

std::vector<InlineSubmoduleDiffEntry> worktree_inline_diff_entries(foundation::WorktreeDirtySummary const& summary)
{
    std::vector<InlineSubmoduleDiffEntry> entries;
    entries.reserve(summary.staged.size() + summary.unstaged.size());
    auto add = [&](foundation::FileStatus const& status, foundation::DiffArea area, InlineSubmoduleDiffSection section) {
        entries.push_back({ status.path, status.kind,
            foundation::DiffTarget { foundation::diff_target::WorkingTree { status.path, area } }, section });
    };
    for (auto const& status : summary.staged)
        add(status, foundation::DiffArea::Staged, { inline_submodule_diff_section::LiveStaged {} });
    for (auto const& status : summary.unstaged)
        add(status, foundation::DiffArea::Unstaged, { inline_submodule_diff_section::LiveUnstaged {} });
    return entries;
}

std::string SidebarDataRequest::debug_text() const
{
    return foundation::debug::Struct("SidebarDataRequest").field("worktrees", worktrees).field("submodules", submodules).field("stashes", stashes).finish();
}

std::string_view debug_name(GitOperationOuterOutcome outcome)
{
    static constexpr std::string_view names[] = { "Succeeded", "Failed", "Cancelled", "TimedOut" };
    return names[static_cast<size_t>(outcome)];
}

}
