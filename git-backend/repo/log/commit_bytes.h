#pragma once

// Reading the fields of a raw commit object without building a libgit2 commit.

#include "git-backend/repo/libgit.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace git_backend::repo::log {

struct ParsedCommit {
    std::vector<git_oid> parents;
    std::optional<int64_t> committer_time;
    std::optional<std::string_view> author_name; // trimmed, as signatures are
    std::string_view message;
};

/// Splits a raw commit into the fields the history needs; false when it is not a commit.
bool parse_commit_bytes(std::string_view raw, ParsedCommit& out, bool first_parent_only = false);

/// The first line of a message, without its line end.
std::string_view summary_of(std::string_view message);

/// The author name and summary of a commit in one allocation: what a walk
/// that reads commits long before it yields them keeps instead of the whole
/// object, so they need not be read again when the page is decoded.
class CommitHeadline {
public:
    explicit CommitHeadline(ParsedCommit const& parsed);

    std::optional<std::string_view> author_name() const;
    std::string_view summary() const;

private:
    std::string m_packed; // 'A' name '\0' summary, or 'N' '\0' summary without an author name
};

}
