// A real store with the real reducer, scheduler and git backend on real
// repositories: opening one brings its data into the snapshot, and changes
// made to it show there.

#include "state/reducer/reduce_inner.h"
#include "state/store/effects/scheduler.h"
#include "state/tests/store_wait.h"

#include "foundation/process/git_runtime.h"
#include "git-backend/backend_git.h"
#include "test-support/temp_dir.h"
#include "test-support/test_repo.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace state;
using namespace state::store;

namespace {

struct RepoStore {
    test_support::TempDir session_dir;
    AppStore store;

    RepoStore()
        : store(create())
    {
    }

    AppStore create()
    {
        ::setenv("QUILLMERE_SESSION_FILE", (session_dir / "session.json").c_str(), 1);
        StoreServices services;
        reducer::install_reducer(services);
        effects::install_effect_scheduler(services);
        return AppStore::create(std::make_shared<git_backend::BackendGit>(), AppState::new_window(foundation::process::current_git_runtime()),
            std::move(services));
    }

    ~RepoStore() { ::unsetenv("QUILLMERE_SESSION_FILE"); }

    RepoState const* active(AppState const& state) const { return state.active_repo ? state.repo(*state.active_repo) : nullptr; }

    // Waits until the active repository satisfies `done`.
    bool wait_active(std::function<bool(RepoState const&)> const& done)
    {
        return wait_for(store, [&](AppState const& state) {
            RepoState const* repo = active(state);
            return repo && done(*repo);
        });
    }
};

bool lists(Loadable<Shared<std::vector<FileStatus>>> const& lane, char const* path)
{
    auto const* list = lane.value();
    return list && *list && std::ranges::any_of(**list, [&](FileStatus const& entry) { return entry.path == path; });
}

}

TEST(RepoStore, AnOpenedRepositoryShowsItsStatusBranchesAndHead)
{
    auto repo = test_support::TestRepo::init();
    repo.commit_file("a.txt", "a\n", "first");
    repo.branch("topic");
    repo.write("new.txt", "untracked\n");

    RepoStore s;
    s.store.dispatch(Msg(message::OpenRepo { repo.path() }));
    ASSERT_TRUE(s.wait_active([](RepoState const& r) {
        return r.open_state.is_ready() && r.status.is_ready() && r.branches.is_ready() && r.head_branch.is_ready();
    })) << s.store.snapshot()->repos.size();

    auto snapshot = s.store.snapshot();
    RepoState const& r = *s.active(*snapshot);
    EXPECT_EQ(*r.head_branch.value(), "main");
    std::vector<std::string> names;
    for (auto const& branch : **r.branches.value())
        names.push_back(branch.name);
    std::ranges::sort(names);
    EXPECT_EQ(names, (std::vector<std::string> { "main", "topic" }));
    EXPECT_TRUE(lists(r.worktree_status, "new.txt"));
    EXPECT_TRUE(r.staged_status.is_ready());
}

TEST(RepoStore, StagingAFileMovesItToTheStagedList)
{
    auto repo = test_support::TestRepo::init();
    repo.commit_file("a.txt", "a\n", "first");
    repo.write("a.txt", "changed\n");

    RepoStore s;
    s.store.dispatch(Msg(message::OpenRepo { repo.path() }));
    ASSERT_TRUE(s.wait_active([](RepoState const& r) { return lists(r.worktree_status, "a.txt"); }));
    RepoId id = *s.store.snapshot()->active_repo;

    s.store.dispatch(Msg(message::StagePath { id, "a.txt" }));
    // The store hears of the index through its file monitor, or the action's own refresh.
    ASSERT_TRUE(s.wait_active([](RepoState const& r) { return lists(r.staged_status, "a.txt") && !lists(r.worktree_status, "a.txt"); }));
}
