// Submodules on real repositories: the listing, the summary of a moved
// pointer, moving the pointer and removing a submodule, each checked with git
// afterwards.

#include "foundation/domain/diff.h"
#include "foundation/services/repo_data.h"
#include "git-backend/backend_git.h"
#include "git-backend/repo/submodules/changes.h"
#include "git-backend/repo/submodules/edits.h"
#include "git-backend/tests/repo_fixture.h"

#include <gtest/gtest.h>

using namespace git_backend;
using foundation::CommitId;
using foundation::DiffTarget;
using foundation::FileStatusKind;
using foundation::Submodule;
using foundation::SubmoduleDiffRangeKind;
using foundation::SubmoduleInnerChange;
using foundation::SubmoduleStatus;
using test_support::TestRepo;
namespace fs = std::filesystem;

namespace {

std::string const null_id(40, '0');

std::shared_ptr<foundation::GitRepository> open_repo(fs::path const& path)
{
    return MUST(BackendGit().open(path));
}

// A repository to serve as a submodule's source, with one commit.
TestRepo library(std::string const& file)
{
    auto repo = TestRepo::init();
    repo.commit_file(file, "first\n", "start " + file);
    return repo;
}

void add_submodule(TestRepo& super, TestRepo const& source, std::string const& path, std::vector<std::string> const& options = {})
{
    std::vector<std::string> args { "-c", "protocol.file.allow=always", "submodule", "add", "-q" };
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(source.path().string());
    args.push_back(path);
    super.git(args);
}

// Runs git inside a submodule of `super`, with the fixed identity and dates.
std::string in(TestRepo& super, std::string const& path, std::vector<std::string> args)
{
    args.insert(args.begin(), { "-C", path });
    return super.git(args);
}

std::string trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// A superproject with the submodule "lib" committed at its source's first commit.
struct Super {
    TestRepo source = library("lib.txt");
    TestRepo repo = TestRepo::init();

    Super()
    {
        repo.commit_file("top.txt", "top\n", "top");
        add_submodule(repo, source, "lib");
        repo.git({ "commit", "-q", "-m", "add lib" });
    }
};

std::string status_name(SubmoduleStatus const& status)
{
    return std::visit(
        [](auto const& value) -> std::string {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, SubmoduleStatus::UpToDate>)
                return "UpToDate";
            else if constexpr (std::is_same_v<T, SubmoduleStatus::NotInitialized>)
                return "NotInitialized";
            else if constexpr (std::is_same_v<T, SubmoduleStatus::HeadMismatch>)
                return "HeadMismatch";
            else if constexpr (std::is_same_v<T, SubmoduleStatus::MergeConflict>)
                return "MergeConflict";
            else if constexpr (std::is_same_v<T, SubmoduleStatus::MissingMapping>)
                return "MissingMapping";
            else
                return "Unknown";
        },
        status.value);
}

struct Row {
    std::string path;
    std::string recorded;
    std::optional<std::string> checked_out;
    std::string status;
};

std::vector<Row> rows_of(std::vector<Submodule> const& listed)
{
    std::vector<Row> rows;
    for (auto const& s : listed)
        rows.push_back(Row { s.path.generic_string(), s.recorded_head.to_string(),
            s.checked_out_head ? std::optional<std::string>(s.checked_out_head->to_string()) : std::nullopt, status_name(s.status) });
    return rows;
}

void expect_rows(std::vector<Submodule> const& listed, std::vector<Row> const& expected)
{
    auto rows = rows_of(listed);
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(expected[i].path);
        EXPECT_EQ(rows[i].path, expected[i].path);
        EXPECT_EQ(rows[i].recorded, expected[i].recorded);
        EXPECT_EQ(rows[i].checked_out, expected[i].checked_out);
        EXPECT_EQ(rows[i].status, expected[i].status);
    }
}

SubmoduleInnerChange change(std::string path, FileStatusKind kind, std::optional<uint32_t> added, std::optional<uint32_t> deleted)
{
    return SubmoduleInnerChange { std::move(path), kind, added, deleted };
}

}

// --- Listing ---

