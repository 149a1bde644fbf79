#include "state/store/repo_monitor/classify.h"
#include "state/store/repo_monitor/ignore.h"
#include "state/store/repo_monitor/monitor.h"
#include "state/store/repo_monitor/monitor_thread.h"
#include "state/store/repo_monitor/watch.h"
#include "state/store/send_diagnostics.h"
#include "test-support/test_repo.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <iterator>
#include <mutex>
#include <set>
#include <fstream>
#include <thread>

using namespace state;
using namespace state::store;
using namespace state::store::repo_monitor;
namespace fs = std::filesystem;

namespace {

fs::path real(fs::path const& path)
{
    return fs::canonical(path);
}

// Generous: the suites also run under ThreadSanitizer on a loaded machine.
constexpr auto report_limit = std::chrono::seconds(30);

void write_file(fs::path const& path, std::string_view content)
{
    std::ofstream(path, std::ios::trunc) << content;
}

// The store's side of the monitors: their reports and the active-repository cell.
struct Store {
    std::pair<Sender<MonitorReport>, Receiver<MonitorReport>> channel = make_channel<MonitorReport>();
    MonitorReportSink sink = report_to_channel(channel.first);
    ActiveRepoCell active = std::make_shared<std::atomic<uint64_t>>(0);

    // Every report received until `done` holds for one, which comes last; empty when none did in time.
    std::vector<MonitorReport> reports_until(std::function<bool(MonitorReport const&)> const& done,
        std::chrono::steady_clock::duration limit = report_limit)
    {
        std::vector<MonitorReport> reports;
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            std::optional<MonitorReport> report;
            if (channel.second.recv_timeout(std::chrono::milliseconds(100), report) != RecvStatus::Received)
                continue;
            reports.push_back(*report);
            if (done(*report))
                return reports;
        }
        return {};
    }

    // The change summaries of `id` received until one satisfies `done`.
    std::vector<RepoExternalChange> changes_until(RepoId id, std::function<bool(RepoExternalChange const&)> const& done,
        std::chrono::steady_clock::duration limit = report_limit)
    {
        std::vector<RepoExternalChange> changes;
        auto reports = reports_until(
            [&](MonitorReport const& report) {
                auto const* changed = std::get_if<RepoExternallyChanged>(&report);
                return changed && changed->repo_id == id && done(changed->change);
            },
            limit);
        for (auto const& report : reports) {
            if (auto const* changed = std::get_if<RepoExternallyChanged>(&report); changed && changed->repo_id == id)
                changes.push_back(changed->change);
        }
        return changes;
    }

