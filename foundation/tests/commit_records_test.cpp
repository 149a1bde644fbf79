#include "foundation/domain/commit.h"
#include "foundation/domain/refs.h"
#include "foundation/domain/repo_spec.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <sstream>
#include <unordered_set>

using namespace foundation;

namespace {
constexpr char const* hex_a = "1111111111111111111111111111111111111111";
constexpr char const* hex_b = "2222222222222222222222222222222222222222";
}

TEST(CommitId, TextIgnoresWidthAndFill)
{
    CommitId id(hex_a);
    EXPECT_EQ(fmt::format("{:>50}", id), hex_a);
    EXPECT_EQ(fmt::format("{:*<50}", id), hex_a);
    std::ostringstream out;
    out.width(50);
    out.fill('*');
    out << id << "|";
    EXPECT_EQ(out.str(), std::string(hex_a) + "|");
    EXPECT_EQ(id.to_string(), hex_a);
    EXPECT_EQ(id.debug_text(), fmt::format("CommitId(\"{}\")", hex_a));
}

TEST(CommitId, CopiesShareTheTextAndCompareByContent)
{
    CommitId id(hex_a);
    CommitId copy = id;
    EXPECT_TRUE(copy.shared_text().same_buffer(id.shared_text()));
    CommitId separate { std::string(hex_a) };
    EXPECT_FALSE(separate.shared_text().same_buffer(id.shared_text()));
    EXPECT_EQ(separate, id);
    EXPECT_NE(CommitId(hex_b), id);

    std::unordered_set<CommitId> set { id, separate, CommitId(hex_b) };
    EXPECT_EQ(set.size(), 2u);
}

TEST(CommitRecords, TimesBeforeTheEpoch)
{
    // A committer time before 1970 is the epoch itself, so two such commits agree.
    EXPECT_EQ(time_point_clamped_to_epoch(-5), time_point_clamped_to_epoch(-86400));
    EXPECT_EQ(time_point_clamped_to_epoch(-5), TimePoint {});
    EXPECT_EQ(time_point_clamped_to_epoch(12), TimePoint(std::chrono::seconds(12)));
    // Reflog and stash times are absent instead; the epoch itself is kept.
    EXPECT_FALSE(time_point_if_after_epoch(-1));
    EXPECT_EQ(time_point_if_after_epoch(0), TimePoint {});
}

TEST(CommitRecords, PageCopiesShareTextsAndCompareEqual)
{
    Commit root { CommitId(hex_a), {}, "Initial", "Ada", time_point_clamped_to_epoch(1000) };
    Commit merge { CommitId(hex_b), { CommitId(hex_a), CommitId(hex_a) }, "Merge", "Ada", time_point_clamped_to_epoch(2000) };
    LogPage page { { merge, root }, LogCursor { CommitId(hex_a), std::nullopt, SharedString("7") } };
    LogPage copy = page;
    EXPECT_EQ(copy, page);
    EXPECT_TRUE(copy.commits[0].summary.same_buffer(page.commits[0].summary));

    copy.next_cursor->resume_token = SharedString("8");
    EXPECT_NE(copy, page);
    LogPage last { { root }, std::nullopt };
    EXPECT_NE(last, page);

    // Times compare to the nanosecond.
    Commit later = root;
    later.time += std::chrono::nanoseconds(1);
    EXPECT_NE(later, root);
}

TEST(CommitRecords, DiagnosticForms)
{
    Commit commit { CommitId(hex_a), {}, "Fix \"quotes\"", "Ada", time_point_clamped_to_epoch(5) };
    EXPECT_EQ(commit.debug_text(),
        fmt::format("Commit {{ id: CommitId(\"{}\"), parent_ids: [], summary: \"Fix \\\"quotes\\\"\", author: \"Ada\", "
                    "time: TimePoint {{ secs: 5, nanos: 0 }} }}",
            hex_a));

    LogPage empty;
    EXPECT_EQ(empty.debug_text(), "LogPage { commits: [], next_cursor: None }");

    ReflogEntry entry { 3, CommitId(hex_b), "checkout: moving", std::nullopt, "HEAD@{3}", "Ada" };
    EXPECT_EQ(entry.debug_text(),
        fmt::format("ReflogEntry {{ index: 3, new_id: CommitId(\"{}\"), message: \"checkout: moving\", time: None, "
                    "selector: \"HEAD@{{3}}\", author: \"Ada\" }}",
            hex_b));

    CommitFileChange change { "src/a.txt", FileStatusKind::Renamed, false, 4u, std::nullopt };
    EXPECT_EQ(change.debug_text(),
        "CommitFileChange { path: \"src/a.txt\", kind: Renamed, is_submodule: false, additions: Some(4), deletions: None }");

    ChangeRequestPreview preview;
    EXPECT_EQ(preview.debug_text(), "ChangeRequestPreview { commits: [], changed_files: 0, conflicts: None }");
    EXPECT_EQ(std::string(debug_name(HistoryMode::MergesOnly)), "MergesOnly");
}

TEST(RefRecords, UpstreamSplitsAtTheFirstSlash)
{
    auto upstream = Upstream::from_short_name("origin/feature/x");
    ASSERT_TRUE(upstream);
    EXPECT_EQ(upstream->remote, "origin");
    EXPECT_EQ(upstream->branch, "feature/x");
    // An upstream that is a local branch is not represented.
    EXPECT_FALSE(Upstream::from_short_name("main"));
}

TEST(RefRecords, DiagnosticForms)
{
    Branch branch { "feature/x", CommitId(hex_a), Upstream { "origin", "feature/x" }, UpstreamDivergence { 2, 0 } };
    EXPECT_EQ(branch.debug_text(),
        fmt::format("Branch {{ name: \"feature/x\", target: CommitId(\"{}\"), upstream: Some(Upstream {{ remote: \"origin\", "
                    "branch: \"feature/x\" }}), divergence: Some(UpstreamDivergence {{ ahead: 2, behind: 0 }}) }}",
            hex_a));
    EXPECT_EQ((Remote { "origin", std::nullopt }).debug_text(), "Remote { name: \"origin\", url: None }");
    EXPECT_EQ((RefMetadata { "Ada", -3, "Subject" }).debug_text(),
        "RefMetadata { author: \"Ada\", committed_at: -3, summary: \"Subject\" }");
    // A path that is not UTF-8 prints with the replacement character.
    EXPECT_EQ((RepoSpec { std::filesystem::path("/tmp/r\xff") }).debug_text(), "RepoSpec { workdir: \"/tmp/r\uFFFD\" }");
}
