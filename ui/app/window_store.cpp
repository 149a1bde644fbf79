#include "ui/app/window_store.h"

#include "foundation/process/git_runtime.h"
#include "state/reducer/reduce_inner.h"
#include "state/store/effects/scheduler.h"

namespace ui::app {

state::store::AppStore new_window_store(std::shared_ptr<foundation::GitBackend> backend)
{
    state::store::StoreServices services;
    state::reducer::install_reducer(services);
    state::store::effects::install_effect_scheduler(services);
    return state::store::AppStore::create(std::move(backend),
        state::AppState::new_window(foundation::process::current_git_runtime()), std::move(services));
}

}