    // The change summaries of `id` received within `span`.
    std::vector<RepoExternalChange> changes_within(RepoId id, std::chrono::steady_clock::duration span)
    {
        std::vector<RepoExternalChange> changes;
        auto deadline = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < deadline) {
            std::optional<MonitorReport> report;
            if (channel.second.recv_timeout(std::chrono::milliseconds(50), report) != RecvStatus::Received)
                continue;
            if (auto const* changed = std::get_if<RepoExternallyChanged>(&*report); changed && changed->repo_id == id)
                changes.push_back(changed->change);
        }
        return changes;
    }

    // Writes into the git directory until the monitor reports it: the git directory is
    // watched last, so from then on the whole watch set is in place. Then rewrites the
    // configuration unchanged and waits for that, so that no report of the probing is
    // left for the caller.
    bool wait_until_watching(fs::path const& workdir, RepoId id)
    {
        bool seen = false;
        auto wait = std::chrono::milliseconds(200);
        for (int attempt = 0; attempt < 10 && !seen; ++attempt, wait = std::min(wait * 2, std::chrono::milliseconds(5000))) {
            write_file(workdir / ".git" / "monitor-probe", std::to_string(attempt));
            seen = !changes_until(id, [](RepoExternalChange const& change) { return change.git_state; }, wait).empty();
        }
        if (!seen)
            return false;
        std::ifstream in(workdir / ".git" / "config");
        std::string config((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        write_file(workdir / ".git" / "config", config);
        return !changes_until(id, [](RepoExternalChange const& change) { return change.remotes; }).empty();
    }
};

// Joiners end once their monitor thread has ended.
bool wait_for_joiners()
{
    auto deadline = std::chrono::steady_clock::now() + report_limit;
    while (joiners_in_flight() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return joiners_in_flight() == 0;
}

RepoExternalChange only(bool RepoExternalChange::*field)
{
    RepoExternalChange change;
    change.*field = true;
    return change;
}

}

TEST(RepoMonitorClassify, PathsSetTheirFields)
{
    auto repo = test_support::TestRepo::init();
    repo.commit_file("src/tracked.o", "x", "tracked object");
    repo.commit_file(".gitignore", "build/\n*.o\n", "ignore rules");
    fs::path workdir = real(repo.path());
    fs::path git = workdir / ".git";
    auto rules = GitignoreRules::load(workdir);
    ASSERT_TRUE(rules.has_repository());

    struct Case {
        char const* name;
        fs::path path;
        fs_watch::EventKind kind;
        std::optional<RepoExternalChange> expected;
    };
    auto change = [](bool w, bool i, bool g, bool t, bool r) { return std::optional(RepoExternalChange { w, i, g, t, r }); };
    fs_watch::EventKind modify = fs_watch::ModifyEvent { fs_watch::ModifyKind::Data };
    Case const cases[] = {
        { "worktree file", workdir / "readme.md", modify, change(true, false, false, false, false) },
        { "ignored object", workdir / "src" / "x.o", modify, std::nullopt },
        { "tracked file matching a pattern", workdir / "src" / "tracked.o", modify, change(true, false, false, false, false) },
        { "ignored build folder file", workdir / "build" / "out.bin", fs_watch::CreateKind::File, std::nullopt },
        { "index lock", git / "index.lock", modify, std::nullopt },
        { "index", git / "index", fs_watch::ModifyEvent { fs_watch::ModifyKind::Name, {}, {}, fs_watch::RenameMode::To }, change(false, true, false, false, false) },
        { "tag", git / "refs" / "tags" / "v1", fs_watch::CreateKind::File, change(false, false, true, true, false) },
        { "packed refs", git / "packed-refs", modify, change(false, false, true, true, false) },
        { "config", git / "config", modify, change(false, false, true, false, true) },
        { "head", git / "HEAD", modify, change(false, false, true, false, false) },
        { "read close", workdir / "readme.md", fs_watch::AccessEvent { fs_watch::AccessKind::Close, fs_watch::AccessMode::Read }, std::nullopt },
        { "write close", workdir / "readme.md", fs_watch::AccessEvent { fs_watch::AccessKind::Close, fs_watch::AccessMode::Write }, change(true, false, false, false, false) },
        { "outside", fs::path("/elsewhere/file"), modify, change(true, false, false, false, false) },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        fs_watch::FileEvent event { c.kind, { c.path }, false };
        auto classified = classify_event(event, workdir, git, rules);
        EXPECT_EQ(classified.change, c.expected);
        EXPECT_FALSE(classified.rules_reloaded);
    }

    fs_watch::FileEvent lost { fs_watch::OtherEvent {}, {}, true };
    EXPECT_EQ(classify_event(lost, workdir, git, rules).change, RepoExternalChange::everything());
    fs_watch::FileEvent ignore_edit { modify, { workdir / ".gitignore" }, false };
    auto reloaded = classify_event(ignore_edit, workdir, git, rules);
    EXPECT_TRUE(reloaded.rules_reloaded);
    EXPECT_EQ(reloaded.change, change(true, false, false, false, false));
}

TEST(RepoMonitorIgnore, FolderHintAndAnswerLifetime)
{
    auto repo = test_support::TestRepo::init();
    repo.write(".gitignore", "generated/\n");
    repo.commit("ignore rules");
    fs::path workdir = real(repo.path());
    fs::create_directories(workdir / "generated");
    auto rules = GitignoreRules::load(workdir);
    auto now = Clock::now();
    EXPECT_TRUE(is_ignored_worktree_path_with_hint(workdir, rules, workdir / "generated", true, now));
    EXPECT_FALSE(is_ignored_worktree_path_with_hint(workdir, rules, workdir / "kept", true, now));
    ASSERT_TRUE(rules.cached({ "generated", true }));
    // An answer older than its lifetime is computed afresh.
    auto later = now + answer_lifetime + std::chrono::seconds(1);
    EXPECT_TRUE(is_ignored_worktree_path_with_hint(workdir, rules, workdir / "generated", true, later));
    EXPECT_EQ(rules.cached({ "generated", true })->at, later);
}

TEST(RepoMonitorWatch, GitDirFromAGitFileAndDenylist)
{
    test_support::TempDir dir;
    fs::create_directories(dir / "wt");
    std::ofstream(dir / "wt" / ".git") << "gitdir: ../real.git\n";
    EXPECT_EQ(locate_git_dir(dir / "wt"), dir / "wt" / "../real.git");
    std::ofstream(dir / "wt" / ".git", std::ios::trunc) << "something else\n";
    EXPECT_EQ(locate_git_dir(dir / "wt"), std::nullopt);
    EXPECT_TRUE(is_denylisted_git_subdir("/r/.git/objects", std::nullopt));
    EXPECT_TRUE(is_denylisted_git_subdir("/r/.git/lfs", std::nullopt));
    EXPECT_TRUE(is_denylisted_git_subdir("/r/.git/big", fs::path("/r/.git/big")));
    EXPECT_FALSE(is_denylisted_git_subdir("/r/.git/refs", std::nullopt));
}

TEST(RepoMonitorWatch, LfsStorageInsideTheGitDir)
{
    auto repo = test_support::TestRepo::init();
    fs::path git = real(repo.path()) / ".git";
    repo.git({ "config", "lfs.storage", "media/store" });
    EXPECT_EQ(configured_lfs_storage_subdir(git), git / "media");
    repo.git({ "config", "lfs.storage", "/outside/store" });
    EXPECT_EQ(configured_lfs_storage_subdir(git), std::nullopt);
}

TEST(RepoMonitorWatch, CollectSkipsIgnoredFoldersAndLinksAndStopsPastTheCap)
{
    auto repo = test_support::TestRepo::init();
    repo.write(".gitignore", "node_modules/\n");
    fs::path workdir = real(repo.path());
    fs::create_directories(workdir / "src" / "deep");
    fs::create_directories(workdir / "node_modules" / "pkg");
    fs::create_directory_symlink(workdir / "src", workdir / "link");
    auto rules = GitignoreRules::load(workdir);
    auto folders = collect_watchable_dirs_capped(workdir, workdir, workdir / ".git", rules, watch_budget);
    std::set<fs::path> found(folders.begin(), folders.end());
    EXPECT_EQ(folders.front(), workdir);
    EXPECT_EQ(found, (std::set<fs::path> { workdir, workdir / "src", workdir / "src" / "deep" }));

    for (int i = 0; i < 5; ++i)
        fs::create_directories(workdir / "many" / std::to_string(i));
    auto capped = collect_watchable_dirs_capped(workdir, workdir, workdir / ".git", rules, 3);
    EXPECT_EQ(capped.size(), 5u); // the root and cap + 1 folders: more than the cap below the root
}


// One repository with a committed file, watched as the store's active repository.
class RepoMonitorOnActiveRepo : public ::testing::Test {
protected:
    // Starts the monitor and waits until every watch is in place.
    bool watch()
    {
        workdir = real(repo.path());
        store.active->store(id.value);
        monitors.start(id, workdir, store.sink, store.active);
        return store.wait_until_watching(workdir, id);
    }

    void TearDown() override
    {
        monitors.stop_all();
        EXPECT_EQ(monitors.size(), 0u);
        EXPECT_TRUE(wait_for_joiners());
    }

    test_support::TestRepo repo = test_support::TestRepo::init();
    fs::path workdir;
    Store store;
    RepoId id { 5 };
    RepoMonitorManager monitors;
};

namespace {

bool has_worktree(RepoExternalChange const& change)
{
    return change.worktree;
}

bool has_tags(RepoExternalChange const& change)
{
    return change.tags;
}

}

TEST_F(RepoMonitorOnActiveRepo, ReportsWorkTreeWritesAlsoInsideFoldersCreatedLater)
{
    repo.commit_file("readme.md", "one\n", "first");
    ASSERT_TRUE(watch());

    repo.write("readme.md", "two\n");
    auto changes = store.changes_until(id, has_worktree);
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.back(), only(&RepoExternalChange::worktree));

    fs::create_directory(workdir / "fresh");
    ASSERT_FALSE(store.changes_until(id, has_worktree).empty());
    // The new folder joined the watch before its creation was reported.
    repo.write("fresh/inner.txt", "inner\n");
    ASSERT_FALSE(store.changes_until(id, has_worktree).empty());

    monitors.stop(id);
    EXPECT_FALSE(monitors.contains(id));
}

