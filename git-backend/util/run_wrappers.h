#pragma once

// The shapes in which the Git backend runs git: each wrapper fixes the
// runner's options (no input, the configured time-out, credentials, live
// output) and turns the result into what the operation returns. Every error
// of the runner passes through unchanged; a failing exit status becomes a
// `Git` error carrying git's own text.

#include "foundation/domain/commit_id.h"
#include "foundation/error/error.h"
#include "foundation/process/process_command.h"
#include "foundation/services/command.h"
#include "git-backend/util/run.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace git_backend::util {

/// Runs the command and returns its raw output whatever its exit status.
foundation::Result<RawOutput> run_git_raw_output(foundation::process::ProcessCommand command, std::string_view label);
/// Runs the command; an unsuccessful exit is an error.
foundation::Result<void> run_git_simple(foundation::process::ProcessCommand command, std::string_view label);
/// Runs the command for the command log.
foundation::Result<foundation::CommandOutput> run_git_with_output(foundation::process::ProcessCommand command,
    std::string_view label);
/// Runs the command and returns its standard output bytes.
foundation::Result<std::string> run_git_capture_bytes(foundation::process::ProcessCommand command, std::string_view label);
/// Runs the command and returns its standard output as text.
foundation::Result<std::string> run_git_capture(foundation::process::ProcessCommand command, std::string_view label);

/// The installed git with "-C" and the work tree, ready for a subcommand.
foundation::process::ProcessCommand git_workdir_cmd_for(std::filesystem::path const& workdir);

/// Refuses a commit id that is empty or holds anything but hexadecimal digits.
foundation::Result<void> validate_hex_commit_id(foundation::CommitId const& id);
/// Refuses a branch name that is empty or starts with "-" (git would read it as an option).
foundation::Result<void> validate_ref_like_arg(std::string_view value);

}
