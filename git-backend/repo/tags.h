#pragma once

// The tags each remote has, as `git ls-remote` lists them.

#include "foundation/auth/staging.h"
#include "foundation/domain/refs.h"
#include "foundation/process/process_command.h"
#include "foundation/services/cancellation.h"

#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace git_backend::repo::tags {

/// `git ls-remote --tags --refs -- <remote>` and its label.
std::pair<foundation::process::ProcessCommand, std::string> ls_remote_tags_cmd(std::filesystem::path const& workdir, std::string_view remote);

/// The tag lines of `git ls-remote` output.
std::vector<foundation::RemoteTag> ls_remote_tags(std::string_view remote, std::string_view output);

/// One remote's tags; none when git cannot list them (unreachable, refused, cancelled).
std::optional<std::vector<foundation::RemoteTag>> remote_tags_job(std::filesystem::path const& workdir, std::string const& remote,
    std::vector<foundation::auth::GitIntegrationCredential> credentials, foundation::CancellationToken token);

}
