// The merge editor's automatic passes over the open file: the safe rules
// (with the subchunk split), the whitespace-blind regular-expression rule,
// and the merge of changelog-like entry lists.

#include "state/reducer/handlers.h"
#include "state/reducer/merge_editor_internal.h"

#include "foundation/conflict_session/autosolve.h"
#include "foundation/conflict_session/history.h"
#include "foundation/merge/render.h"
#include "foundation/util/text_utils.h"

#include <re2/re2.h>

namespace state::reducer::merge_editor {

namespace {

namespace cs = foundation::conflict_session;
namespace merge = foundation::merge;

// Marks the region's block in a rendered copy of the plan so that the text above it can be read.
constexpr std::string_view history_sentinel = "\x1Fquillmere-history-merge-block\x1F";

ConflictRegionResolution history_merged(std::string content)
{
    return cs::resolution::AutoResolved { cs::AutosolveRule::HistoryMerged, cs::AutosolveConfidence::Low, std::move(content) };
}

// The changelog heading nearest above the region in the merged file, when the plan shows it.
std::optional<std::string> heading_above(ConflictSession const& session, size_t region, re2::RE2 const& heading)
{
    auto const& plan = session.merge_plan;
    if (!plan || region >= session.region_plan_blocks.size())
        return std::nullopt;
    size_t original_conflicts = 0;
    for (auto const& block : plan->blocks)
        original_conflicts += block.original_conflict ? 1 : 0;
    if (original_conflicts != 1)
        return std::nullopt;
    merge::MergePlan copy = *plan;
    size_t block = session.region_plan_blocks[region];
    if (block >= copy.blocks.size())
        return std::nullopt;
    copy.blocks[block].selection = merge::OrderedSelection {};
    copy.blocks[block].manual_content = std::string(history_sentinel);
    copy.refresh_unresolved_blocks();
    std::string rendered = merge::render_merge_plan(copy, merge::MergeOptions {}).text;
    size_t at = rendered.find(history_sentinel);
    if (at == std::string::npos)
        return std::nullopt;
    auto above = foundation::text_utils::split_lines(std::string_view(rendered).substr(0, at));
    for (auto line = above.rbegin(); line != above.rend(); ++line) {
        if (re2::RE2::PartialMatch(*line, heading))
            return std::string(*line);
    }
    return std::nullopt;
}

// Merges the region again under its section heading, for entry lists the heading makes recognisable.
std::optional<std::string> merge_under_heading(ConflictSession const& session, size_t region_index, re2::RE2 const& heading,
    cs::HistoryAutosolveOptions const& options)
{
    auto line = heading_above(session, region_index, heading);
    if (!line)
        return std::nullopt;
    auto const& region = session.regions[region_index];
    std::string prefix = *line + "\n";
    std::optional<std::string> base;
    if (region.base)
        base = prefix + region.base->to_owned();
    auto merged = cs::history_merge_region(base, prefix + region.ours.to_owned(), prefix + region.theirs.to_owned(), options);
    if (!merged || !merged->starts_with(prefix))
        return std::nullopt;
    std::string content = merged->substr(prefix.size());
    for (std::string_view after : foundation::text_utils::split_lines(content)) {
        if (after == *line)
            return std::nullopt;
    }
    return content;
}

uint64_t history_pass(ConflictSession& session)
{
    auto options = cs::HistoryAutosolveOptions::conflict_editor_defaults();
    auto heading = cs::compile_user_pattern(options.heading_pattern);
    uint64_t resolved = 0;
    for (size_t i = 0; i < session.regions.size(); ++i) {
        auto const& region = session.regions[i];
        if (!cs::is_open(region.resolution))
            continue;
        std::optional<std::string_view> base;
        if (region.base)
            base = region.base->view();
        auto merged = cs::history_merge_region(base, region.ours.view(), region.theirs.view(), options);
        if (!merged && heading)
            merged = merge_under_heading(session, i, *heading, options);
        if (!merged)
            continue;
        session.regions[i].resolution = history_merged(std::move(*merged));
        ++resolved;
    }
    return resolved;
}

}

void apply_autosolve(EffectList&, OpenRepos& repos, RepoId repo_id, RepoPath path, ConflictAutosolveMode mode, bool whitespace_normalize)
{
    RepoState* repo = editor_repo(repos, repo_id, path);
    ConflictSession* session = editor_session(repo, path);
    if (!session)
        return;
    uint64_t resolved = 0;
    if (mode == ConflictAutosolveMode::History) {
        resolved = history_pass(*session);
    } else {
        resolved += session->auto_resolve_safe_with_options(whitespace_normalize);
        uint64_t split = session->auto_resolve_pass2();
        resolved += split;
        if (split > 0)
            resolved += session->auto_resolve_safe_with_options(whitespace_normalize);
        if (mode == ConflictAutosolveMode::Regex)
            resolved += cs::auto_resolve_regex(session->regions, cs::RegexAutosolveOptions::whitespace_insensitive());
    }
    if (resolved == 0)
        return;
    session->sync_merge_plan_from_regions();
    ++repo->conflict_rev;
}

}
