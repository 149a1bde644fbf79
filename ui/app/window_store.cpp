#include "ui/app/window_store.h"

#include "foundation/process/git_runtime.h"
#include "state/model/app.h"
#include "state/msg/message.h"
#include "state/reducer/reduce_inner.h"
#include "state/store/effects/scheduler.h"

namespace ui::app {

bool stores_open_repositories()
{
    // Asks the reducer itself, once: a store opens a repository only when
    // the reducer handles the request and the scheduler runs the open.
    static bool const opens = [] {
        state::EffectList effects;
        state::reducer::RepoHandles handles;
        uint64_t next_repo_id = 1;
        namespace git = foundation::process;
        // With git available, or the reducer refuses before reaching the handler.
        auto model = state::AppState::new_window(git::GitRuntimeState { {}, git::git_executable_availability::Available { "git version" } });
        state::reducer::reduce_inner(effects, handles, next_repo_id, model,
            state::Msg(state::message::OpenRepo { "/nonexistent/quillmere-capability-check" }));
        // A handler that is not written leaves a notice saying so and nothing else.
        return model.notifications.empty();
    }();
    return opens;
}

state::store::AppStore new_window_store(std::shared_ptr<foundation::GitBackend> backend)
{
    state::store::StoreServices services;
    state::reducer::install_reducer(services);
    state::store::effects::install_effect_scheduler(services);
    return state::store::AppStore::create(std::move(backend),
        state::AppState::new_window(foundation::process::current_git_runtime()), std::move(services));
}

}