TEST(SubmoduleListing, JoinsGitmodulesWithTheIndexAndDescendsIntoCheckedOutSubmodules)
{
    auto vendor = library("vendor.txt");
    auto lib = library("lib.txt");
    add_submodule(lib, vendor, "vendor/x");
    lib.git({ "commit", "-q", "-m", "vendor" });
    auto extra = library("extra.txt");

    auto super = TestRepo::init();
    super.commit_file("top.txt", "top\n", "top");
    EXPECT_TRUE(MUST(open_repo(super.path())->list_submodules()).empty());

    add_submodule(super, lib, "lib");
    super.git({ "-c", "protocol.file.allow=always", "submodule", "update", "-q", "--init", "--recursive" });
    add_submodule(super, extra, "lib-extra");
    // A gitlink that .gitmodules does not declare, and a declaration without a gitlink.
    super.git({ "update-index", "--add", "--cacheinfo", "160000," + extra.head() + ",orphan" });
    super.git({ "config", "-f", ".gitmodules", "submodule.ghost.path", "ghost" });
    super.git({ "config", "-f", ".gitmodules", "submodule.ghost.url", "../ghost" });
    super.git({ "add", ".gitmodules" });
    super.git({ "commit", "-q", "-m", "submodules" });
    super.git({ "submodule", "deinit", "-q", "-f", "lib-extra" });
    std::string recorded_lib = lib.head();
    in(super, "lib", { "commit", "-q", "--allow-empty", "-m", "ahead" });
    std::string ahead = trimmed(in(super, "lib", { "rev-parse", "HEAD" }));

    auto listed = MUST(open_repo(super.path())->list_submodules());
    // Nested paths sort by component: "lib/vendor/x" before "lib-extra".
    expect_rows(listed, {
                            { "lib", recorded_lib, ahead, "HeadMismatch" },
                            { "lib/vendor/x", vendor.head(), vendor.head(), "UpToDate" },
                            { "lib-extra", extra.head(), std::nullopt, "NotInitialized" },
                            { "orphan", extra.head(), std::nullopt, "MissingMapping" },
                        });

    // git agrees on the recorded and the checked-out commits.
    super.git({ "rm", "-q", "--cached", "orphan" });
    std::string status = super.git({ "submodule", "status", "--recursive" });
    EXPECT_NE(status.find("+" + ahead + " lib "), std::string::npos) << status;
    EXPECT_NE(status.find(" " + vendor.head() + " lib/vendor/x "), std::string::npos) << status;
    EXPECT_NE(status.find("-" + extra.head() + " lib-extra"), std::string::npos) << status;
}

TEST(SubmoduleListing, ReportsAnUnbornSubmoduleAndAConflictedPointer)
{
    // A checked-out submodule whose repository has no commit yet.
    {
        auto super = TestRepo::init();
        auto source = library("lib.txt");
        super.commit_file("top.txt", "top\n", "top");
        super.git({ "init", "-q", "inner" });
        super.git({ "update-index", "--add", "--cacheinfo", "160000," + source.head() + ",inner" });
        super.write(".gitmodules", "[submodule \"inner\"]\n\tpath = inner\n\turl = ../inner\n");
        super.git({ "add", ".gitmodules" });
        expect_rows(MUST(open_repo(super.path())->list_submodules()), { { "inner", source.head(), null_id, "HeadMismatch" } });
    }

    // Both sides of a merge moved the pointer to different commits.
    Super s;
    std::string base = s.source.head();
    s.source.branch("one");
    s.source.checkout("one");
    std::string one = s.source.commit_file("one.txt", "one\n", "one");
    s.source.checkout("main");
    std::string two = s.source.commit_file("two.txt", "two\n", "two");
    in(s.repo, "lib", { "fetch", "-q", "origin" });
    s.repo.branch("side");
    s.repo.checkout("side");
    in(s.repo, "lib", { "checkout", "-q", one });
    s.repo.git({ "commit", "-q", "-am", "lib to one" });
    s.repo.checkout("main");
    in(s.repo, "lib", { "checkout", "-q", two });
    s.repo.git({ "commit", "-q", "-am", "lib to two" });
    EXPECT_FALSE(s.repo.merge("side").ok());

    expect_rows(MUST(open_repo(s.repo.path())->list_submodules()), { { "lib", null_id, std::nullopt, "MergeConflict" } });
}

TEST(SubmoduleListing, ACancelledTokenGivesCancelledAndNoRows)
{
    Super s;
    auto repo = open_repo(s.repo.path());
    foundation::CancellationToken token;
    ASSERT_EQ(MUST(repo->list_submodules_cancellable(token)).size(), 1u);
    token.cancel();
    auto listed = repo->list_submodules_cancellable(token);
    ASSERT_FALSE(listed);
    EXPECT_TRUE(listed.error().is_cancelled());
}

// --- Diff summary ---

