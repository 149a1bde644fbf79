// Handlers not written yet. Each leaves the model and its effect list as they
// were and reports itself, so that the reduction tells the user that the
// request had no effect. Each moves out of this file when it is written.

#include "state/reducer/handler_calls.h"
#include "state/reducer/handlers.h"

namespace state::reducer {

namespace completions {
void repo_action_finished(EffectList&, AppState&, RepoId, RepoActionKind, foundation::Result<void>) { handler_not_built("completions::repo_action_finished"); }
}

void clone_repo_finished(EffectList&, AppState&, std::string, Path, foundation::Result<CommandOutput>) { handler_not_built("reducer::clone_repo_finished"); }
void commit_finished(EffectList&, AppState&, RepoId, foundation::Result<CommitOperationOutcome>, CommitKind) { handler_not_built("reducer::commit_finished"); }
void safe_push_after_commit_finished(EffectList&, RepoHandles&, AppState&, RepoId, SafePushAfterCommitContext, std::optional<StagedGitAuth>,
    foundation::Result<SafePushAfterCommitDecision>)
{
    handler_not_built("reducer::safe_push_after_commit_finished");
}
void repo_command_finished(EffectList&, RepoHandles&, uint64_t&, AppState&, RepoId, RepoCommandKind, foundation::Result<CommandOutput>)
{
    handler_not_built("reducer::repo_command_finished");
}

}
