// Operations of the repository interface that this backend does not build
// yet. Each fails honestly with an `Unsupported` error naming itself; move an
// operation to the file of its area when it is built.

#include "git-backend/repo/backend_repo.h"

#define NOT_YET_BUILT(name) std::unexpected(foundation::Error::unsupported(name " is not available yet"))

namespace git_backend::repo {

// --- Identity and history ---









// --- Refs ---









Result<std::vector<std::pair<std::string, RefMetadata>>> BackendRepo::list_ref_metadata()
{
    return NOT_YET_BUILT("list_ref_metadata");
}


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














Result<SafePushAfterCommitDecision> BackendRepo::safe_push_after_commit(SafePushAfterCommitContext const&)
{
    return NOT_YET_BUILT("safe_push_after_commit");
}











// --- Tags ---






Result<CommandOutput> BackendRepo::prune_local_tags_with_output()
{
    return NOT_YET_BUILT("prune_local_tags_with_output");
}


// --- Remotes and maintenance ---







// --- Blame ---





// --- Conflict resolution ---




Result<MergetoolResult> BackendRepo::launch_mergetool(Path const&)
{
    return NOT_YET_BUILT("launch_mergetool");
}


// --- Patches ---








// --- Files and worktrees ---








// --- Submodules ---


}
