#pragma once

// The tracked git commands on submodules and their trust checks. Adding,
// updating and loading fetch, and git may fetch a local repository path only
// with the user's consent: a check first answers which sources need it (a
// plain job with its own message, no tracked operation), then the store issues
// the command with the sources consented to.

#include "state/store/store_context.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace state::store::effects::repo_commands {

/// Branch, name and force do not enter the check; they come back in its answer so the store can issue the add from it alone.
void schedule_check_submodule_add_trust(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::string url, std::filesystem::path path, std::optional<std::string> branch, std::optional<std::string> name, bool force);
void schedule_check_submodule_update_trust(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id);
void schedule_check_submodule_load_trust(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::filesystem::path path);

void schedule_add_submodule(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id, std::string url,
    std::filesystem::path path, std::optional<std::string> branch, std::optional<std::string> name, bool force,
    std::vector<SubmoduleTrustTarget> approved_sources, std::optional<StagedGitAuth> auth);
void schedule_update_submodules(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::vector<SubmoduleTrustTarget> approved_sources, std::optional<StagedGitAuth> auth);
void schedule_load_submodule(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::filesystem::path path, std::vector<SubmoduleTrustTarget> approved_sources, std::optional<StagedGitAuth> auth);
void schedule_change_submodule_pointer(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::filesystem::path path, std::string reference);
void schedule_remove_submodule(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::filesystem::path path);

}
