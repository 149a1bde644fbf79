// The session-file writes of the effect scheduler, on a session file in a
// temporary folder named by QUILLMERE_SESSION_FILE.

#include "state/session/load.h"
#include "state/session/path_keys.h"
#include "state/store/effects/scheduler.h"

#include "git-backend/backend_git.h"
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

struct Persister {
    Persister()
    {
        auto [command_sender, command_receiver] = make_channel<StoreWorkerCommand>();
        sender.emplace(std::move(command_sender), std::make_shared<std::atomic<bool>>(true), StoreInstanceId::next());
        receiver.emplace(std::move(command_receiver));
    }

    void mark_secondary()
    {
        std::unique_lock guard(state->lock);
        state->state.make_unique().is_secondary_window = true;
    }

    void add_repo(RepoId id, std::filesystem::path const& path)
    {
        std::unique_lock guard(state->lock);
        AppState& model = state->state.make_unique();
        model.repos.push_back(RepoState::new_opening(id, path));
        model.active_repo = id;
    }

    // Schedules the effects, then waits until the session-persist thread has run them.
    std::vector<Msg> persist(std::vector<Effect> effects)
    {
        for (Effect& effect : effects) {
            ScheduleContext context { pools, state, backend, handles, tokens };
            effects::schedule_effect(context, *sender, std::move(effect));
        }
        auto done = std::make_shared<std::latch>(1);
        pools.session_persist.spawn([done] { done->count_down(); });
        done->wait();
        std::vector<Msg> sent;
        std::optional<StoreWorkerCommand> command;
        while (receiver->try_recv(command) == RecvStatus::Received)
            sent.push_back(std::move(*command->message));
        return sent;
    }

    SharedCredentials credentials = std::make_shared<CredentialsCell>();
    Pools pools { TaskExecutor::for_pool(PoolKind::Primary, credentials), TaskExecutor::for_pool(PoolKind::RepoLoad, credentials),
        TaskExecutor::for_pool(PoolKind::Metadata, credentials), TaskExecutor::for_pool(PoolKind::SessionPersist, credentials) };
    // Session writes run whatever git's state.
    StateLock state = std::make_shared<StateCell>(
        AppState::new_window(GitRuntimeState { {}, foundation::process::git_executable_availability::Unavailable { "no git" } }));
    std::shared_ptr<GitBackend> backend = std::make_shared<git_backend::BackendGit>();
    RepoHandles handles;
    LoadTokens tokens;
    std::optional<StoreWorkerSender> sender;
    std::optional<Receiver<StoreWorkerCommand>> receiver;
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
    secondary.add_repo(RepoId { 1 }, "/r/one");
    secondary.mark_secondary();
    secondary.persist({ Effect(effect::PersistSession { RepoId { 1 }, "opening a repository" }) });
    EXPECT_FALSE(std::filesystem::exists(session.file));

    Persister main;
    main.add_repo(RepoId { 1 }, "/r/one");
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
