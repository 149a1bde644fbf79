#pragma once

// Who last changed each line of a file, as git blame reports it.

#include "foundation/domain/diff.h"
#include "foundation/error/error.h"
#include "foundation/services/repo_data.h"
#include "git-backend/repo/handle.h"

#include <vector>

namespace git_backend::repo::blame {

/// The text of one line: its line feed and then one carriage return removed.
std::string line_text(std::string_view bytes);

/// The lines of `git blame --line-porcelain` output; `path` is the requested path.
std::vector<foundation::BlameLine> parse_porcelain(std::string_view output, std::string_view path);

/// One line that is not committed yet.
foundation::BlameLine uncommitted(std::string text);

/// Whether the tree of a commit or tree object has an entry at the path.
bool tree_has_path(git_repository* repo, git_oid const& id, std::string_view path);

/// The staged version of a path: stage 0, else 2, else 3.
foundation::Result<std::string> staged_contents(git_repository* repo, std::string_view path);

struct BlameContext {
    SharedRepo const& shared;
    std::filesystem::path const& workdir;
    bool commit_graph_disabled;
};

/// Blame of the file at a revision (HEAD when absent), with commit message bodies.
foundation::Result<std::vector<foundation::BlameLine>> blame_file(BlameContext const& context, std::string_view path,
    std::optional<std::string_view> revision);

/// Blame of the file's work-tree or staged contents.
foundation::Result<std::vector<foundation::BlameLine>> blame_worktree_file(BlameContext const& context, std::string_view path,
    foundation::DiffArea area);

}
