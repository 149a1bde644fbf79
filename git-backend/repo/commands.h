#pragma once

// The shapes every history-editing and network operation shares: the
// repository's own git command, argument checks that name the argument, and
// the conversions of a finished process into what an operation returns.

#include "foundation/domain/commit_id.h"
#include "foundation/error/error.h"
#include "foundation/process/process_command.h"
#include "foundation/services/cancellation.h"
#include "foundation/services/command.h"
#include "git-backend/repo/libgit.h"
#include "git-backend/util/run.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace git_backend::repo {
class BackendRepo;
}

namespace git_backend::repo::commands {

using foundation::process::ProcessCommand;

/// git with "-C" and the work tree, skipping the commit-graph once the repository rebuilt it.
ProcessCommand git_cmd(BackendRepo const& repo);
/// `git_cmd` with pager and colour off, so that the output is plain text.
ProcessCommand plain_git_cmd(BackendRepo const& repo);
/// The `CommandOutput` of a finished process, whatever its exit status.
foundation::CommandOutput command_output(std::string_view label, util::RawOutput const& raw);
/// The `Git` error of a process that exited unsuccessfully.
foundation::Error failure(std::string_view label, util::RawOutput const& raw);
/// What a command run without capture reports on success: the label and exit code 0.
foundation::CommandOutput blank_output(std::string_view label);
/// Runs with captured output, or quietly returning `blank_output` when `capture` is off.
foundation::Result<foundation::CommandOutput> run(ProcessCommand command, std::string_view label, bool capture);
/// HEAD's commit read through a fresh handle, so commits git just made are seen; nothing when unborn.
foundation::Result<std::optional<foundation::CommitId>> head_for_outcome(BackendRepo const& repo);

/// Calls `visit` for each reference matching the glob; stops at the first error, or with `Cancelled` once the token is set.
foundation::Result<void> for_each_reference(git_repository* repo, char const* glob, std::string_view what,
    foundation::CancellationToken const& token, std::function<foundation::Result<void>(git_reference*)> const& visit);

/// Whether two commit ids name the same commit (same length, letters in any case).
bool same_id(std::string_view a, std::string_view b);
/// The first eight characters of an id, for messages.
std::string short_id(std::string_view id);

}