TEST_F(RepoMonitorOnActiveRepo, IgnoredPathsAndGitInternalsReportNothing)
{
    repo.commit_file(".gitignore", "*.o\nbuild/\n", "ignore rules");
    fs::create_directories(repo.path() / "build");
    fs::create_directories(repo.path() / ".git" / "lfs" / "objects");
    ASSERT_TRUE(watch());

    write_file(workdir / "debug.o", "object");
    fs::create_directories(workdir / "build" / "out");
    write_file(workdir / "build" / "out" / "app", "binary");
    write_file(workdir / ".git" / "index.lock", "lock");
    fs::remove(workdir / ".git" / "index.lock");
    repo.git({ "hash-object", "-w", "--stdin" }, std::string("a new object\n"));
    write_file(workdir / ".git" / "lfs" / "objects" / "blob", "large");
    // A marker after all of them: a new tag file. Events arrive in order, so
    // anything the writes above caused is reported by the time the tag is.
    write_file(workdir / ".git" / "refs" / "tags" / "marker", repo.head() + "\n");

    auto changes = store.changes_until(id, has_tags);
    ASSERT_FALSE(changes.empty());
    for (auto const& change : changes) {
        SCOPED_TRACE(change.debug_text());
        EXPECT_FALSE(change.worktree);
        EXPECT_FALSE(change.index);
    }
    EXPECT_TRUE(changes.back().git_state);
}