TEST(SubmoduleSummary, WorkTreeRangesFollowCommitsInsideAndTheStagedPointer)
{
    Super s;
    std::string first = s.source.head();
    auto repo = open_repo(s.repo.path());
    auto target = DiffTarget { DiffTarget::WorkingTree { "lib", foundation::DiffArea::Unstaged } };

    auto unchanged = MUST(repo->submodule_diff_summary(target));
    EXPECT_EQ(unchanged.path, "lib");
    EXPECT_EQ(unchanged.status, SubmoduleStatus { SubmoduleStatus::UpToDate {} });
    ASSERT_EQ(unchanged.ranges.size(), 2u);
    EXPECT_EQ(unchanged.ranges[0].kind, SubmoduleDiffRangeKind::StagedPointer);
    EXPECT_EQ(unchanged.ranges[0].from, CommitId(first));
    EXPECT_EQ(unchanged.ranges[0].to, CommitId(first));
    EXPECT_TRUE(unchanged.ranges[0].changes.empty());
    EXPECT_FALSE(unchanged.ranges[0].unavailable_reason);
    EXPECT_EQ(unchanged.ranges[1].kind, SubmoduleDiffRangeKind::UnstagedPointer);
    EXPECT_TRUE(unchanged.ranges[1].changes.empty());
    EXPECT_FALSE(unchanged.ranges[1].unavailable_reason);

    // Commits inside the submodule: the unstaged range lists their files.
    s.repo.write("lib/lib.txt", "first\nsecond\nthird\n");
    s.repo.write("lib/new.txt", "new\n");
    in(s.repo, "lib", { "add", "-A" });
    in(s.repo, "lib", { "commit", "-q", "-m", "inside" });
    std::string inside = trimmed(in(s.repo, "lib", { "rev-parse", "HEAD" }));
    // And uncommitted work in it: one staged edit, one unstaged.
    s.repo.write("lib/new.txt", "new\nstaged\n");
    in(s.repo, "lib", { "add", "new.txt" });
    s.repo.write("lib/lib.txt", "changed\n");

    auto moved = MUST(repo->submodule_diff_summary(target));
    EXPECT_EQ(moved.status, SubmoduleStatus { SubmoduleStatus::HeadMismatch {} });
    EXPECT_EQ(moved.checked_out_head, CommitId(inside));
    EXPECT_TRUE(moved.ranges[0].changes.empty());
    EXPECT_EQ(moved.ranges[1].from, CommitId(first));
    EXPECT_EQ(moved.ranges[1].to, CommitId(inside));
    std::vector<SubmoduleInnerChange> committed { change("lib.txt", FileStatusKind::Modified, 2, 0), change("new.txt", FileStatusKind::Added, 1, 0) };
    EXPECT_EQ(moved.ranges[1].changes, committed);
    EXPECT_EQ(moved.live_staged, std::vector { change("new.txt", FileStatusKind::Modified, 1, 0) });
    EXPECT_EQ(moved.live_unstaged, std::vector { change("lib.txt", FileStatusKind::Modified, 1, 3) });

    // The new pointer staged in the superproject: the staged range carries the commits.
    s.repo.git({ "add", "lib" });
    auto staged = MUST(repo->submodule_diff_summary(target));
    EXPECT_EQ(staged.ranges[0].from, CommitId(first));
    EXPECT_EQ(staged.ranges[0].to, CommitId(inside));
    EXPECT_EQ(staged.ranges[0].changes, committed);
    EXPECT_TRUE(staged.ranges[1].changes.empty());
    EXPECT_FALSE(staged.ranges[1].unavailable_reason);
}

