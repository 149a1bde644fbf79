// A real store running the reducer core and the effect scheduler together:
// a message becomes an effect, the effect a job (or an immediate answer),
// and the answer comes back through the reducer into the snapshot.

#include "state/reducer/reduce_inner.h"
#include "state/store/app_store.h"
#include "state/store/effects/scheduler.h"

#include "git-backend/backend_git.h"

#include <gtest/gtest.h>

using namespace state;
using namespace state::store;

namespace {

bool wait_for(AppStore const& store, std::function<bool(AppState const&)> const& done)
{
    for (;;) {
        if (done(*store.snapshot()))
            return true;
        std::optional<StoreEvent> event;
        if (store.events()->recv_timeout(std::chrono::seconds(60), event) != RecvStatus::Received)
            return done(*store.snapshot());
    }
}

AppStore store_with_one_repo(GitRuntimeState runtime)
{
    StoreServices services;
    reducer::install_reducer(services);
    effects::install_effect_scheduler(services);
    AppState initial = AppState::new_window(std::move(runtime));
    initial.repos.push_back(RepoState::new_opening(RepoId { 1 }, "/nonexistent/quillmere-effect-store"));
    return AppStore::create(std::make_shared<git_backend::BackendGit>(), std::move(initial), std::move(services));
}

}

TEST(EffectStore, ALoadForARepositoryWithoutItsObjectComesBackAsItsFailure)
{
    AppStore store = store_with_one_repo(GitRuntimeState { {}, foundation::process::git_executable_availability::Available { "git version 2" } });
    store.dispatch(Msg(message::RefreshBranches { RepoId { 1 } }));
    ASSERT_TRUE(wait_for(store, [](AppState const& state) { return state.repo(RepoId { 1 })->branches.is_failed(); }));
    std::string const* error = store.snapshot()->repo(RepoId { 1 })->branches.error();
    ASSERT_NE(error, nullptr);
    EXPECT_NE(error->find("no repository handle for repo 1"), std::string::npos) << *error;
}