TEST_F(RepoMonitorOnActiveRepo, ABurstOfAThousandFilesBecomesOneSummary)
{
    repo.commit_file("src/main.c", "int main;\n", "first");
    ASSERT_TRUE(watch());

    auto const started = std::chrono::steady_clock::now();
    for (int i = 0; i < 1000; ++i)
        write_file(workdir / "src" / fmt::format("generated-{}.c", i), fmt::format("int v{};\n", i));
    auto const writing = std::chrono::steady_clock::now() - started;
    write_file(workdir / ".git" / "refs" / "tags" / "after-burst", repo.head() + "\n");

    auto changes = store.changes_until(id, has_tags);
    ASSERT_FALSE(changes.empty());
    // A writer stalled for longer than the quiet period has made two bursts, and the
    // monitor rightly reports two; only a burst written within it must come as one.
    if (writing >= quiet_period)
        GTEST_SKIP() << "writing the files took " << std::chrono::duration_cast<std::chrono::milliseconds>(writing).count()
                     << " ms, longer than the quiet period, on a loaded machine";
    auto with_worktree = std::count_if(changes.begin(), changes.end(), has_worktree);
    EXPECT_EQ(with_worktree, 1) << "the burst was reported in " << with_worktree << " summaries";
}

TEST_F(RepoMonitorOnActiveRepo, GitCommandsReportWhatTheyChanged)
{
    repo.commit_file("readme.md", "one\n", "first");
    ASSERT_TRUE(watch());

    struct Step {
        char const* name;
        std::function<void()> act;
        RepoExternalChange expected;
    };
    Step const steps[] = {
        { "edit a tracked file", [&] { repo.write("readme.md", "two\n"); }, only(&RepoExternalChange::worktree) },
        { "stage it", [&] { repo.git({ "add", "readme.md" }); }, only(&RepoExternalChange::index) },
        { "move HEAD", [&] { repo.git({ "symbolic-ref", "HEAD", "refs/heads/elsewhere" }); }, only(&RepoExternalChange::git_state) },
        { "create a tag", [&] { repo.git({ "tag", "v1", "main" }); }, { .git_state = true, .tags = true } },
        { "pack the refs", [&] { repo.git({ "pack-refs", "--all" }); }, { .git_state = true, .tags = true } },
        { "add a remote", [&] { repo.git({ "remote", "add", "origin", "https://example.invalid/r.git" }); }, { .git_state = true, .remotes = true } },
    };
    for (auto const& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        // On a loaded machine a command can pause longer than the quiet period, and its
        // burst then arrives as two summaries; both belong to this step.
        RepoExternalChange seen;
        auto covers = [&](RepoExternalChange const& change) { return change.merged(step.expected) == change; };
        ASSERT_FALSE(store.changes_until(id, [&](RepoExternalChange const& change) {
            seen = seen.merged(change);
            return covers(seen);
        }).empty());
        for (auto const& late : store.changes_within(id, std::chrono::milliseconds(600)))
            seen = seen.merged(late);
        EXPECT_EQ(seen, step.expected) << seen.debug_text();
    }
}

