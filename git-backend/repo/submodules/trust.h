#pragma once

// Consent to clone submodules over git's file transport. git refuses local
// sources unless told otherwise; the user's consent for one source of one
// repository is kept in the global git configuration, and only commands that
// work with a consented source are given the permission.

#include "foundation/error/error.h"
#include "foundation/process/process_command.h"
#include "foundation/services/repo_data.h"

#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace git_backend::repo::submodules::trust {

/// The global configuration key holding consent for a source of the repository at `base`.
std::string consent_key(std::filesystem::path const& base, std::filesystem::path const& local_source);

/// The stored consent; nothing when the key is not set.
foundation::Result<std::optional<bool>> read_consent(std::filesystem::path const& base, std::string const& key);

/// Records consent for every target that has none yet.
foundation::Result<void> remember(std::filesystem::path const& base, std::span<foundation::SubmoduleTrustTarget const> targets);

/// The consent target of a source, or nothing when the source is not local.
foundation::Result<std::optional<foundation::SubmoduleTrustTarget>> target_of_source(std::filesystem::path const& base,
    std::filesystem::path const& submodule_path, std::string_view source, std::string_view display);

/// Whether consent for the target has been recorded.
foundation::Result<bool> consented(std::filesystem::path const& base, foundation::SubmoduleTrustTarget const& target);

/// The refusal of an operation ("add", "update") that meets a local source without consent.
foundation::Error refusal(std::string_view operation, foundation::SubmoduleTrustTarget const& target);

/// Lets the command use the file transport; placed before the subcommand.
void allow_file_transport(foundation::process::ProcessCommand& command);

/// `Proceed` without targets, else `Prompt` with them in path order.
foundation::SubmoduleTrustDecision decision(std::map<std::string, foundation::SubmoduleTrustTarget> const& untrusted);

}
