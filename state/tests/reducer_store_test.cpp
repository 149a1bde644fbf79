// A real store running the reducer core: messages sent to the store change
// its published model and leave as effects for the scheduler.

#include "state/reducer/reduce_inner.h"
#include "state/store/app_store.h"
#include "state/tests/store_wait.h"

#include "git-backend/backend_git.h"

#include <gtest/gtest.h>

#include <mutex>

using namespace state;
using namespace state::store;

namespace {

struct Scheduled {
    std::mutex mutex;
    std::vector<std::string> kinds;
};

}

TEST(ReducerStore, AStoreWithTheReducerInstalledReducesRealMessages)
{
    auto scheduled = std::make_shared<Scheduled>();
    StoreServices services;
    reducer::install_reducer(services);
    services.schedule_effect = [scheduled](ScheduleContext&, StoreWorkerSender, Effect effect) {
        std::lock_guard guard(scheduled->mutex);
        scheduled->kinds.emplace_back(effect_kind_name(effect.kind()));
    };
    AppState initial;
    initial.repos.push_back(RepoState::new_opening(RepoId { 1 }, "/nonexistent/quillmere-store/r"));
    AppStore store = AppStore::create(std::make_shared<git_backend::BackendGit>(), std::move(initial), std::move(services));

    store.dispatch(Msg(message::StageHunk { RepoId { 1 }, "patch" }));
    store.dispatch(Msg(message::MarkSecondaryWindow {}));
    store.dispatch(Msg(message::SetGitRuntimeState { GitRuntimeState { {}, foundation::process::git_executable_availability::Unavailable { "gone" } } }));
    store.dispatch(Msg(message::CheckoutBranch { RepoId { 1 }, "main" }));
    store.dispatch(Msg(message::ShowBannerError { std::nullopt, "done" }));
    ASSERT_TRUE(wait_for(store, [](AppState const& state) { return state.banner_error.has_value(); }));

    AppStateHandle model = store.snapshot();
    EXPECT_TRUE(model->is_secondary_window);
    EXPECT_FALSE(model->git_runtime.is_available());
    EXPECT_EQ(model->repo(RepoId { 1 })->actions_in_flight, 1u);
    std::lock_guard guard(scheduled->mutex);
    // The checkout came after git became unavailable and was refused.
    EXPECT_EQ(scheduled->kinds, (std::vector<std::string> { "StageHunk" }));
}
