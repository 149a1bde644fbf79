// Operations of the repository interface that this backend does not build
// yet. Each fails honestly with an `Unsupported` error naming itself; move an
// operation to the file of its area when it is built.

#include "git-backend/repo/backend_repo.h"

#define NOT_YET_BUILT(name) std::unexpected(foundation::Error::unsupported(name " is not available yet"))

namespace git_backend::repo {

// --- Identity and history ---









// --- Refs ---











// --- Status ---



// --- Diffs ---








// --- Conflicts (reading) ---




// --- Branches and checkout ---









// --- Cherry-pick and revert ---





// --- Stashes ---





// --- Staging and commits ---











// --- Rebase and the sequencer ---











// --- Merge, squash and reset ---














// --- Fetch, pull and push ---

























// --- Tags ---








// --- Remotes and maintenance ---







// --- Blame ---





// --- Conflict resolution ---






// --- Patches ---








// --- Files and worktrees ---








// --- Submodules ---


}
