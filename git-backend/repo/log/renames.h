#pragma once

// The history of one file across its renames, from `git log --follow`.

#include "foundation/domain/commit.h"
#include "foundation/error/error.h"

#include <filesystem>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

namespace git_backend::repo::log::renames {

using CommitList = std::shared_ptr<std::vector<foundation::Commit> const>;

/// The record separator and field separator of the follow format.
inline constexpr char record_separator = '\x1e';
inline constexpr char field_separator = '\x1f';

/// The commits of `git log --follow` output in the record format.
std::vector<foundation::Commit> parse_follow_records(std::string_view output);

/// Runs `git log --follow` for a path, at most `max` commits when given.
foundation::Result<std::vector<foundation::Commit>> log_follow_commits(std::filesystem::path const& workdir, bool commit_graph_disabled,
    std::filesystem::path const& path, std::optional<uint64_t> max);

struct FollowCacheEntry {
    std::filesystem::path path;
    std::optional<std::string> head; // raw id bytes
    CommitList commits;
};

/// Complete follow histories of recent files, keyed by path and HEAD.
struct FollowCache {
    std::mutex mutex;
    std::list<FollowCacheEntry> entries; // oldest first
};

/// One page of a file's history after the cursor's commit.
foundation::LogPage cut_page(std::vector<foundation::Commit> const& commits, std::string_view last_seen, size_t limit);

}
