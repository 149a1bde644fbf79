// Copying and releasing a repository's state, kept apart from its setters:
// these members instantiate the copy of every field and are costly to
// compile (the assignments are in repo_assign.cpp for the same reason).

#include "state/model/repo.h"

namespace state {

RepoState::RepoState(RepoState const&) = default;
RepoState::RepoState(RepoState&&) noexcept = default;
RepoState::~RepoState() = default;

}
