#include "state/reducer/handlers.h"
#include "state/store/reducer/apply.h"

namespace state::reducer::tabs {

// The store also applies this directly when it takes the message ahead of queued results.
void reorder_repo_tabs(EffectList& effects, AppState& state, RepoId repo_id, std::optional<RepoId> insert_before)
{
    effects.clear();
    store::reducer::fill_reorder_repo_tabs_inline(state, repo_id, insert_before, effects);
}

}
