#pragma once

// The unified diff of a target, from git or, for a file added or deleted by
// a commit or range, written directly from the object database.

#include "foundation/domain/diff.h"
#include "foundation/error/error.h"
#include "foundation/process/process_command.h"
#include "foundation/services/cancellation.h"
#include "git-backend/repo/handle.h"

namespace git_backend::repo::diff {

struct DiffContext {
    SharedRepo const& shared;
    std::filesystem::path const& workdir;
    bool commit_graph_disabled;
};

/// The git command that prints the target's unified diff.
foundation::process::ProcessCommand diff_command(DiffContext const& context, foundation::DiffTarget const& target);

/// The synthetic diff of a file present on one side only; none when git must run.
foundation::Result<std::optional<foundation::Diff>> whole_file_diff(DiffContext const& context, foundation::DiffTarget const& target);

/// The unified text of the target as git prints it.
foundation::Result<std::string> diff_unified(DiffContext const& context, foundation::DiffTarget const& target);

/// The target's diff parsed into lines; git's output is parsed while git runs.
foundation::Result<foundation::Diff> diff_parsed(DiffContext const& context, foundation::DiffTarget const& target,
    foundation::CancellationToken const* token);

/// Refuses commit ids that are not hexadecimal names before git sees them.
foundation::Result<void> check_target(foundation::DiffTarget const& target);

/// The error of output that is not UTF-8.
foundation::Error not_utf8(std::optional<std::string> detail);

}
