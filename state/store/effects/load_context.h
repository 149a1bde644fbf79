#pragma once

// What the scheduler reads on the worker thread before it queues a load: the
// repository's current load token (made or renewed here), the load sender
// bound to it, and owned copies of the parts of the current model some
// effects act on (the current branch, the selection). Nothing of the
// snapshot is held after these return.

#include "state/store/store_context.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace state::store::effects {

/// What a read-only load carries: its answers' sender and the token of its cancellable calls.
struct RepoLoadContext {
    StoreWorkerSender sender;
    foundation::CancellationToken cancel;
};

/// The repository's current load token: reused while its epoch is current and it is not cancelled, else replaced.
RepoTaskToken ensure_repo_task_token(StateLock const& state, LoadTokens& tokens, RepoId repo_id);

/// Binds the sender to the repository's current loads.
RepoLoadContext repo_load_context(LoadTokens& tokens, StateLock const& state, StoreWorkerSender sender, RepoId repo_id);

/// Like `repo_load_context`, with a fresh token of its own for the log walk; the previous log walk is stopped.
RepoLoadContext log_load_context(LoadTokens& tokens, StateLock const& state, StoreWorkerSender sender, RepoId repo_id);

/// The current branch and its upstream as "remote/branch", when both are known.
std::optional<std::pair<std::string, std::string>> tracking_branch_context(StateLock const& state, RepoId repo_id);

/// The current branch, unless HEAD is detached or not known yet.
std::optional<std::string> current_branch_context(StateLock const& state, RepoId repo_id);

/// The selected diff target and the stamp that tells a later change of the selection.
std::optional<std::pair<DiffTarget, uint64_t>> selected_diff_target(StateLock const& state, RepoId repo_id);

/// The path of the file the conflict resolver is to show.
std::optional<std::filesystem::path> selected_conflict_file_path(StateLock const& state, RepoId repo_id);

/// The open inline submodule view: its repository path, its selected target and its revision.
struct InlineSubmoduleSelection {
    std::filesystem::path submodule_path;
    DiffTarget target;
    uint64_t inline_rev = 0;
};
std::optional<InlineSubmoduleSelection> selected_inline_submodule_diff(StateLock const& state, RepoId repo_id);

/// The repository's work-tree path as it was opened, when the model still has the repository.
std::optional<std::filesystem::path> repo_workdir(StateLock const& state, RepoId repo_id);

}
