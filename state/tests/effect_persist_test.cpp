// The session-file writes of the effect scheduler, on a session file in a
// temporary folder named by QUILLMERE_SESSION_FILE.

#include "state/session/load.h"
#include "state/session/path_keys.h"
#include "state/tests/scheduler_harness.h"

#include "test-support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <latch>

using namespace state;
using namespace state::store;

namespace {

// Points the session file at a temporary folder for the life of the test.
struct SessionFileHere {
    explicit SessionFileHere(std::filesystem::path file_)
        : file(std::move(file_))
    {
        ::setenv("QUILLMERE_SESSION_FILE", file.c_str(), 1);
    }
    ~SessionFileHere() { ::unsetenv("QUILLMERE_SESSION_FILE"); }
    std::filesystem::path file;
};

// Session writes run whatever git's state, so the scheduler here has none.
struct Persister : test_harness::Scheduler {
    Persister()
        : Scheduler(GitRuntimeState { {}, foundation::process::git_executable_availability::Unavailable { "no git" } })
    {
    }

    void mark_secondary()
    {
        std::unique_lock guard(state->lock);
        state->state.make_unique().is_secondary_window = true;
    }

    void add_active_repo(RepoId id, std::filesystem::path const& path)
    {
        add_repo(id, path);
        std::unique_lock guard(state->lock);
        state->state.make_unique().active_repo = id;
    }

    // Schedules the effects, then waits until the session-persist thread has run them.
    std::vector<Msg> persist(std::vector<Effect> effects)
    {
        for (Effect& effect : effects)
            schedule(std::move(effect));
        auto done = std::make_shared<std::latch>(1);
        pools.session_persist.spawn([done] { done->count_down(); });
        done->wait();
        return sent_at_once();
    }
};

session::UiSessionFile read(std::filesystem::path const& file)
{
    auto loaded = session::load_file(file);
    EXPECT_TRUE(loaded.has_value());
    return loaded.value_or(session::UiSessionFile {});
}

}

TEST(PersistEffects, HistorySettingsAreWrittenPerRepository)
{
    test_support::TempDir dir;
    SessionFileHere session(dir / "session.json");
    Persister persister;
    std::filesystem::path repo = "/work/project";
    std::string key = paths::storage_key(repo);
    EXPECT_TRUE(persister.persist({ Effect(effect::PersistRepoHistoryMode { std::nullopt, repo, HistoryMode::FirstParent, "setting history mode" }),
                                      Effect(effect::PersistRepoHistoryAuthorFilter { std::nullopt, repo, "Ada", "filtering" }),
                                      Effect(effect::PersistRepoHistorySolo { std::nullopt, repo, { "main", "topic" }, "solo" }),
                                      Effect(effect::PersistRepoHistoryModesBatch { std::nullopt, {}, "nothing" }) })
                    .empty());
    session::UiSessionFile written = read(session.file);
    EXPECT_EQ(written.version, 3u);
    ASSERT_TRUE(written.repo_history_modes.has_value());
    EXPECT_EQ(written.repo_history_modes->at(key), session::HistoryModeSetting::FirstParent);
    EXPECT_EQ(written.repo_history_author_filters->at(key), std::optional<std::string>("Ada"));
    EXPECT_EQ(written.repo_history_solo->at(key), (std::vector<std::string> { "main", "topic" }));

    // Clearing removes only that repository's entries.
    persister.persist({ Effect(effect::PersistRepoHistoryAuthorFilter { std::nullopt, repo, std::nullopt, "filtering" }),
        Effect(effect::PersistRepoHistorySolo { std::nullopt, repo, {}, "solo" }) });
    written = read(session.file);
    EXPECT_FALSE(written.repo_history_author_filters->contains(key));
    EXPECT_FALSE(written.repo_history_solo->contains(key));
    EXPECT_TRUE(written.repo_history_modes->contains(key));
}

TEST(PersistEffects, TheRecentListKeepsFifteenTrimmedKeysNewestFirst)
{
    test_support::TempDir dir;
    SessionFileHere session(dir / "session.json");
    session::UiSessionFile start;
    start.recent_repos = std::vector<std::string> { "  /r/0  ", "" };
    for (int index = 1; index < 15; ++index)
        start.recent_repos->push_back(fmt::format("/r/{}", index));
    ASSERT_TRUE(session::persist_to_path(session.file, start).has_value());

    Persister persister;
    persister.persist({ Effect(effect::PersistRecentRepo { std::nullopt, "/r/new", "updating recent repositories" }) });
    std::vector<std::string> recent = read(session.file).recent_repos.value();
    ASSERT_EQ(recent.size(), 15u);
    EXPECT_EQ(recent.front(), "/r/new");
    EXPECT_EQ(recent[1], "/r/0");
    EXPECT_EQ(recent.back(), "/r/13");

    persister.persist({ Effect(effect::PersistRecentRepo { std::nullopt, "/r/6", "updating recent repositories" }) });
    recent = read(session.file).recent_repos.value();
    ASSERT_EQ(recent.size(), 15u);
    EXPECT_EQ(recent.front(), "/r/6");
    EXPECT_EQ(std::count(recent.begin(), recent.end(), "/r/6"), 1);
}

TEST(PersistEffects, OnlyTheMainWindowWritesTheOpenRepositories)
{
    test_support::TempDir dir;
    SessionFileHere session(dir / "session.json");
    Persister secondary;
    secondary.add_active_repo(RepoId { 1 }, "/r/one");
    secondary.mark_secondary();
    secondary.persist({ Effect(effect::PersistSession { RepoId { 1 }, "opening a repository" }) });
    EXPECT_FALSE(std::filesystem::exists(session.file));

    Persister main;
    main.add_active_repo(RepoId { 1 }, "/r/one");
    main.persist({ Effect(effect::PersistSession { RepoId { 1 }, "opening a repository" }) });
    session::UiSessionFile written = read(session.file);
    EXPECT_EQ(written.open_repos, (std::vector<std::string> { paths::storage_key("/r/one") }));
}

TEST(PersistEffects, AFailedWriteIsReportedWithItsAction)
{
    test_support::TempDir dir;
    std::ofstream(dir / "plain-file") << "not a folder";
    SessionFileHere session(dir / "plain-file" / "session.json");
    Persister persister;
    std::vector<Msg> sent = persister.persist({ Effect(effect::PersistRepoHistoryMode { RepoId { 2 }, "/r", HistoryMode::NoMerges, "setting history mode" }) });
    ASSERT_EQ(sent.size(), 1u);
    auto const* failed = sent[0].internal()->get_if<internal::SessionPersistFailed>();
    ASSERT_NE(failed, nullptr) << sent[0].debug_text();
    EXPECT_EQ(failed->repo_id, std::optional<RepoId>(RepoId { 2 }));
    EXPECT_EQ(failed->action, "setting history mode");
    EXPECT_FALSE(failed->error.empty());
}
