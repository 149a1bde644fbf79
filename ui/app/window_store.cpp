#include "ui/app/window_store.h"

#include "foundation/process/git_runtime.h"
#include "state/model/app.h"
#include "state/reducer/reduce_inner.h"

// Effect scheduling is being built beside this shell; until it is in the
// tree, stores reduce messages but run none of their effects.
#if __has_include("state/store/effects/scheduler.h")
#    include "state/store/effects/scheduler.h"
#    define QUILLMERE_STORE_RUNS_EFFECTS 1
#else
#    define QUILLMERE_STORE_RUNS_EFFECTS 0
#endif

namespace ui::app {

bool stores_run_effects() { return QUILLMERE_STORE_RUNS_EFFECTS; }

state::store::AppStore new_window_store(std::shared_ptr<foundation::GitBackend> backend)
{
    state::store::StoreServices services;
    state::reducer::install_reducer(services);
#if QUILLMERE_STORE_RUNS_EFFECTS
    state::store::effects::install_effect_scheduler(services);
#endif
    return state::store::AppStore::create(std::move(backend),
        state::AppState::new_window(foundation::process::current_git_runtime()), std::move(services));
}

}
