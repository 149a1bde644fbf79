// Every load result of a repository comes back inside `RepoLoadFinished`
// with the load epoch it was scheduled under. Cancelling a repository's
// loads raises its epoch, so a result from before the cancel is dropped
// here instead of overwriting newer state.

#include "state/reducer/handlers.h"
#include "state/reducer/reduce_inner.h"
#include "state/reducer/steps.h"
#include "state/store/repo_load_trace.h"

namespace state::reducer {

void repo_load_finished(EffectList& effects, RepoHandles& repo_handles, uint64_t& next_repo_id, AppState& state, RepoId repo_id,
    uint64_t load_epoch, Box<InternalMsg> message)
{
    namespace trace = store::repo_load_trace;
    RepoState const* repo = find_repo(state.repos, repo_id);
    if (!repo || repo->load_epoch != load_epoch) {
        if (trace::enabled()) {
            trace::record("drop_stale_repo_load_finished repo_id={} load_epoch={} current_load_epoch={} inner={}", to_debug_string(repo_id),
                load_epoch, repo ? fmt::format("Some({})", repo->load_epoch) : std::string("None"), internal_msg_kind_name(message->kind()));
        }
        return;
    }
    if (trace::enabled())
        trace::record("apply_repo_load_finished repo_id={} load_epoch={} inner={}", to_debug_string(repo_id), load_epoch, internal_msg_kind_name(message->kind()));
    reduce(effects, repo_handles, next_repo_id, state, Msg(message::Internal { std::move(*message) }));
}

}
