#pragma once

#include "foundation/error/error.h"
#include "git-backend/repo/libgit.h"

#include <optional>
#include <string>
#include <vector>

namespace git_backend::repo::log::reflog {

/// One line of a reference log.
struct ReflogLine {
    git_oid old_id {};
    git_oid new_id {};
    std::string name;
    std::string email;
    int64_t time = 0;
    int offset_minutes = 0;
    std::string message;
};

/// The lines of a reference's log, newest first, at most `limit`; empty without a log.
foundation::Result<std::vector<ReflogLine>> reflog_lines_rev(git_repository* repo, std::string const& name, std::optional<size_t> limit);

/// The lines of the stash log, newest first (the newest 50 when limited).
foundation::Result<std::vector<ReflogLine>> stash_reflog_lines(git_repository* repo, bool limited);

}
