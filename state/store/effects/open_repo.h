#pragma once

// Opening a repository on the repo-load pool. The answer travels on the
// repository's load sender, so it is dropped once the repository's loads
// are cancelled (closed, reopened, restored) and carries their epoch.

#include "state/store/store_context.h"

namespace state::store::effects::open_repo {

void schedule_open_repo(TaskExecutor const& pool, std::shared_ptr<GitBackend> backend, StoreWorkerSender sender, RepoId repo_id,
    std::filesystem::path path, foundation::CancellationToken cancel);

}
