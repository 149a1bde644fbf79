#pragma once

// The tags each remote has, as `git ls-remote` lists them.

#include "foundation/auth/staging.h"
#include "foundation/domain/refs.h"
#include "foundation/process/process_command.h"
#include "foundation/services/cancellation.h"

#include <filesystem>
#include <map>
#include <optional>
#include <set>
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

/// What each tag name is on the remotes: the first remote (in list order) that has the name, and its object id.
using RemoteTagMap = std::map<std::string, std::pair<std::string, std::string>>;

/// The local tags no remote has: `git tag --list` lines, trimmed, in output order.
std::vector<std::string> local_tags_to_prune(std::string_view tag_list, std::set<std::string> const& remote_names);

/// (remote, tag) for each local tag a remote has at another object, from
/// "<id> <name>" lines of `git for-each-ref`, in line order.
std::vector<std::pair<std::string, std::string>> moved_local_tags(std::string_view for_each_ref, RemoteTagMap const& remote_tags);

}
