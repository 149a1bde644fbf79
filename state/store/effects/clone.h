#pragma once

// Cloning a repository with `git clone --progress` as a child process.
// A clone has no repository id yet: a process-wide registry keyed by the
// destination path lets `AbortCloneRepo`, from any window, kill the child;
// an aborted clone removes what it left at a destination that did not exist
// before.

#include "state/store/store_context.h"

#include <string>
#include <string_view>
#include <vector>

namespace state::store::effects::clone {

void schedule_clone_repo(TaskExecutor const& pool, StoreWorkerSender sender, std::string url, std::filesystem::path dest,
    std::optional<StagedGitAuth> auth);

/// Kills the clone into `dest`, if one runs; its job reports "clone aborted".
void schedule_abort_clone_repo(StoreWorkerSender sender, std::filesystem::path dest);

/// The error a URL gets before any git runs, or none when git may try it.
std::optional<foundation::Error> check_clone_url(std::string_view url);

/// Takes the complete progress lines out of `pending` (all of it once the stream has ended).
std::vector<std::string> take_progress_lines(std::string& pending, bool ended);

}
