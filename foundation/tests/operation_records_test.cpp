#include "foundation/services/command.h"
#include "foundation/services/pull_mode.h"
#include "foundation/services/push.h"
#include "foundation/services/rebase.h"
#include "foundation/services/repo_data.h"

#include <gtest/gtest.h>

using namespace foundation;

TEST(ConflictMarkers, CountsMarkerLines)
{
    struct Case {
        char const* text;
        size_t count;
    };
    Case const cases[] = {
        { "<<<<<<< HEAD\n", 1 },
        { "======\n", 0 },
        { "=======\n", 1 },
        { "<<<<<<=\n", 0 },
        { " <<<<<<<\n", 0 },
        { "|||||||", 1 },
        { ">>>>>>> theirs\r\n", 1 },
        { "<<<<<<< ours\na\n=======\nb\n>>>>>>> theirs", 3 },
        { "=======\nmiddle\n=======\n", 2 },
        { "", 0 },
        { "plain\ntext\n", 0 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        auto result = validate_conflict_resolution_text(c.text);
        EXPECT_EQ(result.marker_lines, c.count);
        EXPECT_EQ(result.has_markers, c.count > 0);
    }
}

TEST(OperationRecords, Comparisons)
{
    ForcePushLease lease { "origin", "main", CommitId("aaa"), "main", CommitId("bbb") };
    ForcePushLease moved = lease;
    moved.local_head = CommitId("ccc");
    EXPECT_NE(lease, moved);
    EXPECT_EQ(lease, (ForcePushLease { "origin", "main", CommitId("aaa"), "main", CommitId("bbb") }));

    InteractiveRebaseEntry absent { InteractiveRebaseAction::Reword, "aaa", "s", "s\n", std::nullopt };
    InteractiveRebaseEntry empty = absent;
    empty.new_message = "";
    EXPECT_NE(std::vector { absent }, std::vector { empty });
    EXPECT_EQ(std::vector { absent }, std::vector { absent });

    SubmoduleTrustTarget a { "libs//x", "file:///src/x", "/src/x" };
    SubmoduleTrustTarget b { "libs/x", "file:///src/x", "/src/./x" };
    EXPECT_EQ(a, b);
}

TEST(OperationRecords, MergetoolResultAsCommandOutput)
{
    MergetoolResult done { "meld", "meld a b c", "ok", "", 0, true, "merged\n" };
    auto output = done.to_command_output();
    ASSERT_TRUE(output);
    EXPECT_EQ(output->command, "mergetool (meld)");
    EXPECT_EQ(output->stdout_text, "ok");
    EXPECT_EQ(output->exit_code, 0);

    MergetoolResult failed { "meld", "meld a b c", "", "boom", 1, false, std::nullopt };
    auto error = failed.to_command_output();
    ASSERT_FALSE(error);
    EXPECT_EQ(error.error().display_text(), "Mergetool 'meld' did not complete successfully");
}

TEST(OperationRecords, DiagnosticForms)
{
    CommandOutput output { "git commit --amend", "", "warn\n", 0 };
    EXPECT_EQ(output.debug_text(),
        "CommandOutput { command: \"git commit --amend\", stdout: \"\", stderr: \"warn\\n\", exit_code: Some(0) }");

    SafePushAfterCommitDecision blocked { SafePushAfterCommitDecision::Blocked { std::nullopt, "Upstream moved." } };
    EXPECT_EQ(blocked.debug_text(), "Blocked { lease: None, summary: \"Upstream moved.\" }");
    SafePushAfterCommitDecision push { SafePushAfterCommitDecision::Push { { "origin", "main", "main", CommitId("abc") } } };
    EXPECT_EQ(push.debug_text(),
        "Push { target: SafePushAfterCommitTarget { remote: \"origin\", branch: \"main\", local_branch: \"main\", "
        "local_head: CommitId(\"abc\") } }");
    SafePushAfterCommitDecision set_upstream { SafePushAfterCommitDecision::PushSetUpstream { { "origin", "topic", "topic", CommitId("abc") } } };
    EXPECT_EQ(set_upstream.debug_text(),
        "PushSetUpstream { target: SafePushAfterCommitTarget { remote: \"origin\", branch: \"topic\", local_branch: \"topic\", "
        "local_head: CommitId(\"abc\") } }");

    EXPECT_EQ((SubmoduleTrustDecision { SubmoduleTrustDecision::Proceed {} }).debug_text(), "Proceed");
    EXPECT_EQ((GitIdentityOverride { "Ada", "ada@example.com" }).debug_text(),
        "GitIdentityOverride { name: \"Ada\", email: \"ada@example.com\" }");
    EXPECT_EQ(debug_name(PullMode::FastForwardOnly), "FastForwardOnly");
    EXPECT_EQ(debug_name(ResetMode::Hard), "Hard");
    EXPECT_EQ(debug_name(SequencerState::CherryPick), "CherryPick");
    EXPECT_EQ(debug_name(RemoteUrlKind::Push), "Push");
    EXPECT_EQ(debug_name(ConflictSide::Theirs), "Theirs");

    ConflictFileStages stages { "c.txt", std::nullopt, std::make_shared<std::string const>("ours"), std::nullopt };
    EXPECT_EQ(stages.debug_text(), "ConflictFileStages { path: \"c.txt\", base: None, ours: Some(<4 bytes>), theirs: None }");
    ConflictFileStages copy { "c.txt", std::nullopt, std::make_shared<std::string const>("ours"), std::nullopt };
    EXPECT_EQ(stages, copy);
}
