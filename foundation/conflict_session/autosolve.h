#pragma once

// Automatic resolution of conflict regions and of a rendered merge plan.

#include "foundation/conflict_session/region.h"
#include "foundation/conflict_session/rules.h"
#include "foundation/merge/plan/plan.h"

#include <optional>
#include <string>
#include <utility>

namespace foundation::conflict_session {

/// The safe rule that settles a region and its content; absent when none applies.
std::optional<std::pair<AutosolveRule, std::string>> safe_auto_resolve(ConflictRegion const& region, bool whitespace_rule);

/// The safe rules with a given verdict on whether the sides are equal up to white space.
std::optional<std::pair<AutosolveRule, std::string>> safe_rules(ConflictRegion const& region, bool whitespace_equal);

/// The regex rule that settles an open region under the compiled rules; absent when none applies.
std::optional<std::pair<AutosolveRule, std::string>> regex_auto_resolve(ConflictRegion const& region,
    std::vector<CompiledRegexAutosolvePattern> const& patterns);

/// Applies the regex decision to every open region; the number settled.
size_t auto_resolve_regex(std::vector<ConflictRegion>& regions, RegexAutosolveOptions const& options);

/// A conflict-free text of the plan, or absent when a conflict cannot be settled.
std::optional<std::string> try_autosolve_merge_plan(merge::MergePlan const& plan, merge::MergeOptions const& options);

/// The resolution an automatic pass records for a rule and content.
ConflictRegionResolution auto_resolved(AutosolveRule rule, std::string content);

}