TEST(SubmoduleSummary, SaysWhyARangeHasNoChanges)
{
    Super s;
    std::string first = s.source.head();
    auto lib = DiffTarget { DiffTarget::WorkingTree { "lib", foundation::DiffArea::Unstaged } };

    // A submodule added but not yet committed: HEAD has no pointer.
    auto other = library("other.txt");
    add_submodule(s.repo, other, "other");
    auto added = MUST(open_repo(s.repo.path())->submodule_diff_summary(DiffTarget { DiffTarget::WorkingTree { "other", foundation::DiffArea::Staged } }));
    EXPECT_FALSE(added.ranges[0].from);
    EXPECT_EQ(added.ranges[0].unavailable_reason, "Only one side of the submodule pointer is available.");

    // Declared but not checked out.
    s.repo.git({ "submodule", "deinit", "-q", "-f", "lib" });
    auto unloaded = MUST(open_repo(s.repo.path())->submodule_diff_summary(lib));
    EXPECT_EQ(unloaded.status, SubmoduleStatus { SubmoduleStatus::NotInitialized {} });
    EXPECT_TRUE(unloaded.live_staged.empty());
    EXPECT_TRUE(unloaded.live_unstaged.empty());
    EXPECT_EQ(unloaded.ranges[0].from, CommitId(first));
    EXPECT_EQ(unloaded.ranges[0].to, CommitId(first));
    EXPECT_EQ(unloaded.ranges[0].unavailable_reason, "Submodule history is not available locally.");
    EXPECT_EQ(unloaded.ranges[1].unavailable_reason, "Submodule is not loaded locally.");

    // Removed from the index but still in HEAD.
    s.repo.git({ "rm", "-q", "--cached", "lib" });
    auto removed = MUST(open_repo(s.repo.path())->submodule_diff_summary(lib));
    EXPECT_FALSE(removed.status);
    EXPECT_EQ(removed.ranges[0].from, CommitId(first));
    EXPECT_FALSE(removed.ranges[0].to);

    auto unknown = open_repo(s.repo.path())->submodule_diff_summary(DiffTarget { DiffTarget::WorkingTree { "top.txt", foundation::DiffArea::Unstaged } });
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error().display_text(), "submodule 'top.txt' is not configured in this repository");
}

TEST(SubmoduleSummary, CommitHistoryComparesTheCommitWithItsFirstParent)
{
    Super s;
    std::string adding = s.repo.head();
    std::string first = s.source.head();
    std::string second = s.source.commit_file("lib.txt", "first\nsecond\n", "second");
    s.source.branch("later");
    s.source.checkout("later");
    std::string never_fetched = s.source.commit_file("lib.txt", "first\nsecond\nthird\n", "third");
    in(s.repo, "lib", { "fetch", "-q", "origin", "main" });
    in(s.repo, "lib", { "checkout", "-q", second });
    std::string moving = s.repo.commit("lib to second");
    s.repo.git({ "update-index", "--cacheinfo", "160000," + never_fetched + ",lib" });
    s.repo.git({ "commit", "-q", "-m", "lib to a commit it never fetched" });
    std::string unfetched = s.repo.head();
    auto repo = open_repo(s.repo.path());
    auto summary_of = [&](std::string const& commit) {
        return repo->submodule_diff_summary(DiffTarget { DiffTarget::Commit { CommitId(commit), fs::path("lib") } });
    };

    auto moved = MUST(summary_of(moving));
    EXPECT_EQ(moved.mode, foundation::SubmoduleDiffSummaryMode::CommitHistory);
    EXPECT_EQ(moved.commit_id, CommitId(moving));
    EXPECT_EQ(moved.parent_commit_id, CommitId(adding));
    ASSERT_EQ(moved.ranges.size(), 1u);
    EXPECT_EQ(moved.ranges[0].kind, SubmoduleDiffRangeKind::CommitHistory);
    EXPECT_EQ(moved.ranges[0].from, CommitId(first));
    EXPECT_EQ(moved.ranges[0].to, CommitId(second));
    EXPECT_EQ(moved.ranges[0].changes, std::vector { change("lib.txt", FileStatusKind::Modified, 1, 0) });

    struct Case {
        std::string commit;
        std::string reason;
    } cases[] = {
        { adding, "Only one side of the submodule pointer is available." },
        { unfetched, "Submodule history is not available locally." },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.commit);
        auto summary = MUST(summary_of(c.commit));
        EXPECT_TRUE(summary.ranges[0].changes.empty());
        EXPECT_EQ(summary.ranges[0].unavailable_reason, c.reason);
    }

    auto short_id = summary_of(moving.substr(0, 39));
    ASSERT_FALSE(short_id);
    EXPECT_EQ(short_id.error().display_text(), "invalid commit id '" + moving.substr(0, 39) + "'");
    for (auto const& refused : { DiffTarget { DiffTarget::Commit { CommitId(moving), std::nullopt } },
             DiffTarget { DiffTarget::CommitRange { CommitId(adding), CommitId(moving), fs::path("lib") } } }) {
        auto result = repo->submodule_diff_summary(refused);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), foundation::Error::unsupported("submodule summaries require a submodule working-tree target or committed submodule path"));
    }
    foundation::CancellationToken token;
    token.cancel();
    auto cancelled = repo->submodule_diff_summary_cancellable(DiffTarget { DiffTarget::Commit { CommitId(moving), fs::path("lib") } }, token);
    ASSERT_FALSE(cancelled);
    EXPECT_TRUE(cancelled.error().is_cancelled());
}