TEST_F(RepoMonitorOnActiveRepo, AWorkTreeOverTheBudgetIsToldDegradedOncePerDegradation)
{
    repo.commit_file("readme.md", "one\n", "first");
    for (size_t i = 0; i <= watch_budget; ++i)
        fs::create_directories(repo.path() / "many" / fmt::format("d{}", i));
    workdir = real(repo.path());
    store.active->store(id.value);
    testing::internal::CaptureStderr();
    monitors.start(id, workdir, store.sink, store.active);
    // The degradation is told before anything else.
    auto first = store.reports_until([](MonitorReport const&) { return true; });
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(first.size(), 1u);
    MonitorReport const degraded = RepoWatchDegraded { id, RepoWatchDegradedReason { repo_watch_degraded_reason::TooManyFolders { 4097 } } };
    EXPECT_EQ(first.front(), degraded) << to_debug_string(first.front());
    EXPECT_NE(err.find("state: repo monitor is not watching the 4097 worktree folders of repo_id=RepoId(5)"), std::string::npos) << err;
    ASSERT_TRUE(store.wait_until_watching(workdir, id));

    // Each edit of the ignore rules rebuilds the watch set; what a rebuild
    // tells goes out before the edit's change summary. Only the root and the
    // git directory are watched over the budget, so the edits are seen there.
    struct Step {
        char const* name;
        char const* rules;
        size_t degradations;
    };
    Step const steps[] = {
        { "still over the budget", "# nothing ignored\n", 0 },
        { "the large folder ignored: everything watched", "many/\n", 0 },
        { "over the budget again", "", 1 },
        { "still over the budget after that", "# again\n", 0 },
    };
    testing::internal::CaptureStderr();
    for (auto const& step : steps) {
        SCOPED_TRACE(step.name);
        repo.write(".gitignore", step.rules);
        auto reports = store.reports_until([](MonitorReport const& report) {
            auto const* changed = std::get_if<RepoExternallyChanged>(&report);
            return changed && changed->change.worktree;
        });
        ASSERT_FALSE(reports.empty());
        auto told = std::count(reports.begin(), reports.end(), degraded);
        EXPECT_EQ(told, static_cast<ptrdiff_t>(step.degradations));
    }
    testing::internal::GetCapturedStderr();
}

TEST(RepoMonitor, SwitchingTheActiveRepositoryMovesTheWatch)
{
    auto first = test_support::TestRepo::init();
    first.commit_file("readme.md", "one\n", "first");
    auto second = test_support::TestRepo::init();
    second.commit_file("readme.md", "one\n", "first");
    fs::path first_dir = real(first.path());
    fs::path second_dir = real(second.path());
    Store store;
    RepoId first_id { 1 };
    RepoId second_id { 2 };
    RepoMonitorManager monitors;

    store.active->store(first_id.value);
    monitors.watch_only(first_id, first_dir, store.sink, store.active);
    ASSERT_TRUE(store.wait_until_watching(first_dir, first_id));

    store.active->store(second_id.value);
    monitors.watch_only(second_id, second_dir, store.sink, store.active);
    EXPECT_FALSE(monitors.contains(first_id));
    EXPECT_TRUE(monitors.contains(second_id));
    ASSERT_TRUE(store.wait_until_watching(second_dir, second_id));

    first.write("readme.md", "changed in the first\n");
    second.write("readme.md", "changed in the second\n");
    auto reports = store.reports_until([&](MonitorReport const& report) {
        auto const* changed = std::get_if<RepoExternallyChanged>(&report);
        return changed && changed->repo_id == second_id && changed->change.worktree;
    });
    ASSERT_FALSE(reports.empty());
    for (auto const& report : reports) {
        SCOPED_TRACE(to_debug_string(report));
        auto const* changed = std::get_if<RepoExternallyChanged>(&report);
        ASSERT_TRUE(changed);
        EXPECT_EQ(changed->repo_id, second_id);
    }

    // A repository that is active but not open yet gets no monitor.
    store.active->store(first_id.value);
    monitors.watch_only(first_id, std::nullopt, store.sink, store.active);
    EXPECT_EQ(monitors.size(), 0u);
    monitors.watch_only(std::nullopt, std::nullopt, store.sink, store.active);
    EXPECT_EQ(monitors.size(), 0u);
    EXPECT_TRUE(wait_for_joiners());
}

