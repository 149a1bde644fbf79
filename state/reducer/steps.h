#pragma once

// The steps many cases of the reducer share: the busy marks raised before a
// local action or git command starts, and the preparation of actions that
// move HEAD. Each looks the repository up itself and does nothing when it is
// not open, so the case goes on to its handler either way.

#include "state/model/app.h"

#include <cstdint>
#include <vector>

namespace state::reducer {

/// One up, staying at the largest value.
inline uint32_t raised_saturating(uint32_t count)
{
    return count == UINT32_MAX ? count : count + 1;
}

/// One down, staying at 0.
inline uint32_t lowered_saturating(uint32_t count)
{
    return count == 0 ? count : count - 1;
}

/// The first open repository with this id, or null.
RepoState* find_repo(std::vector<RepoState>& repos, RepoId repo_id);

/// Marks a local action as started: raises the local actions in flight and the in-flight revision.
void raise_local_actions_in_flight(std::vector<RepoState>& repos, RepoId repo_id);

/// Marks a worktree addition or removal as started; the in-flight revision stays.
void raise_worktree_ops_in_flight(std::vector<RepoState>& repos, RepoId repo_id);

/// Appends a diagnostic of the repository, keeping the newest 200.
void push_diagnostic(RepoState& repo, std::string text);

/// Forgets the commit HEAD was detached at, before a checkout of a branch.
void attach_head(std::vector<RepoState>& repos, RepoId repo_id);

/// Marks an action that moves HEAD as started and drops what depends on the old HEAD.
void begin_head_changing_local_action(std::vector<RepoState>& repos, RepoId repo_id);

}
