// The conflict target's requests and reloads. Every change of the conflict
// state raises `conflict_rev`, which the resolver's structural edits carry
// back so that an edit made against an older state is ignored.

#include "state/reducer/conflict_reload.h"
#include "state/reducer/handlers.h"
#include "state/reducer/steps.h"

namespace state::reducer {

namespace util {

void reset_conflict_target_reload_state(RepoState& repo, ConflictFileLoadMode mode, bool same_target)
{
    ConflictState& conflict = repo.conflict;
    if (mode != conflict.load_mode) {
        conflict.load_mode = mode;
        ++repo.conflict_rev;
    }
    conflict.file = Loadable<std::optional<Shared<ConflictFile>>>::loading();
    ++repo.conflict_rev;
    if (same_target) {
        // Without a session an earlier carried one stays: a reload that failed must not lose its decisions.
        if (conflict.session) {
            conflict.carried_session = std::move(conflict.session);
            conflict.session.reset();
            ++repo.conflict_rev;
        }
    } else {
        conflict.carried_session.reset();
        if (conflict.session) {
            conflict.session.reset();
            ++repo.conflict_rev;
        }
    }
    if (repo.conflict_hide_resolved) {
        repo.conflict_hide_resolved = false;
        ++repo.conflict_rev;
    }
}

Effect start_conflict_target_reload_with_mode(RepoState& repo, std::filesystem::path const& path, ConflictFileLoadMode mode)
{
    bool same_target = repo.conflict.target && same_path(*repo.conflict.target, path);
    if (!same_target) {
        repo.conflict.target = path;
        ++repo.conflict_rev;
    }
    reset_conflict_target_reload_state(repo, mode, same_target);
    return Effect(effect::LoadSelectedConflictFile { repo.id, mode });
}

Effect start_current_conflict_target_reload(RepoState& repo)
{
    ConflictFileLoadMode mode = repo.conflict.load_mode;
    reset_conflict_target_reload_state(repo, mode, true);
    return Effect(effect::LoadSelectedConflictFile { repo.id, mode });
}

bool editor_has_open(RepoState const& repo, std::filesystem::path const& path)
{
    if (repo.conflict.target && same_path(*repo.conflict.target, path))
        return true;
    return repo.conflict.session && same_path(repo.conflict.session->path, path);
}

}

namespace conflict {

void load_conflict_file(EffectList& effects, OpenRepos& repos, RepoId repo_id, Path path, ConflictFileLoadMode mode)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo)
        return;
    bool same_target = repo->conflict.target && same_path(*repo->conflict.target, path);
    repo->conflict.target = path;
    ++repo->conflict_rev;
    util::reset_conflict_target_reload_state(*repo, mode, same_target);
    effects.push_back(Effect(effect::LoadConflictFile { repo_id, std::move(path), mode }));
}

}

}
