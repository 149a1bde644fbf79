#pragma once

// The job of one tracked git command: it runs the command's repository call
// as a tracked git operation on the primary pool and answers with
// `RepoCommandFinished` inside the operation's finish. A repository without
// an open object gets nothing, neither started nor finished.

#include "state/store/store_context.h"

#include <functional>
#include <optional>

namespace state::store::effects::command_job {

/// The repository call of a command.
using CommandRun = std::function<foundation::Result<CommandOutput>(GitRepository&)>;

/// Queues the command `command` whose work is `run`; `auth`, when given, answers the prompts of that call only.
void schedule_command(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, RepoId repo_id, RepoCommandKind command,
    CommandRun run, std::optional<StagedGitAuth> auth = std::nullopt);

}
