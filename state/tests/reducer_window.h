#pragma once

// A window for reducer scenarios: no repositories at first, a session file
// in a temporary folder, and reductions made as the store makes them (with
// its navigation bookkeeping), load results wrapped with their epoch.

#include "state/reducer/reduce_inner.h"
#include "test-support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace state::reducer_testing {

inline std::vector<std::string> kinds(EffectList const& effects)
{
    std::vector<std::string> names;
    for (auto const& effect : effects)
        names.emplace_back(effect_kind_name(effect.kind()));
    return names;
}

using Kinds = std::vector<std::string>;

struct Window {
    test_support::TempDir dir;
    AppState state = AppState::new_window({});
    reducer::RepoHandles handles;
    uint64_t next_repo_id = 1;

    Window() { ::setenv("QUILLMERE_SESSION_FILE", (dir / "session.json").c_str(), 1); }
    ~Window() { ::unsetenv("QUILLMERE_SESSION_FILE"); }

    std::filesystem::path folder(char const* name)
    {
        std::filesystem::create_directories(dir / name);
        return std::filesystem::canonical(dir / name);
    }

    EffectList reduce(Msg message)
    {
        EffectList effects;
        reducer::reduce(effects, handles, next_repo_id, state, std::move(message));
        return effects;
    }
    EffectList reduce(InternalMsg result) { return reduce(Msg(message::Internal { std::move(result) })); }

    // A load result as the scheduler wraps it, with the epoch the load was started under.
    EffectList loaded(RepoId repo_id, uint64_t epoch, InternalMsg result)
    {
        return reduce(InternalMsg(internal::RepoLoadFinished { repo_id, epoch, Box(std::move(result)) }));
    }

    RepoState& repo(RepoId id) { return *state.repo(id); }

    RepoId open(std::filesystem::path const& path)
    {
        reduce(Msg(message::OpenRepo { path }));
        return *state.active_repo;
    }

    RepoId open_and_answer(std::filesystem::path const& path)
    {
        RepoId id = open(path);
        reduce(InternalMsg(internal::RepoOpenedOk { id, RepoSpec { path }, nullptr }));
        return id;
    }
};

}