TEST(SubmoduleInnerChanges, RenamesBinariesAndNestedPointersKeepGitsCounts)
{
    auto repo = TestRepo::init();
    repo.commit_file("old.txt", "one\ntwo\nthree\nfour\n", "start");
    std::string start = repo.head();
    repo.git({ "mv", "old.txt", "new.txt" });
    repo.append("new.txt", "five\n");
    repo.write("image.bin", std::string("\0\1\2\3", 4));
    auto nested = library("nested.txt");
    add_submodule(repo, nested, "nested");
    std::string end = repo.commit("rename, binary, submodule");

    auto changes = MUST(repo::submodules::changes::range_changes(repo.path(), CommitId(start), CommitId(end)));
    std::vector<foundation::CommitFileChange> expected {
        { ".gitmodules", FileStatusKind::Added, false, 3, 0 },
        { "image.bin", FileStatusKind::Added, false, std::nullopt, std::nullopt },
        { "nested", FileStatusKind::Added, true, 1, 0 },
        { "new.txt", FileStatusKind::Renamed, false, 1, 0 },
    };
    EXPECT_EQ(changes, expected);
    EXPECT_TRUE(MUST(repo::submodules::changes::range_changes(repo.path(), CommitId(end), CommitId(end))).empty());

    std::string missing(40, 'a');
    auto failed = repo::submodules::changes::range_changes(repo.path(), CommitId(missing), CommitId(end));
    ASSERT_FALSE(failed);
    EXPECT_TRUE(failed.error().display_text().starts_with("git diff --numstat -z --find-renames " + missing + " failed: ")) << failed.error().display_text();
}

// --- Changing the pointer ---

TEST(SubmodulePointer, MovesToABranchATagOrACommitAndStagesIt)
{
    Super s;
    std::string first = s.source.head();
    std::string second = s.source.commit_file("lib.txt", "second\n", "second");
    s.source.git({ "tag", "-a", "-m", "release", "v1", first });
    s.source.branch("feature", first);
    s.source.checkout("feature");
    std::string feature = s.source.commit_file("feature.txt", "feature\n", "feature");
    in(s.repo, "lib", { "fetch", "-q", "--tags", "origin" });
    auto repo = open_repo(s.repo.path());

    struct Case {
        std::string target;
        std::string expected;
    } cases[] = {
        { "origin/feature", feature },
        { "v1", first },
        { second, second },
        { second, second }, // already there: both commands still run
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.target);
        auto output = MUST(repo->change_submodule_pointer_with_output("lib", c.target));
        EXPECT_EQ(output.command, "Change submodule pointer lib");
        EXPECT_EQ(trimmed(in(s.repo, "lib", { "rev-parse", "HEAD" })), c.expected);
        EXPECT_NE(s.repo.try_git({ "-C", "lib", "symbolic-ref", "-q", "HEAD" }).exit_code, 0) << "HEAD is detached";
        EXPECT_EQ(s.repo.git({ "ls-files", "-s", "lib" }).substr(7, 40), c.expected);
    }
    EXPECT_EQ(s.repo.git({ "diff", "--cached", "--name-only" }), "lib\n");
}

TEST(SubmodulePointer, RefusesBadTargetsInnerChangesAndAnUnloadedSubmodule)
{
    Super s;
    std::string first = s.source.head();
    auto repo = open_repo(s.repo.path());

    struct Case {
        std::string target;
        std::string message_start;
    } cases[] = {
        { "no-such-ref", "submodule reference 'no-such-ref' did not resolve to an object" },
        { "HEAD^{tree}", "submodule reference 'HEAD^{tree}' does not point to a commit: " },
        { "HEAD:lib.txt", "submodule reference 'HEAD:lib.txt' does not point to a commit: " },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.target);
        auto refused = repo->change_submodule_pointer_with_output("lib", c.target);
        ASSERT_FALSE(refused);
        EXPECT_TRUE(refused.error().display_text().starts_with(c.message_start)) << refused.error().display_text();
    }

    for (auto staged : { false, true }) {
        SCOPED_TRACE(staged);
        s.repo.write("lib/lib.txt", "edited\n");
        if (staged)
            in(s.repo, "lib", { "add", "lib.txt" });
        auto refused = repo->change_submodule_pointer_with_output("lib", "HEAD");
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().display_text(), "submodule 'lib' has inner changes. Commit, stash, or discard them before changing the pointer.");
        in(s.repo, "lib", { "reset", "-q", "--hard" });
    }
    EXPECT_EQ(s.repo.git({ "status", "--porcelain" }), "");

    s.repo.git({ "submodule", "deinit", "-q", "-f", "lib" });
    auto unloaded = repo->change_submodule_pointer_with_output("lib", first);
    ASSERT_FALSE(unloaded);
    EXPECT_EQ(unloaded.error().display_text(), "submodule 'lib' is not initialized");
}

