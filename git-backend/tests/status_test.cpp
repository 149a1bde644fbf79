#include "git-backend/repo/history/readers.h"
#include "git-backend/repo/stamp.h"
#include "git-backend/repo/status/cache_tree.h"
#include "git-backend/repo/status/conflicts.h"
#include "git-backend/repo/status/gitlinks.h"
#include "git-backend/repo/status/lanes.h"
#include "git-backend/repo/status/pipeline.h"
#include "git-backend/repo/status/worktree.h"
#include "git-backend/tests/repo_fixture.h"

#include <fmt/format.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

using namespace git_backend;
using namespace git_backend::repo::status;
using test_support::TestRepo;

namespace {

struct Fixture {
    std::unique_ptr<repo::SharedRepo> shared;
    std::filesystem::path workdir;
    StatusCaches caches;

    explicit Fixture(std::filesystem::path const& path)
        : shared(test_util::open_shared(path))
        , workdir(path)
    {
    }
    StatusContext context() { return { *shared, workdir, caches }; }
    Lanes status() { return MUST(status_cancellable_impl(context(), foundation::CancellationToken())); }
};

std::string lane_text(Lane const& lane)
{
    static char const* const kinds[] = { "Untracked", "Modified", "Added", "Deleted", "Renamed", "Conflicted" };
    std::string text;
    for (auto const& entry : lane)
        text += fmt::format("{} {}\n", kinds[static_cast<int>(entry.kind)], entry.path.native());
    return text;
}

std::optional<Kind> kind_of_porcelain(char c)
{
    switch (c) {
    case 'A':
        return Kind::Added;
    case 'M':
    case 'T':
        return Kind::Modified;
    case 'D':
        return Kind::Deleted;
    case 'R':
        return Kind::Renamed;
    case 'C':
        return Kind::Added;
    default:
        return std::nullopt;
    }
}

// git's own answer, in the backend's lane form.
Lanes git_status_lanes(TestRepo& repo)
{
    Lanes lanes;
    auto records = test_util::split(repo.git({ "status", "--porcelain=v2", "-z", "--untracked-files=all" }), '\0');
    for (size_t i = 0; i < records.size(); ++i) {
        std::string const& record = records[i];
        auto fields_path = [&](int fields) {
            size_t pos = 0;
            for (int f = 0; f < fields; ++f)
                pos = record.find(' ', pos) + 1;
            return record.substr(pos);
        };
        if (record[0] == '1' || record[0] == '2') {
            std::string path = fields_path(record[0] == '1' ? 8 : 9);
            if (auto kind = kind_of_porcelain(record[2]))
                lanes.staged.push_back({ path, *kind, std::nullopt, false });
            if (auto kind = kind_of_porcelain(record[3]))
                lanes.unstaged.push_back({ path, *kind, std::nullopt, false });
            if (record[0] == '2')
                ++i;
        } else if (record[0] == 'u') {
            lanes.unstaged.push_back({ fields_path(10), Kind::Conflicted, std::nullopt, false });
        } else if (record[0] == '?') {
            std::string path = record.substr(2);
            if (!path.empty() && path.back() == '/')
                path.pop_back();
            lanes.unstaged.push_back({ path, Kind::Untracked, std::nullopt, false });
        }
    }
    lanes::sort_and_dedup(lanes.staged);
    lanes::sort_and_dedup(lanes.unstaged);
    return lanes;
}

// Both lanes as git's own status gives them.
void expect_lanes_agree_with_git(Fixture& fixture, TestRepo& repo)
{
    Lanes ours = fixture.status();
    Lanes git = git_status_lanes(repo);
    EXPECT_EQ(lane_text(ours.staged), lane_text(git.staged));
    EXPECT_EQ(lane_text(ours.unstaged), lane_text(git.unstaged));
}

// Sets a file's modification time to whole second `seconds` plus `nanoseconds`.
void set_mtime(std::filesystem::path const& path, time_t seconds, long nanoseconds)
{
    timespec times[2] = { { seconds, nanoseconds }, { seconds, nanoseconds } };
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// The modification time the index records for a path, as git prints it ("sec:nsec").
std::string index_mtime(TestRepo& repo, std::string const& path)
{
    std::string debug = repo.git({ "ls-files", "--debug", "--", path });
    size_t at = debug.find("mtime: ");
    if (at == std::string::npos)
        return {};
    size_t end = debug.find('\n', at);
    return debug.substr(at + 7, end - at - 7);
}

// A file rewritten with its old content within the second git recorded: the
// index holds the same whole second but other nanoseconds, so libgit2 hashes
// it until the index is refreshed. `b.txt` really changes, with the same size.
struct RacyRepo {
    TestRepo repo = TestRepo::init();
    time_t second = ::time(nullptr) - 100;

    RacyRepo()
    {
        repo.commit_file("a.txt", "one\n", "first");
        repo.commit_file("b.txt", "two\n", "second");
        set_mtime(repo / "a.txt", second, 100'000'000);
        set_mtime(repo / "b.txt", second, 100'000'000);
        repo.git({ "update-index", "--refresh" });
        repo.write("a.txt", "one\n");
        repo.write("b.txt", "TWO\n");
        set_mtime(repo / "a.txt", second, 700'000'000);
        set_mtime(repo / "b.txt", second, 700'000'000);
    }
    std::string recorded() { return fmt::format("{}:100000000", second); }
    std::string touched() { return fmt::format("{}:700000000", second); }
};

size_t hashed_by_status(Fixture& fixture)
{
    auto view = MUST(fixture.shared->view());
    Lane lane;
    worktree::Report report;
    MUST(worktree::collect(view, lane, false, &report));
    return report.hashed;
}

Lane without_conflict_details(Lane lane)
{
    for (auto& entry : lane) {
        entry.conflict.reset();
        entry.resolved_in_worktree = false;
    }
    return lane;
}

}

TEST(StatusPipeline, AgreesWithGitOnGeneratedRepositories)
{
    for (unsigned seed : { 1u, 2u, 3u, 4u, 5u, 6u }) {
        SCOPED_TRACE(fmt::format("seed {}", seed));
        auto repo = TestRepo::init();
        test_util::generate_history(repo, seed, 25);
        test_util::generate_worktree_changes(repo, seed);
        Fixture fixture(repo.path());
        expect_lanes_agree_with_git(fixture, repo);
    }
}

TEST(StatusPipeline, UnbornHeadListsStagedAdditionsAndUntrackedFiles)
{
    auto repo = TestRepo::init();
    repo.write("a.txt", "a\n");
    repo.write("b.txt", "b\n");
    repo.write("new dir/c.txt", "c\n");
    repo.git({ "add", "a.txt", "b.txt" });
    Fixture fixture(repo.path());
    Lanes lanes = fixture.status();
    EXPECT_EQ(lane_text(lanes.staged), "Added a.txt\nAdded b.txt\n");
    EXPECT_EQ(lane_text(lanes.unstaged), "Untracked new dir/c.txt\n");
}

TEST(StatusPipeline, EmptyRepositoryWithoutIndexIsCachedOnce)
{
    auto repo = TestRepo::init();
    repo.write("x", "x\n");
    Fixture fixture(repo.path());
    Lanes first = fixture.status();
    Lanes second = fixture.status();
    EXPECT_TRUE(first.staged.empty());
    EXPECT_EQ(lane_text(second.unstaged), "Untracked x\n");
    EXPECT_EQ(fixture.caches.staged_computations.load(), 1u);
}

TEST(StatusPipeline, StagedLaneIsRecomputedOnlyWhenIndexOrHeadMoves)
{
    auto repo = TestRepo::init();
    repo.commit_file("a.txt", "a\n", "first");
    Fixture fixture(repo.path());
    fixture.status();
    fixture.status();
    EXPECT_EQ(fixture.caches.staged_computations.load(), 1u);

    repo.write("a.txt", "changed\n");
    repo.git({ "add", "a.txt" });
    EXPECT_EQ(lane_text(fixture.status().staged), "Modified a.txt\n");
    EXPECT_EQ(fixture.caches.staged_computations.load(), 2u);

    repo.git({ "commit", "-q", "-m", "second" });
    EXPECT_TRUE(fixture.status().staged.empty());
    EXPECT_EQ(fixture.caches.staged_computations.load(), 3u);
}

TEST(StatusPipeline, RenamesFollowConfiguration)
{
    struct Case {
        char const* renames;
        char const* expected;
    } const cases[] = {
        { nullptr, "Renamed b.txt\n" },
        { "false", "Deleted a.txt\nAdded b.txt\n" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.renames ? c.renames : "default");
        auto repo = TestRepo::init();
        repo.commit_file("a.txt", "some content that stays the same\nacross the move\n", "first");
        if (c.renames)
            repo.git({ "config", "diff.renames", c.renames });
        repo.git({ "mv", "a.txt", "b.txt" });
        Fixture fixture(repo.path());
        Lane staged = fixture.status().staged;
        lanes::sort_and_dedup(staged);
        EXPECT_EQ(lane_text(staged), c.expected);
    }
}

TEST(StatusPipeline, ConflictedMergeMarksPathsAndResolution)
{
    auto repo = TestRepo::init();
    repo.commit_file("base.txt", "base\n", "base");
    repo.make_conflict("conflict.txt");
    Fixture fixture(repo.path());
    Lanes lanes = fixture.status();
    ASSERT_EQ(lane_text(lanes.unstaged), "Conflicted conflict.txt\n");
    EXPECT_EQ(lanes.unstaged[0].conflict, Conflict::BothModified);
    EXPECT_FALSE(lanes.unstaged[0].resolved_in_worktree);
    EXPECT_EQ(lane_text(lanes.staged), "");
    EXPECT_TRUE(index_has_conflicts(*fixture.shared));

    repo.write("conflict.txt", "resolved\n");
    lanes = fixture.status();
    ASSERT_EQ(lanes.unstaged.size(), 1u);
    EXPECT_TRUE(lanes.unstaged[0].resolved_in_worktree);
    EXPECT_EQ(without_conflict_details(lanes.unstaged), without_conflict_details(git_status_lanes(repo).unstaged));
}

TEST(StatusPipeline, AwkwardFilesAgreeWithGit)
{
    auto repo = TestRepo::init();
    repo.write("with space.txt", "a\n");
    repo.write("-leading-dash.txt", "a\n");
    repo.write(std::string("latin1-\xe9.txt"), "a\n");
    repo.write("crlf.txt", "a\r\nb\r\n");
    repo.write("binary.dat", std::string("\0\1\2", 3));
    std::filesystem::create_symlink("with space.txt", repo / "link");
    repo.commit("awkward");
    repo.append("with space.txt", "b\n");
    repo.append(std::string("latin1-\xe9.txt"), "b\n");
    repo.write("crlf.txt", "a\r\nc\r\n");
    std::filesystem::remove(repo / "link");
    std::filesystem::create_symlink("-leading-dash.txt", repo / "link");
    repo.git({ "add", "--", "-leading-dash.txt" });
    repo.remove("binary.dat");
    Fixture fixture(repo.path());
    Lanes ours = fixture.status();
    Lanes git = git_status_lanes(repo);
    EXPECT_EQ(lane_text(ours.staged), lane_text(git.staged));
    EXPECT_EQ(lane_text(ours.unstaged), lane_text(git.unstaged));
    EXPECT_NE(lane_text(ours.unstaged).find("latin1-\xe9.txt"), std::string::npos);
}

TEST(StatusPipeline, ChangedShapesOfTheWorkTreeAgreeWithGit)
{
    struct Case {
        char const* name;
        std::function<void(TestRepo&)> change;
    };
    Case const cases[] = {
        { "file replaced by a folder", [](TestRepo& repo) {
             repo.remove("top.txt");
             repo.write("top.txt/inside.txt", "i\n");
         } },
        { "folder replaced by a file", [](TestRepo& repo) {
             std::filesystem::remove_all(repo / "dir");
             repo.write("dir", "now a file\n");
         } },
        { "link replaced by a file", [](TestRepo& repo) {
             repo.remove("link");
             repo.write("link", "top.txt");
         } },
        { "executable bit set", [](TestRepo& repo) {
             std::filesystem::permissions(repo / "top.txt", std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
         } },
        { "untracked beside ignored files in a tracked ignored folder", [](TestRepo& repo) {
             repo.write("build/new.o", "o\n");
             repo.write("build/notes.txt", "n\n");
             repo.write("dir/deeper/new.txt", "n\n");
             repo.write("dir/deeper/skip.o", "o\n");
         } },
        { "empty and ignored-only folders", [](TestRepo& repo) {
             std::filesystem::create_directories(repo / "empty/inner");
             repo.write("only-ignored/a.o", "o\n");
         } },
        { "link to a folder", [](TestRepo& repo) { std::filesystem::create_directory_symlink("dir", repo / "dirlink"); } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto repo = TestRepo::init();
        repo.write(".gitignore", "*.o\nbuild/\n");
        repo.write("top.txt", "t\n");
        repo.write("dir/a.txt", "a\n");
        repo.write("dir/sub/b.txt", "b\n");
        std::filesystem::create_symlink("top.txt", repo / "link");
        repo.commit("tree");
        repo.write("build/keep.txt", "k\n");
        repo.git({ "add", "-f", "build/keep.txt" });
        repo.git({ "commit", "-q", "-m", "tracked inside an ignored folder" });
        c.change(repo);
        Fixture fixture(repo.path());
        expect_lanes_agree_with_git(fixture, repo);
    }
}

TEST(StatusPipeline, UntrackedFilesFollowTheIgnoreRulesWhateverTheirNumber)
{
    // A few files are asked about one by one, many together: the same rules either way.
    for (int files : { 3, 70 }) {
        SCOPED_TRACE(files);
        auto repo = TestRepo::init();
        repo.write(".gitignore", "*.log\n!keep.log\nout/\n/rooted.txt\n");
        repo.write("sub/.gitignore", "*.tmp\n");
        repo.write("sub/tracked.txt", "t\n");
        repo.commit("rules");
        repo.write(".git/info/exclude", "secret*\n");
        for (int i = 0; i < files; ++i) {
            repo.write(fmt::format("sub/new{}.txt", i), "n\n");
            repo.write(fmt::format("sub/new{}.tmp", i), "n\n");
            repo.write(fmt::format("deep/er/x{}.log", i), "n\n");
        }
        for (char const* path : { "keep.log", "deep/keep.log", "out/inside.txt", "sub/out/inside.txt", "rooted.txt", "sub/rooted.txt",
                 "secret.txt", "sub/secret-notes.md", "plain.txt", "with space.txt" })
            repo.write(path, "x\n");
        Fixture fixture(repo.path());
        EXPECT_EQ(lane_text(fixture.status().unstaged), lane_text(git_status_lanes(repo).unstaged));
    }
}

TEST(StatusPipeline, DetachedHeadAndIntentToAdd)
{
    auto repo = TestRepo::init();
    repo.commit_file("a.txt", "a\n", "first");
    repo.commit_file("a.txt", "b\n", "second");
    repo.git({ "checkout", "-q", "--detach", "HEAD~1" });
    repo.write("new.txt", "n\n");
    repo.git({ "add", "-N", "new.txt" });
    Fixture fixture(repo.path());
    Lanes lanes = fixture.status();
    EXPECT_EQ(lane_text(lanes.staged), "");
    EXPECT_EQ(lane_text(lanes.unstaged), "Added new.txt\n");
}

TEST(StatusPipeline, BareRepositoryHasNoWorkTree)
{
    auto repo = TestRepo::init(test_support::Bare::Yes);
    Fixture fixture(repo.path());
    auto result = status_cancellable_impl(fixture.context(), foundation::CancellationToken());
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().display_text(), "libgit2 status missing workdir");
}

TEST(StatusPipeline, SetTokenCancelsBeforeReading)
{
    auto repo = TestRepo::init();
    Fixture fixture(repo.path());
    foundation::CancellationToken token;
    token.cancel();
    EXPECT_TRUE(status_cancellable_impl(fixture.context(), token).error().is_cancelled());
    EXPECT_TRUE(staged_status_cancellable_impl(fixture.context(), token).error().is_cancelled());
    EXPECT_TRUE(worktree_status_cancellable_impl(fixture.context(), token).error().is_cancelled());
}

TEST(StatusLanes, SortsByComponentsAndKeepsTheLaterKind)
{
    Lane lane = {
        { "a.b", Kind::Modified, {}, false },
        { "a/b", Kind::Untracked, {}, false },
        { "a/b", Kind::Modified, {}, false },
        { "c", Kind::Renamed, {}, false },
        { "c", Kind::Conflicted, {}, false },
    };
    lanes::sort_and_dedup(lane);
    EXPECT_EQ(lane_text(lane), "Modified a/b\nModified a.b\nConflicted c\n");
}

TEST(StatusConflicts, StageSetsNameTheirKind)
{
    EXPECT_EQ(conflicts::from_stages(1), Conflict::BothDeleted);
    EXPECT_EQ(conflicts::from_stages(6), Conflict::BothAdded);
    EXPECT_EQ(conflicts::from_stages(7), Conflict::BothModified);
    EXPECT_EQ(conflicts::from_stages(0), std::nullopt);
}

TEST(StatusConflicts, ResolutionCheckLooksForACompleteMarkerBlock)
{
    struct Case {
        char const* name;
        std::string text;
        bool resolved;
    } const cases[] = {
        { "markers", "<<<<<<< ours\na\n=======\nb\n>>>>>>> theirs\n", false },
        { "six characters", "<<<<<<\na\n======\nb\n>>>>>>\n", true },
        { "end before separator", "<<<<<<<\n>>>>>>>\n=======\n", true },
        { "clean", "resolved\n", true },
        { "binary", std::string("x\0y", 3), false },
    };
    test_support::TempDir dir;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(dir / "f", std::ios::binary) << c.text;
        EXPECT_EQ(conflicts::resolved_in_worktree(dir.path(), "f", Conflict::BothModified), c.resolved);
    }
    EXPECT_FALSE(conflicts::resolved_in_worktree(dir.path(), "f", Conflict::DeletedByUs));
}

TEST(StatusPipeline, TouchedFilesAreComparedAsAttributeRulesStoreThem)
{
    struct Case {
        char const* name;
        int touched;
        bool rules_tracked;
    };
    Case const cases[] = {
        { "many files, tracked rules", 40, true },
        { "one file, tracked rules", 1, true },
        { "many files, untracked rules", 40, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto repo = TestRepo::init();
        // A filter driver stores text in capitals: only a hash of the converted
        // content tells the touched files clean.
        repo.git({ "config", "filter.upper.clean", "tr a-z A-Z" });
        repo.write(".gitattributes", "*.txt filter=upper\n");
        for (int i = 0; i < c.touched; ++i)
            repo.write(fmt::format("f{}.txt", i), "one\ntwo\n");
        repo.write("changed.txt", "abc\n");
        repo.git({ "add", "." });
        if (!c.rules_tracked)
            repo.git({ "rm", "-q", "--cached", ".gitattributes" });
        repo.git({ "commit", "-q", "-m", "files" });
        time_t past = ::time(nullptr) - 1000;
        for (int i = 0; i < c.touched; ++i)
            set_mtime(repo / fmt::format("f{}.txt", i), past, 0);
        repo.write("changed.txt", "abd\n");
        set_mtime(repo / "changed.txt", past, 0);
        Fixture fixture(repo.path());
        Lanes ours = fixture.status();
        EXPECT_EQ(lane_text(ours.unstaged), lane_text(git_status_lanes(repo).unstaged));
        EXPECT_EQ(lane_text(ours.unstaged), c.rules_tracked ? "Modified changed.txt\n" : "Untracked .gitattributes\nModified changed.txt\n");
    }
}

TEST(StatusGitlinks, SubmoduleStatesAgreeWithGit)
{
    struct Case {
        char const* name;
        std::function<void(TestRepo&)> change;
        char const* staged;
        char const* unstaged;
    };
    auto commit_in = [](TestRepo& repo, char const* sub) {
        test_support::run_process({ "git", "-C", (repo / sub).string(), "-c", "user.name=a", "-c", "user.email=a@x", "commit", "-q",
            "--allow-empty", "-m", "moved" });
    };
    Case const cases[] = {
        { "unchanged", [](TestRepo&) { }, "", "" },
        { "not checked out", [](TestRepo& repo) {
             std::filesystem::remove_all(repo / "sub one");
             std::filesystem::create_directory(repo / "sub one");
         }, "", "" },
        { "folder removed", [](TestRepo& repo) { std::filesystem::remove_all(repo / "sub one"); }, "", "Deleted sub one\n" },
        { "HEAD moved", [&](TestRepo& repo) { commit_in(repo, "sub one"); }, "", "Modified sub one\n" },
        { "pointer staged", [&](TestRepo& repo) {
             commit_in(repo, "sub one");
             repo.git({ "add", "sub one" });
         }, "Modified sub one\n", "" },
        { "changed file inside", [](TestRepo& repo) { repo.write("sub one/lib.txt", "changed\n"); }, "", "Modified sub one\n" },
        { "untracked file inside", [](TestRepo& repo) { repo.write("sub one/new.txt", "new\n"); }, "", "Modified sub one\n" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto library = TestRepo::init();
        library.commit_file("lib.txt", "lib\n", "library");
        auto repo = TestRepo::init();
        repo.commit_file("top.txt", "t\n", "first");
        test_support::run_process({ "git", "clone", "-q", library.path().string(), (repo / "sub one").string() });
        repo.write(".gitmodules", "[submodule \"lib\"]\n\tpath = sub one\n\turl = ../lib\n");
        repo.git({ "-c", "advice.addEmbeddedRepo=false", "add", ".gitmodules", "sub one" });
        repo.git({ "commit", "-q", "-m", "submodule" });
        c.change(repo);
        Fixture fixture(repo.path());
        Lanes ours = fixture.status();
        Lanes git = git_status_lanes(repo);
        EXPECT_EQ(lane_text(ours.staged), lane_text(git.staged));
        EXPECT_EQ(lane_text(ours.unstaged), lane_text(git.unstaged));
        EXPECT_EQ(lane_text(ours.staged), c.staged);
        EXPECT_EQ(lane_text(ours.unstaged), c.unstaged);
    }
}

TEST(FileStamps, IndexStampSeesRewritesAndMissingFiles)
{
    test_support::TempDir dir;
    using repo::stamp::index_stamp;
    EXPECT_EQ(index_stamp(dir / "none"), index_stamp(dir / "none"));
    EXPECT_FALSE(index_stamp(dir / "none").exists);
    std::ofstream(dir / "short") << "tiny";
    EXPECT_FALSE(index_stamp(dir / "short").trailer);
    std::ofstream(dir / "zeros", std::ios::binary) << std::string(40, '\0');
    EXPECT_FALSE(index_stamp(dir / "zeros").trailer);
    std::ofstream(dir / "index", std::ios::binary) << std::string(20, 'x') << std::string(20, 'a');
    auto before = index_stamp(dir / "index");
    ASSERT_TRUE(before.trailer);
    EXPECT_NE(repo::stamp::RepoFileStamp::make_uncacheable(), repo::stamp::RepoFileStamp::make_uncacheable());
}

TEST(StatusPipeline, RacilyCleanFileIsRefreshedInTheIndex)
{
    RacyRepo racy;
    ASSERT_EQ(index_mtime(racy.repo, "a.txt"), racy.recorded());
    Fixture fixture(racy.repo.path());
    EXPECT_EQ(hashed_by_status(fixture), 2u);

    Lanes lanes = fixture.status();
    EXPECT_EQ(lane_text(lanes.unstaged), "Modified b.txt\n");
    EXPECT_TRUE(lanes.staged.empty());

    // The unchanged file now carries its new stat data; the changed one keeps the old.
    EXPECT_EQ(index_mtime(racy.repo, "a.txt"), racy.touched());
    EXPECT_EQ(index_mtime(racy.repo, "b.txt"), racy.recorded());
    EXPECT_EQ(hashed_by_status(fixture), 1u);
    // Only stat data changed: the staged lane carries over to the rewritten index.
    uint64_t computed = fixture.caches.staged_computations.load();
    EXPECT_EQ(lane_text(fixture.status().unstaged), "Modified b.txt\n");
    EXPECT_EQ(fixture.caches.staged_computations.load(), computed);
    EXPECT_FALSE(std::filesystem::exists(racy.repo / ".git/index.lock"));
    // git reads the rewritten index and finds nothing staged. (Its own status
    // would miss b.txt: it compares whole seconds and the size is the same.)
    EXPECT_EQ(racy.repo.git({ "diff", "--cached", "--name-only" }), "");
}

TEST(StatusPipeline, RefreshLeavesALockedIndexAlone)
{
    RacyRepo racy;
    std::filesystem::path lock = racy.repo / ".git/index.lock";
    std::ofstream(lock) << "held by git";
    Fixture fixture(racy.repo.path());

    EXPECT_EQ(lane_text(fixture.status().unstaged), "Modified b.txt\n");
    EXPECT_EQ(index_mtime(racy.repo, "a.txt"), racy.recorded());
    std::ifstream in(lock);
    std::string held;
    std::getline(in, held);
    EXPECT_EQ(held, "held by git");

    // Once git lets go, the next status refreshes.
    std::filesystem::remove(lock);
    EXPECT_EQ(lane_text(fixture.status().unstaged), "Modified b.txt\n");
    EXPECT_EQ(index_mtime(racy.repo, "a.txt"), racy.touched());
}

namespace {

// A tree of folders whose names sort awkwardly around '/': "a.txt" and "a-b"
// come before the folder "a/", "a0" after it.
TestRepo tree_shaped_repo()
{
    auto repo = TestRepo::init();
    for (char const* path : { "a.txt", "a-b/one.txt", "a/b/deep.txt", "a/b/other.txt", "a/c.txt", "a0", "keep/x.txt", "keep/y/z.txt",
             "gone/one.txt", "gone/sub/two.txt", "file-then-folder", "folder-then-file/inner.txt", "tool.sh" })
        repo.write(path, std::string(path) + " content that is long enough to be paired on a move\n");
    std::filesystem::create_symlink("a.txt", repo / "link");
    repo.commit("tree");
    return repo;
}

std::string git_hex(TestRepo& repo, std::string const& rev)
{
    std::string hex = repo.git({ "rev-parse", rev });
    return hex.substr(0, hex.find('\n'));
}

}

TEST(StatusCacheTree, ReadsTheTreeIdsGitKeepsInEveryIndexVersion)
{
    for (char const* version : { "2", "3", "4" }) {
        SCOPED_TRACE(fmt::format("index version {}", version));
        TestRepo repo = tree_shaped_repo();
        repo.git({ "update-index", "--index-version", version });
        repo.write("a/b/deep.txt", "staged\n");
        repo.git({ "add", "a/b/deep.txt" });

        auto bytes = repo::history::read_file(repo / ".git/index");
        ASSERT_TRUE(bytes);
        auto root = parse_cache_tree(*bytes);
        ASSERT_TRUE(root);
        // The staged file's folders lost their ids; the others keep HEAD's.
        EXPECT_FALSE(root->id);
        ASSERT_TRUE(root->child("a"));
        EXPECT_FALSE(root->child("a")->id);
        EXPECT_FALSE(root->child("a")->child("b")->id);
        ASSERT_TRUE(root->child("keep") && root->child("keep")->id);
        EXPECT_EQ(repo::libgit::oid_hex(*root->child("keep")->id), git_hex(repo, "HEAD:keep"));
        EXPECT_EQ(repo::libgit::oid_hex(*root->child("keep")->child("y")->id), git_hex(repo, "HEAD:keep/y"));

        // Damaged or cut short, the record is ignored rather than misread.
        EXPECT_FALSE(parse_cache_tree(bytes->substr(0, bytes->size() / 2)));
        std::string damaged = *bytes;
        damaged[8] = '\x7f';
        EXPECT_FALSE(parse_cache_tree(damaged));
    }
}

TEST(StatusCacheTree, IsUsedOnlyForTheIndexItWasReadWith)
{
    TestRepo repo = tree_shaped_repo();
    git_oid other {};
    EXPECT_FALSE(read_cache_tree(repo / ".git/index", other));
    EXPECT_FALSE(read_cache_tree(repo / ".git/missing", other));
}

TEST(StatusPipeline, StagedLaneAgreesWithGitWhateverTheTreeShape)
{
    struct Case {
        char const* name;
        std::function<void(TestRepo&)> change;
    } const cases[] = {
        { "clean", [](TestRepo&) {} },
        { "deep file staged", [](TestRepo& r) { r.write("a/b/deep.txt", "new\n"); r.git({ "add", "a/b/deep.txt" }); } },
        { "new folder", [](TestRepo& r) { r.write("new/x/y.txt", "n\n"); r.write("new/z.txt", "z\n"); r.git({ "add", "new" }); } },
        { "folder removed", [](TestRepo& r) { r.git({ "rm", "-r", "-q", "gone" }); } },
        { "file becomes folder",
            [](TestRepo& r) {
                r.git({ "rm", "-q", "file-then-folder" });
                r.write("file-then-folder/now.txt", "f\n");
                r.git({ "add", "file-then-folder" });
            } },
        { "folder becomes file",
            [](TestRepo& r) {
                r.git({ "rm", "-r", "-q", "folder-then-file" });
                r.write("folder-then-file", "f\n");
                r.git({ "add", "folder-then-file" });
            } },
        { "mode and link type", [](TestRepo& r) {
             r.git({ "update-index", "--chmod=+x", "tool.sh" });
             r.remove("link");
             r.write("link", "now a file\n");
             r.git({ "add", "link" });
         } },
        { "names around the slash", [](TestRepo& r) {
             r.write("a0", "x\n");
             r.write("a-b/one.txt", "x\n");
             r.write("a.txt", "x\n");
             r.git({ "add", "a0", "a-b", "a.txt" });
         } },
        { "intent to add in a clean folder", [](TestRepo& r) { r.write("keep/new.txt", "n\n"); r.git({ "add", "-N", "keep/new.txt" }); } },
        { "move across folders", [](TestRepo& r) { r.git({ "mv", "keep/y/z.txt", "a/moved.txt" }); } },
        { "version 4 index with edits", [](TestRepo& r) {
             r.git({ "update-index", "--index-version", "4" });
             r.write("keep/y/z.txt", "v4\n");
             r.git({ "add", "keep/y/z.txt" });
             r.git({ "rm", "-q", "--cached", "a/c.txt" });
         } },
        { "index without cached trees", [](TestRepo& r) {
             r.git({ "read-tree", "--empty" });
             r.git({ "update-index", "--add", "a.txt", "a0", "keep/x.txt" });
         } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        TestRepo repo = tree_shaped_repo();
        c.change(repo);
        Fixture fixture(repo.path());
        EXPECT_EQ(lane_text(fixture.status().staged), lane_text(git_status_lanes(repo).staged));
    }
}

TEST(StatusPipeline, NestedRepositoriesAreOneUntrackedEntry)
{
    struct Case {
        char const* name;
        std::function<void(TestRepo&)> make;
        char const* expected = "Untracked inner\n";
    };
    Case const cases[] = {
        { "repository with commits", [](TestRepo& repo) {
             repo.write("inner/a.txt", "a\n");
             test_support::run_process({ "git", "init", "-q", (repo / "inner").string() });
             test_support::run_process({ "git", "-C", (repo / "inner").string(), "add", "a.txt" });
             test_support::run_process({ "git", "-C", (repo / "inner").string(), "-c", "user.name=a", "-c",
                 "user.email=a@x", "commit", "-q", "-m", "i" });
         } },
        { "empty repository", [](TestRepo& repo) {
             test_support::run_process({ "git", "init", "-q", (repo / "inner").string() });
         } },
        { "untracked files beside the nested .git", [](TestRepo& repo) {
             test_support::run_process({ "git", "init", "-q", (repo / "inner").string() });
             repo.write("inner/loose.txt", "l\n");
             repo.write("inner/deep/more.txt", "m\n");
         } },
        { "linked work tree (.git file)", [](TestRepo& repo) {
             repo.write("inner/.git", "gitdir: " + (repo / ".git").string() + "\n");
             repo.write("inner/x.txt", "x\n");
         } },
        { "nested repository an ignore rule names", [](TestRepo& repo) {
             repo.write(".git/info/exclude", "inner/\n");
             test_support::run_process({ "git", "init", "-q", (repo / "inner").string() });
         }, "" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto repo = TestRepo::init();
        repo.commit_file("top.txt", "t\n", "first");
        c.make(repo);
        Fixture fixture(repo.path());
        EXPECT_EQ(lane_text(fixture.status().unstaged), lane_text(git_status_lanes(repo).unstaged));
        EXPECT_EQ(lane_text(fixture.status().unstaged), c.expected);
    }
}
