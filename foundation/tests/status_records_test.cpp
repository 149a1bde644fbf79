#include "foundation/domain/status.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

using namespace foundation;

TEST(StatusRecords, ConflictKindFollowsThePresentStages)
{
    struct Case {
        bool base, ours, theirs;
        std::optional<FileConflictKind> kind;
    };
    Case const cases[] = {
        { true, false, false, FileConflictKind::BothDeleted },
        { false, true, false, FileConflictKind::AddedByUs },
        { true, true, false, FileConflictKind::DeletedByThem },
        { false, false, true, FileConflictKind::AddedByThem },
        { true, false, true, FileConflictKind::DeletedByUs },
        { false, true, true, FileConflictKind::BothAdded },
        { true, true, true, FileConflictKind::BothModified },
        { false, false, false, std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(fmt::format("{}{}{}", c.base, c.ours, c.theirs));
        EXPECT_EQ(file_conflict_kind_from_stages(c.base, c.ours, c.theirs), c.kind);
    }
}

TEST(StatusRecords, FileStatusComparesPathsByComponents)
{
    FileStatus a { "src//lib/./a.txt", FileStatusKind::Modified, std::nullopt, false };
    FileStatus b { "src/lib/a.txt", FileStatusKind::Modified, std::nullopt, false };
    EXPECT_EQ(a, b);
    b.resolved_in_worktree = true;
    EXPECT_NE(a, b);
    FileStatus c { "src/lib/b.txt", FileStatusKind::Modified, std::nullopt, false };
    EXPECT_NE(a, c);
}

TEST(StatusRecords, DiagnosticForms)
{
    FileStatus conflicted { "c.txt", FileStatusKind::Conflicted, FileConflictKind::BothModified, true };
    EXPECT_EQ(conflicted.debug_text(),
        "FileStatus { path: \"c.txt\", kind: Conflicted, conflict: Some(BothModified), resolved_in_worktree: true }");
    EXPECT_EQ((RepoStatus {}).debug_text(), "RepoStatus { staged: [], unstaged: [] }");

    EXPECT_EQ((FileSource { FileSource::WorkingDirectory {} }).debug_text(), "WorkingDirectory");
    EXPECT_EQ((FileSource { FileSource::Branch { "main" } }).debug_text(), "Branch(\"main\")");

    Worktree detached { "/w/tree", CommitId("abc"), std::nullopt, true };
    EXPECT_EQ(detached.debug_text(),
        "Worktree { path: \"/w/tree\", head: Some(CommitId(\"abc\")), branch: None, detached: true }");

    EXPECT_EQ((SubmoduleStatus { SubmoduleStatus::Unknown { U'U' } }).debug_text(), "Unknown('U')");
    EXPECT_EQ((SubmoduleStatus { SubmoduleStatus::MissingMapping {} }).debug_text(), "MissingMapping");

    SubmoduleDiffRange same { SubmoduleDiffRangeKind::CommitHistory, CommitId("abc"), CommitId("abc"), {}, std::nullopt };
    EXPECT_EQ(same.debug_text(),
        "SubmoduleDiffRange { kind: CommitHistory, from: Some(CommitId(\"abc\")), to: Some(CommitId(\"abc\")), "
        "changes: [], unavailable_reason: None }");
}