// --- Removing ---

namespace {

// What git still knows of a submodule in the superproject.
void expect_fully_removed(TestRepo& super, std::string const& path, std::string const& name)
{
    EXPECT_EQ(super.git({ "ls-files", "-s", "--", path }), "");
    EXPECT_FALSE(fs::exists(super.path() / path));
    EXPECT_EQ(super.try_git({ "config", "-f", ".gitmodules", "--get-regexp", "^submodule\\." + name + "\\." }).out, "");
    EXPECT_EQ(super.try_git({ "config", "--local", "--get-regexp", "^submodule\\." + name + "\\." }).out, "");
    EXPECT_FALSE(fs::exists(super.path() / ".git" / "modules" / name));
    EXPECT_EQ(super.try_git({ "fsck", "--no-progress" }).exit_code, 0);
}

}

TEST(SubmoduleRemoval, RemovesEverythingWhenNothingWouldBeLost)
{
    struct Case {
        std::string label;
        std::vector<std::string> options;
        std::string name;
        bool deinit_first;
    } cases[] = {
        { "checked out", {}, "lib", false },
        { "named differently", { "--name", "libname" }, "libname", false },
        { "not checked out", {}, "lib", true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.label);
        auto source = library("lib.txt");
        auto super = TestRepo::init();
        super.commit_file("top.txt", "top\n", "top");
        add_submodule(super, source, "lib", c.options);
        super.git({ "commit", "-q", "-m", "add lib" });
        if (c.deinit_first)
            super.git({ "submodule", "deinit", "-q", "-f", "lib" });

        auto output = MUST(open_repo(super.path())->remove_submodule_with_output("lib"));
        EXPECT_EQ(output.command, "Remove submodule lib");
        EXPECT_EQ(output.stdout_text.find("Kept its repository"), std::string::npos);
        expect_fully_removed(super, "lib", c.name);
        EXPECT_EQ(super.git({ "diff", "--cached", "--name-status" }), "M\t.gitmodules\nD\tlib\n");
    }
}

TEST(SubmoduleRemoval, KeepsTheRepositoryWhenItHoldsCommitsFoundNowhereElse)
{
    struct Case {
        std::string label;
        std::function<std::string(TestRepo&)> make_work; // returns the object that must survive
    } cases[] = {
        { "local branch", [](TestRepo& super) {
             in(super, "lib", { "checkout", "-q", "-b", "local" });
             super.write("lib/local.txt", "local\n");
             in(super, "lib", { "add", "local.txt" });
             in(super, "lib", { "commit", "-q", "-m", "local work" });
             std::string id = trimmed(in(super, "lib", { "rev-parse", "HEAD" }));
             in(super, "lib", { "checkout", "-q", "--detach", "HEAD~1" });
             return id;
         } },
        { "older stash", [](TestRepo& super) {
             super.write("lib/lib.txt", "stashed\n");
             in(super, "lib", { "stash", "-q" });
             std::string older = trimmed(in(super, "lib", { "rev-parse", "refs/stash" }));
             super.write("lib/lib.txt", "stashed again\n");
             in(super, "lib", { "stash", "-q" });
             return older;
         } },
        { "deinitialised earlier", [](TestRepo& super) {
             in(super, "lib", { "commit", "-q", "--allow-empty", "-m", "unpushed" });
             std::string id = trimmed(in(super, "lib", { "rev-parse", "HEAD" }));
             in(super, "lib", { "branch", "-q", "keep" });
             in(super, "lib", { "checkout", "-q", "--detach", "HEAD~1" });
             super.git({ "submodule", "deinit", "-q", "-f", "lib" });
             return id;
         } },
        { "recorded commit missing from the submodule", [](TestRepo& super) {
             in(super, "lib", { "commit", "-q", "--allow-empty", "-m", "unpushed" });
             std::string id = trimmed(in(super, "lib", { "rev-parse", "HEAD" }));
             in(super, "lib", { "branch", "-q", "keep" });
             in(super, "lib", { "checkout", "-q", "--detach", "HEAD~1" });
             super.git({ "update-index", "--cacheinfo", "160000," + std::string(40, 'b') + ",lib" });
             return id;
         } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.label);
        Super s;
        std::string kept = c.make_work(s.repo);

        auto output = MUST(open_repo(s.repo.path())->remove_submodule_with_output("lib"));
        fs::path module_dir = s.repo.path() / ".git" / "modules" / "lib";
        EXPECT_TRUE(output.stdout_text.ends_with("Kept its repository at " + module_dir.string() + ": it holds stashes or commits that no remote has."))
            << output.stdout_text;
        EXPECT_EQ(s.repo.git({ "ls-files", "-s", "--", "lib" }), "");
        EXPECT_EQ(s.repo.try_git({ "config", "--local", "--get-regexp", "^submodule\\.lib\\." }).out, "");
        EXPECT_EQ(s.repo.try_git({ "--git-dir=" + module_dir.string(), "cat-file", "-e", kept }).exit_code, 0);
        EXPECT_EQ(s.repo.try_git({ "--git-dir=" + module_dir.string(), "fsck", "--no-progress" }).exit_code, 0);
        EXPECT_EQ(s.repo.try_git({ "fsck", "--no-progress" }).exit_code, 0);
    }
}

