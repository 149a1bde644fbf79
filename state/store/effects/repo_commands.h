#pragma once

// The frame of every tracked git command (fetch, push, merge, tags, hunks
// and the rest). A command's schedule function builds its kind, picks the
// operation and hands both to `schedule_repo_command`; the job then runs on
// the primary pool as one tracked git operation: started, live output and
// hook events, finished with `RepoCommandFinished` boxed inside. A
// repository without an open object gets no job and no message.
//
// The schedule functions of the commands live beside this file, one file per
// family (remote_commands, patch_commands, ...), each calling this frame.

#include "state/store/store_context.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace state::store::effects::repo_commands {

using CommandResult = foundation::Result<CommandOutput>;
/// The command's work: one or a few calls on the repository's object.
using CommandRun = std::function<CommandResult(GitRepository&)>;

/// Queues `run` as a tracked command reported under `command` with its usual context text.
/// `auth`, when given, answers the credential prompts of that one run.
void schedule_repo_command(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    RepoCommandKind command, CommandRun run, std::optional<StagedGitAuth> auth = std::nullopt);

/// As `schedule_repo_command`, with a context text of the member's own, shown as given.
void schedule_repo_command_with_context(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    RepoCommandKind command, std::optional<std::string> context, CommandRun run, std::optional<StagedGitAuth> auth = std::nullopt);

/// Queues a command whose one argument is a path, handed to `call` on the repository's object.
void schedule_path_command(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    RepoCommandKind command, std::filesystem::path path, CommandResult (GitRepository::*call)(std::filesystem::path const&));

/// The tracked part of a command's job, on the pool thread: starts the operation, stages `auth` around
/// `call`, and finishes with `RepoCommandFinished`. Answers whether the command succeeded.
bool run_tracked_command(StoreWorkerSender const& sender, RepoId repo_id, RepoCommandKind command, std::optional<std::string> context,
    std::function<CommandResult()> const& call, std::optional<StagedGitAuth> auth);

}
