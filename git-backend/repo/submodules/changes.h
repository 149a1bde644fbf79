#pragma once

// The files changed inside a repository between two commits, or between a
// commit and the work tree, with their line counts, as git reports them. Runs
// git in the folder it is given; nothing is read through libgit2.

#include "foundation/domain/commit.h"
#include "foundation/domain/status.h"
#include "foundation/error/error.h"
#include "git-backend/repo/submodules/listing.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace git_backend::repo::submodules::changes {

/// Added and deleted line counts; absent where git printed "-" (binary) or no number.
using LineCounts = std::pair<std::optional<uint32_t>, std::optional<uint32_t>>;
using CountsMap = std::map<std::string, LineCounts, PathOrder>;

/// `git diff` in the folder; standard output on success, else an error naming the label and git's message.
foundation::Result<std::string> diff(std::filesystem::path const& directory, std::vector<std::string> const& arguments,
    std::optional<std::string> const& final_argument, std::string const& label);

/// The counts of `git diff --numstat -z` with the extra arguments, by path.
foundation::Result<CountsMap> numstat(std::filesystem::path const& directory, std::vector<std::string> const& extra,
    std::optional<std::string> const& final_argument);

/// A count as git prints it; absent for "-" or anything that is not an unsigned 32-bit number.
std::optional<uint32_t> count(std::string_view text);

/// The changed files from `from` to `to` (to the work tree when absent), in git's order, with counts.
foundation::Result<std::vector<foundation::CommitFileChange>> range_changes(std::filesystem::path const& directory,
    foundation::CommitId const& from, std::optional<foundation::CommitId> const& to);

/// `range_changes` without the submodule flag.
foundation::Result<std::vector<foundation::SubmoduleInnerChange>> inner_range_changes(std::filesystem::path const& directory,
    foundation::CommitId const& from, foundation::CommitId const& to);

/// One change per status entry, in order, with the counts of its path.
std::vector<foundation::SubmoduleInnerChange> inner_changes(std::vector<foundation::FileStatus> const& entries, CountsMap const& counts);

}
