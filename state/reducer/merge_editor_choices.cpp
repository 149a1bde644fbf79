// The user's decisions in the merge editor, region by region or block by
// block. Each changes the session in place, keeps its merge plan in step and
// raises `conflict_rev` once when anything changed.

#include "state/reducer/handlers.h"
#include "state/reducer/merge_editor_internal.h"

#include <map>

namespace state::reducer::merge_editor {

namespace {

namespace cs = foundation::conflict_session;
namespace resolution = cs::resolution;
using foundation::merge::MergeBlock;
using foundation::merge::MergePlan;
using foundation::merge::MergeSource;
using foundation::merge::OrderedSelection;

ConflictRegionResolution pick_of(ConflictRegionChoice choice)
{
    switch (choice) {
    case ConflictRegionChoice::Base:
        return resolution::PickBase {};
    case ConflictRegionChoice::Ours:
        return resolution::PickOurs {};
    case ConflictRegionChoice::Theirs:
        return resolution::PickTheirs {};
    case ConflictRegionChoice::Both:
        return resolution::PickBoth {};
    }
    return resolution::Unresolved {};
}

ConflictRegionChoice region_choice(ConflictBulkChoice choice)
{
    switch (choice) {
    case ConflictBulkChoice::Base:
        return ConflictRegionChoice::Base;
    case ConflictBulkChoice::Ours:
        return ConflictRegionChoice::Ours;
    case ConflictBulkChoice::Theirs:
        return ConflictRegionChoice::Theirs;
    case ConflictBulkChoice::Both:
        return ConflictRegionChoice::Both;
    }
    return ConflictRegionChoice::Ours;
}

// A pick of the base needs a region with a base.
bool applies_to(cs::ConflictRegion const& region, ConflictRegionResolution const& resolution)
{
    return region.base || !std::holds_alternative<resolution::PickBase>(resolution);
}

void toggle(OrderedSelection& selection, MergeSource source)
{
    auto& sources = selection.sources;
    auto found = std::find(sources.begin(), sources.end(), source);
    if (found != sources.end())
        sources.erase(found);
    else
        selection.append(source);
}

// The sources a bulk choice takes in a plan; none for the base of a plan without one.
std::optional<OrderedSelection> bulk_sources(ConflictBulkChoice choice, bool has_base)
{
    MergeSource ours = has_base ? MergeSource::B : MergeSource::A;
    MergeSource theirs = has_base ? MergeSource::C : MergeSource::B;
    switch (choice) {
    case ConflictBulkChoice::Base:
        if (!has_base)
            return std::nullopt;
        return OrderedSelection::from_sources({ MergeSource::A });
    case ConflictBulkChoice::Ours:
        return OrderedSelection::from_sources({ ours });
    case ConflictBulkChoice::Theirs:
        return OrderedSelection::from_sources({ theirs });
    case ConflictBulkChoice::Both:
        return OrderedSelection::from_sources({ ours, theirs });
    }
    return std::nullopt;
}

std::optional<size_t> block_index(MergePlan const& plan, MergeBlockId const& id)
{
    for (size_t i = 0; i < plan.blocks.size(); ++i) {
        if (plan.blocks[i].id == id)
            return i;
    }
    return std::nullopt;
}

// A block's new selection, its hand edit dropped, and the region that shows it brought in step.
void select_block(RepoState& repo, ConflictSession& session, size_t index, OrderedSelection selection)
{
    MergePlan& plan = *session.merge_plan;
    plan.blocks[index].manual_content.reset();
    plan.blocks[index].selection = std::move(selection);
    plan.refresh_unresolved_blocks();
    session.sync_region_from_plan_block(index);
    ++repo.conflict_rev;
}

bool apply_bulk_to_regions(ConflictSession& session, ConflictBulkChoice choice)
{
    ConflictRegionResolution pick = pick_of(region_choice(choice));
    bool changed = false;
    for (auto& region : session.regions) {
        if (!applies_to(region, pick) || region.resolution == pick)
            continue;
        region.resolution = pick;
        changed = true;
    }
    return changed;
}

bool apply_bulk_to_blocks(ConflictSession& session, ConflictBulkChoice choice, ConflictBulkScope scope)
{
    MergePlan& plan = *session.merge_plan;
    auto selection = bulk_sources(choice, plan.has_base());
    if (!selection)
        return false;
    std::vector<size_t> chosen;
    for (size_t i = 0; i < plan.blocks.size(); ++i) {
        MergeBlock const& block = plan.blocks[i];
        bool take = scope == ConflictBulkScope::UnsolvedWhitespace
            ? block.whitespace_conflict && !block.manual_content && block.selection.empty()
            : block.is_delta && (block.manual_content || block.selection != *selection);
        if (take)
            chosen.push_back(i);
    }
    for (size_t i : chosen) {
        plan.blocks[i].manual_content.reset();
        plan.blocks[i].selection = *selection;
    }
    plan.refresh_unresolved_blocks();
    for (size_t i : chosen)
        session.sync_region_from_plan_block(i);
    return !chosen.empty();
}

}

void set_hide_resolved(EffectList&, OpenRepos& repos, RepoId repo_id, RepoPath path, bool hide_resolved)
{
    // Accepted while the file still loads: the target is enough.
    RepoState* repo = editor_repo(repos, repo_id, path);
    if (!repo || repo->conflict_hide_resolved == hide_resolved)
        return;
    repo->conflict_hide_resolved = hide_resolved;
    ++repo->conflict_rev;
}

void apply_bulk_choice(EffectList&, OpenRepos& repos, RepoId repo_id, RepoPath path, ConflictBulkChoice choice, ConflictBulkScope scope)
{
    RepoState* repo = editor_repo(repos, repo_id, path);
    ConflictSession* session = editor_session(repo, path);
    if (!session)
        return;
    bool changed = false;
    if (session->merge_plan)
        changed = apply_bulk_to_blocks(*session, choice, scope);
    else if (scope == ConflictBulkScope::AllDeltas)
        changed = apply_bulk_to_regions(*session, choice);
    if (!changed)
        return;
    session->sync_merge_plan_from_regions();
    ++repo->conflict_rev;
}

void set_region_choice_inline(OpenRepos& repos, RepoId repo_id, RepoPath const& path, uint64_t region_index, ConflictRegionChoice choice)
{
    RepoState* repo = editor_repo(repos, repo_id, path);
    ConflictSession* session = editor_session(repo, path);
    if (!session || region_index >= session->regions.size())
        return;
    auto& region = session->regions[region_index];
    ConflictRegionResolution pick = pick_of(choice);
    if (!applies_to(region, pick) || region.resolution == pick)
        return;
    region.resolution = std::move(pick);
    session->sync_merge_plan_from_regions();
    ++repo->conflict_rev;
}

void reset_resolutions_inline(OpenRepos& repos, RepoId repo_id, RepoPath const& path)
{
    RepoState* repo = editor_repo(repos, repo_id, path);
    ConflictSession* session = editor_session(repo, path);
    if (!session)
        return;
    bool changed = false;
    for (auto& region : session->regions) {
        if (std::holds_alternative<resolution::Unresolved>(region.resolution))
            continue;
        region.resolution = resolution::Unresolved {};
        changed = true;
    }
    if (!changed)
        return;
    session->sync_merge_plan_from_regions();
    ++repo->conflict_rev;
}

void toggle_region_source(EffectList&, OpenRepos& repos, RepoId repo_id, RepoPath path, uint64_t region_index, MergeSource source)
{
    RepoState* repo = editor_repo(repos, repo_id, path);
    ConflictSession* session = editor_session(repo, path);
    if (!session || region_index >= session->regions.size())
        return;
    OrderedSelection selection = session->as_selection(session->regions[region_index].resolution).value_or(OrderedSelection {});
    toggle(selection, source);
    if (session->replace_region_selection(region_index, std::move(selection)))
        ++repo->conflict_rev;
}

void replace_region_selection(EffectList&, OpenRepos& repos, RepoId repo_id, RepoPath path, uint64_t region_index, OrderedSelection selection)
{
    RepoState* repo = editor_repo(repos, repo_id, path);
    ConflictSession* session = editor_session(repo, path);
    if (session && session->replace_region_selection(region_index, std::move(selection)))
        ++repo->conflict_rev;
}

void toggle_plan_block_source(EffectList&, OpenRepos& repos, RepoId repo_id, RepoPath path, MergeBlockId block_id, MergeSource source)
{
    RepoState* repo = editor_repo(repos, repo_id, path);
    ConflictSession* session = editor_session(repo, path);
    if (!session || !session->merge_plan || (source == MergeSource::C && !session->merge_plan->has_base()))
        return;
    auto index = block_index(*session->merge_plan, block_id);
    if (!index)
        return;
    OrderedSelection selection = session->merge_plan->blocks[*index].selection;
    toggle(selection, source);
    select_block(*repo, *session, *index, std::move(selection));
}

void replace_plan_block_selection(EffectList&, OpenRepos& repos, RepoId repo_id, RepoPath path, MergeBlockId block_id, OrderedSelection selection)
{
    RepoState* repo = editor_repo(repos, repo_id, path);
    ConflictSession* session = editor_session(repo, path);
    if (!session || !session->merge_plan || (!session->merge_plan->has_base() && selection.contains(MergeSource::C)))
        return;
    auto index = block_index(*session->merge_plan, block_id);
    if (!index)
        return;
    MergeBlock const& block = session->merge_plan->blocks[*index];
    if (!block.manual_content && block.selection == selection)
        return;
    select_block(*repo, *session, *index, std::move(selection));
}

void sync_region_resolutions(EffectList&, OpenRepos& repos, RepoId repo_id, RepoPath path, std::vector<ConflictRegionResolutionUpdate> updates)
{
    RepoState* repo = editor_repo(repos, repo_id, path);
    ConflictSession* session = editor_session(repo, path);
    if (!session || updates.empty())
        return;
    // A later update of the same region wins.
    std::map<uint64_t, ConflictRegionResolution> latest;
    for (auto& update : updates)
        latest.insert_or_assign(update.region_index, std::move(update.resolution));
    bool changed = false;
    for (auto& [index, resolution] : latest) {
        if (index >= session->regions.size())
            continue;
        auto& region = session->regions[index];
        if (!applies_to(region, resolution) || region.resolution == resolution)
            continue;
        region.resolution = std::move(resolution);
        changed = true;
    }
    if (!changed)
        return;
    session->sync_merge_plan_from_regions();
    ++repo->conflict_rev;
}

}
