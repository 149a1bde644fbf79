#pragma once

#include <optional>
#include <string>

namespace state {

/// Which parts of a repository changed outside the program.
struct RepoExternalChange {
    bool worktree = false;
    bool index = false;
    bool git_state = false;
    bool tags = false;
    bool remotes = false;

    bool operator==(RepoExternalChange const&) const = default;

    /// Every field set: something may have changed anywhere.
    static RepoExternalChange everything() { return { true, true, true, true, true }; }

    /// Field-by-field logical or.
    RepoExternalChange merged(RepoExternalChange const& other) const
    {
        return { worktree || other.worktree, index || other.index, git_state || other.git_state,
            tags || other.tags, remotes || other.remotes };
    }

    bool any() const { return worktree || index || git_state || tags || remotes; }
    std::string debug_text() const;
};

/// "RepoExternalChange { worktree: true, ... }".
std::string to_debug_string(RepoExternalChange const& change);
/// "None" or "Some(RepoExternalChange { ... })".
std::string to_debug_string(std::optional<RepoExternalChange> const& change);

}
