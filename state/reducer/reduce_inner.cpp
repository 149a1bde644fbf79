#include "state/reducer/reduce_inner.h"

#include "state/reducer/dispatch.h"
#include "state/reducer/gate.h"
#include "state/reducer/handler_calls.h"
#include "state/store/reducer/apply.h"
#include "state/store/store_context.h"

#include <fmt/format.h>

namespace state::reducer {

namespace {

// A handler that is not written yet changed nothing; the user learns why the request had no effect.
void report_unbuilt_handlers(AppState& state)
{
    for (std::string_view handler : take_unbuilt_handlers())
        state.push_notification(3, fmt::format("This build cannot do this yet ({} is not written); nothing was changed.", handler));
}

store::StoreServices const& core_services()
{
    static store::StoreServices const services = [] {
        store::StoreServices built;
        install_reducer(built);
        return built;
    }();
    return services;
}

}

void reduce_inner(EffectList& effects, RepoHandles& repo_handles, uint64_t& next_repo_id, AppState& state, Msg message)
{
    // The list is an output only.
    effects.clear();
    if (!applies_without_git(message.kind()) && !state.git_runtime.is_available())
        return;
    Reduction reduction { effects, repo_handles, next_repo_id, state };
    dispatch_message(reduction, message);
    report_unbuilt_handlers(state);
}

void reduce(EffectList& effects, RepoHandles& repo_handles, uint64_t& next_repo_id, AppState& state, Msg message)
{
    effects.clear();
    store::reducer::reduce(effects, repo_handles, next_repo_id, state, core_services(), std::move(message));
}

void install_reducer(store::StoreServices& services)
{
    services.reduce_inner = reduce_inner;
    services.activate = [](AppState& state, RepoId repo_id, EffectList& effects, bool skip_session_write) {
        effects.clear();
        QUILLMERE_CALL_HANDLER(activate::activate, state, repo_id, effects, skip_session_write);
        report_unbuilt_handlers(state);
    };
    // The fast paths see only the repositories; a handler that is not written yet is reported by the next reduction.
    services.set_region_choice_inline = merge_editor::set_region_choice_inline;
    services.reset_resolutions_inline = merge_editor::reset_resolutions_inline;
}

}
