#pragma once

#include "foundation/services/repository.h"

#include <optional>

namespace git_backend {

/// Opens repositories as `BackendRepo` objects.
class BackendGit final : public foundation::GitBackend {
public:
    foundation::Result<std::shared_ptr<foundation::GitRepository>> open(std::filesystem::path const& workdir) override;
    foundation::Result<std::shared_ptr<foundation::GitRepository>> open_cancellable(std::filesystem::path const& workdir,
        foundation::CancellationToken const& token) override;

    /// Canonicalises the path, opens the repository and builds its object with empty caches.
    static foundation::Result<std::shared_ptr<foundation::GitRepository>> open_repository(std::filesystem::path const& workdir,
        foundation::CancellationToken const* token);
};

}
