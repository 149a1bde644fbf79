#pragma once

// What reducer tests start from: a window with one repository being opened,
// and the table of repository objects and the id source a store hands to
// every reduction. Reductions run on the test's thread.

#include "state/reducer/reduce_inner.h"

#include <string>
#include <utility>
#include <vector>

namespace state::reducer_testing {

inline constexpr RepoId repo_a { 1 };
inline constexpr RepoId not_open { 9 };

/// The kind names of `effects`, in order.
inline std::vector<std::string> effect_kinds(EffectList const& effects)
{
    std::vector<std::string> names;
    for (auto const& effect : effects)
        names.emplace_back(effect_kind_name(effect.kind()));
    return names;
}

using Kinds = std::vector<std::string>;

struct ReducerHarness {
    AppState state = AppState::new_window({});
    reducer::RepoHandles handles;
    uint64_t next_repo_id = 2;

    ReducerHarness()
    {
        state.repos.push_back(RepoState::new_opening(repo_a, "/nonexistent/quillmere-reducer/r"));
        state.active_repo = repo_a;
    }

    RepoState& repo() { return state.repos.at(0); }

    EffectList reduce(Msg message)
    {
        EffectList effects;
        reducer::reduce_inner(effects, handles, next_repo_id, state, std::move(message));
        return effects;
    }

    EffectList reduce(InternalMsg result) { return reduce(Msg(message::Internal { std::move(result) })); }

    void make_git_unavailable()
    {
        state.git_runtime.availability = foundation::process::git_executable_availability::Unavailable { "git: not found" };
    }
};

}