TEST(SubmoduleRemoval, RefusesWhileTheSubmoduleHasChanges)
{
    struct Case {
        std::string label;
        std::function<void(TestRepo&)> change;
    } cases[] = {
        { "modified", [](TestRepo& super) { super.write("lib/lib.txt", "edited\n"); } },
        { "staged", [](TestRepo& super) {
             super.write("lib/lib.txt", "edited\n");
             in(super, "lib", { "add", "lib.txt" });
         } },
        { "untracked", [](TestRepo& super) { super.write("lib/untracked.txt", "new\n"); } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.label);
        Super s;
        c.change(s.repo);
        std::string before = s.repo.git({ "ls-files", "-s" });
        auto refused = open_repo(s.repo.path())->remove_submodule_with_output("lib");
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().display_text(), "submodule 'lib' has uncommitted changes. Commit or discard them before removing it.");
        EXPECT_EQ(s.repo.git({ "ls-files", "-s" }), before);
        EXPECT_TRUE(fs::exists(s.repo.path() / ".git" / "modules" / "lib"));
        EXPECT_TRUE(fs::exists(s.repo.path() / "lib" / "lib.txt"));
    }
}

// --- Shared edits ---

TEST(SubmoduleEdits, CombineTrimsAndJoinsOutputs)
{
    using foundation::CommandOutput;
    auto combined = repo::submodules::edits::combine("Both", { CommandOutput { "a", "x\n", "warn\n", 0 }, CommandOutput { "b", "", "\n", 0 },
                                                                   CommandOutput { "c", "y  ", "", 1 } });
    EXPECT_EQ(combined, (CommandOutput { "Both", "x\ny", "warn", 0 }));
    EXPECT_EQ(repo::submodules::edits::combine("None", {}), (CommandOutput { "None", "", "", 0 }));
}

TEST(SubmoduleEdits, NotesKeepAGitFailureIntact)
{
    using foundation::Error;
    foundation::GitFailure failure { "git submodule add", foundation::GitFailureId::CommandFailed, 128, "out", "err", std::nullopt };
    auto noted = repo::submodules::edits::with_note(Error::git(failure), "note");
    ASSERT_TRUE(noted.git_failure());
    EXPECT_EQ(noted.git_failure()->detail, "note");
    EXPECT_EQ(noted.git_failure()->exit_code, 128);
    EXPECT_EQ(noted.git_failure()->stderr_bytes, "err");
    EXPECT_EQ(repo::submodules::edits::with_note(noted, "more").git_failure()->detail, "note\n\nmore");
    EXPECT_EQ(repo::submodules::edits::with_note(Error::backend("broken"), "note").display_text(), "broken\n\nnote");
}

TEST(SubmoduleEdits, ForgettingMetadataStaysInsideTheModulesFolder)
{
    auto repo = TestRepo::init();
    fs::path git_dir = repo.path() / ".git";
    fs::create_directories(git_dir / "modules" / "group" / "inner" / "objects");
    fs::create_directories(git_dir / "modules" / "kept");
    repo.git({ "config", "submodule.group/inner.url", "../inner" });
    using repo::submodules::edits::forget_metadata;

    MUST(forget_metadata(repo.path(), git_dir, "group/inner"));
    EXPECT_FALSE(fs::exists(git_dir / "modules" / "group"));
    EXPECT_TRUE(fs::exists(git_dir / "modules" / "kept"));
    EXPECT_EQ(repo.try_git({ "config", "--get", "submodule.group/inner.url" }).out, "");
    MUST(forget_metadata(repo.path(), git_dir, "never-there"));

    for (auto name : { "../objects", "/etc", "a/../../hooks" }) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(forget_metadata(repo.path(), git_dir, name));
    }
    EXPECT_TRUE(fs::exists(git_dir / "objects"));
    EXPECT_TRUE(fs::exists(git_dir / "hooks"));
}

