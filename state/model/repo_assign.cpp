// Assigning a repository's state, compiled apart from its copy for the same
// reason: each of these members instantiates the assignment of every field.

#include "state/model/repo.h"

namespace state {

RepoState& RepoState::operator=(RepoState const&) = default;
RepoState& RepoState::operator=(RepoState&&) noexcept = default;

}
