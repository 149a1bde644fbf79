#pragma once

// Pure functions behind squashing a run of commits: whether a selection is one
// straight first-parent run below HEAD, the squashed message, and the reading
// of git rebase todo lines. No repository access, no state.

#include "foundation/domain/commit.h"
#include "foundation/domain/commit_id.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace foundation::squash {

/// A feasible run of selected commits that can be replaced by one commit.
struct SquashPlan {
    CommitId head;
    CommitId newest;
    CommitId oldest;
    CommitId base;
    std::vector<CommitId> commits;
    std::vector<CommitId> merges;
    size_t count = 0;

    friend bool operator==(SquashPlan const&, SquashPlan const&) = default;
};

/// Why a selection cannot be squashed.
enum class LinearRunRefusal : uint8_t {
    DuplicateSelection,
    NotLoaded,
    MergeInWay,
    MergeNeedsHead,
    GapInRun,
    NoBaseCommit,
    OffHeadLine,
};

/// The text the user is shown for a refusal.
std::string_view refusal_text(LinearRunRefusal refusal);

/// A plan, or the reason there is none.
using CheckResult = std::variant<SquashPlan, LinearRunRefusal>;

/// Checks that the selection is one straight first-parent run below HEAD in the loaded history.
CheckResult run_check(std::span<Commit const> loaded, std::span<CommitId const> selected, CommitId const& head, bool linear_only);

/// The subject line and the body after one blank separator line.
std::pair<std::string, std::string> split_subject_body(std::string_view message);

/// The trimmed, non-empty messages joined with a blank line between them.
std::string build_squash_message(std::span<std::string const> messages);

/// First-parent steps from `start` down to `target` in a history listed children first.
std::optional<size_t> linear_first_parent_distance(std::span<Commit const> history, CommitId const& start, CommitId const& target);

}