// --- Adding and updating ---

namespace {

// Adds through the backend with the source approved, as the dialog does after asking.
foundation::Result<foundation::CommandOutput> add_approved(foundation::GitRepository& repo, TestRepo const& source, fs::path const& path,
    std::optional<std::string_view> branch = std::nullopt)
{
    auto decision = MUST(repo.check_submodule_add_trust(source.path().string(), path));
    std::vector<foundation::SubmoduleTrustTarget> approved;
    if (auto* prompt = std::get_if<foundation::SubmoduleTrustDecision::Prompt>(&decision.value))
        approved = prompt->sources;
    return repo.add_submodule_with_output(source.path().string(), path, branch, std::nullopt, false, approved);
}

std::string detail_of(foundation::Error const& error)
{
    return error.git_failure() ? error.git_failure()->detail.value_or("") : error.display_text();
}

}

TEST(SubmoduleAdd, AFailedAddRemovesOnlyTheCheckoutItMadeItself)
{
    Super s;
    auto repo = open_repo(s.repo.path());
    fs::path modules = s.repo.path() / ".git" / "modules";

    // git clones, then cannot check out the branch: its checkout and module folder go.
    auto bad_branch = add_approved(*repo, s.source, "other", "no-such-branch");
    ASSERT_FALSE(bad_branch);
    ASSERT_TRUE(bad_branch.error().git_failure()) << bad_branch.error().display_text();
    EXPECT_EQ(bad_branch.error().git_failure()->command, "git submodule add --branch no-such-branch " + s.source.path().string() + " other");
    EXPECT_EQ(detail_of(bad_branch.error()).find("Cleanup"), std::string::npos) << detail_of(bad_branch.error());
    EXPECT_FALSE(fs::exists(s.repo.path() / "other"));
    EXPECT_FALSE(fs::exists(modules / "other"));

    // Already registered: git's error as it is, nothing removed.
    auto again = add_approved(*repo, s.source, "lib");
    ASSERT_FALSE(again);
    EXPECT_EQ(detail_of(again.error()).find("Cleanup"), std::string::npos);
    EXPECT_TRUE(fs::exists(s.repo.path() / "lib" / "lib.txt"));
    EXPECT_TRUE(fs::exists(modules / "lib"));

    // A folder that is not the attempt's own checkout stays, and the error says why.
    s.repo.write("plain/keep.txt", "mine\n");
    auto plain = add_approved(*repo, s.source, "plain");
    ASSERT_FALSE(plain);
    EXPECT_NE(detail_of(plain.error()).find("Cleanup after failed submodule add also failed: refusing to remove failed submodule checkout "
                  + (s.repo.path() / "plain").string() + " because it is not linked to "),
        std::string::npos)
        << detail_of(plain.error());
    EXPECT_EQ(s.repo.read("plain/keep.txt"), "mine\n");

    test_support::TempDir elsewhere;
    auto outside = add_approved(*repo, s.source, elsewhere.path() / "x");
    ASSERT_FALSE(outside);
    EXPECT_NE(detail_of(outside.error()).find("refusing to clean failed submodule add outside repository workdir: " + (elsewhere.path() / "x").string()),
        std::string::npos)
        << detail_of(outside.error());
    EXPECT_EQ(s.repo.try_git({ "fsck", "--no-progress" }).exit_code, 0);
}

TEST(SubmoduleUpdate, AGitlinkThatGitmodulesDoesNotDeclareIsNotUpdated)
{
    Super s;
    s.repo.git({ "update-index", "--add", "--cacheinfo", "160000," + s.source.head() + ",orphan" });
    s.repo.git({ "commit", "-q", "-m", "orphan" });
    auto clone = TestRepo::clone(s.repo.path().string());
    auto repo = open_repo(clone.path());
    auto decision = MUST(repo->check_submodule_update_trust());
    auto approved = std::get<foundation::SubmoduleTrustDecision::Prompt>(decision.value).sources;
    ASSERT_EQ(approved.size(), 1u);
    EXPECT_EQ(approved[0].submodule_path, "lib");

    auto updated = repo->update_submodules_with_output(approved);
    ASSERT_TRUE(updated) << updated.error().display_text();
    EXPECT_EQ(clone.read("lib/lib.txt"), "first\n");
    EXPECT_FALSE(fs::exists(clone.path() / "orphan" / ".git"));
}