TEST(RepoMonitor, StopReturnsWhileTheMonitorIsBusyAndTheThreadEndsLater)
{
    auto repo = test_support::TestRepo::init();
    repo.commit_file("readme.md", "one\n", "first");
    fs::path workdir = real(repo.path());
    // A sink that holds the monitor thread inside its first report until released.
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool entered = false;
        bool released = false;
    };
    auto gate = std::make_shared<Gate>();
    MonitorReportSink sink = [gate](MonitorReport, std::string_view) {
        std::unique_lock lock(gate->mutex);
        gate->entered = true;
        gate->changed.notify_all();
        gate->changed.wait(lock, [&] { return gate->released; });
    };
    auto active = std::make_shared<std::atomic<uint64_t>>(3);
    RepoMonitorManager monitors;
    monitors.start(RepoId { 3 }, workdir, sink, active);

    bool entered = false;
    auto wait = std::chrono::milliseconds(200);
    for (int attempt = 0; attempt < 10 && !entered; ++attempt, wait = std::min(wait * 2, std::chrono::milliseconds(5000))) {
        write_file(workdir / ".git" / "monitor-probe", std::to_string(attempt));
        std::unique_lock lock(gate->mutex);
        entered = gate->changed.wait_for(lock, wait, [&] { return gate->entered; });
    }
    ASSERT_TRUE(entered);

    monitors.stop(RepoId { 3 });
    EXPECT_FALSE(monitors.contains(RepoId { 3 }));
    // The monitor thread is still inside the sink, so its joiner cannot have finished.
    EXPECT_EQ(joiners_in_flight(), 1u);
    {
        std::lock_guard lock(gate->mutex);
        gate->released = true;
    }
    gate->changed.notify_all();
    EXPECT_TRUE(wait_for_joiners());
}

TEST(RepoMonitor, StoppingAMonitorWhoseThreadEndedReportsAStopFailure)
{
    test_support::TempDir dir;
    Store store;
    RepoId id { 9 };
    RepoMonitorManager monitors;
    monitors.stop(id); // nothing to stop
    monitors.stop_all();
    EXPECT_EQ(monitors.size(), 0u);

    testing::internal::CaptureStderr();
    // A work tree that does not exist cannot be watched: the thread ends at start-up.
    monitors.start(id, dir / "missing", store.sink, store.active);
    auto deadline = std::chrono::steady_clock::now() + report_limit;
    while (monitors.is_running(id) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_FALSE(monitors.is_running(id));
    EXPECT_TRUE(monitors.contains(id)); // the entry stays until the worker stops it
    uint64_t before = monitor_failure_count(MonitorFailureKind::Stop);
    monitors.stop(id);
    EXPECT_TRUE(wait_for_joiners());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(monitor_failure_count(MonitorFailureKind::Stop), before + 1);
    EXPECT_NE(err.find("state: repo monitor failure (Start) in repo_monitor_thread watch workdir: repo_id=RepoId(9), workdir="), std::string::npos) << err;
    EXPECT_NE(err.find(fmt::format("state: repo monitor failure (Stop) in RepoMonitorManager::stop: repo_id=RepoId(9); send failed: "
                                   "sending on a closed channel; total_failures={}", before + 1)),
        std::string::npos)
        << err;
    EXPECT_FALSE(monitors.contains(id));
}

