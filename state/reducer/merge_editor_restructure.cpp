// Splitting and joining conflict regions, and pinning lines of the sides to
// each other. These change the session's structure; each message carries
// the conflict revision the view acted on and is ignored when it is stale.

#include "state/reducer/handlers.h"
#include "state/reducer/merge_editor_internal.h"

namespace state::reducer::merge_editor {

namespace {

namespace cs = foundation::conflict_session;
namespace resolution = cs::resolution;
using foundation::merge::MergeOptions;
using foundation::merge::MergeSource;
using foundation::merge::OrderedSelection;

ConflictSession* restructurable_session(OpenRepos& repos, RepoId repo_id, std::filesystem::path const& path, uint64_t expected_conflict_rev,
    RepoState*& repo)
{
    repo = find_repo(repos, repo_id);
    if (!repo || repo->conflict_rev != expected_conflict_rev)
        return nullptr;
    ConflictSession* session = editor_session(editor_repo(repos, repo_id, path), path);
    if (!session || session->strategy != cs::ConflictResolverStrategy::FullTextResolver)
        return nullptr;
    return session;
}

// What the parts of a split region receive.
struct SplitCarry {
    enum class Kind : uint8_t { Keep, Sources, Derived } kind = Kind::Keep;
    ConflictRegionResolution kept;
    OrderedSelection sources;
    cs::AutosolveRule rule = cs::AutosolveRule::IdenticalSides;
    cs::AutosolveConfidence confidence = cs::AutosolveConfidence::High;
};

std::optional<SplitCarry> split_carry(cs::ConflictRegion const& region)
{
    if (auto const* edit = std::get_if<resolution::ManualEdit>(&region.resolution)) {
        auto list = sources_producing(region, edit->text);
        if (!list)
            return std::nullopt;
        return SplitCarry { SplitCarry::Kind::Sources, {}, std::move(*list) };
    }
    if (auto const* automatic = std::get_if<resolution::AutoResolved>(&region.resolution)) {
        auto list = sources_producing(region, automatic->content);
        if (!list)
            return std::nullopt;
        return SplitCarry { SplitCarry::Kind::Derived, {}, std::move(*list), automatic->rule, automatic->confidence };
    }
    return SplitCarry { SplitCarry::Kind::Keep, region.resolution };
}

ConflictRegionResolution carried_into(SplitCarry const& carry, cs::ConflictRegion const& part)
{
    switch (carry.kind) {
    case SplitCarry::Kind::Keep:
        return carry.kept;
    case SplitCarry::Kind::Sources:
        return resolution::Sources { carry.sources };
    case SplitCarry::Kind::Derived:
        return resolution::AutoResolved { carry.rule, carry.confidence, text_for(part, carry.sources).value_or(std::string()) };
    }
    return resolution::Unresolved {};
}

// Re-reads the regions from the edited marker text and gives each its resolution: unchanged
// before the edit, `made` for the regions the edit produced, the old one's after it.
void apply_edit(RepoState& repo, ConflictSession& session, std::string text, size_t region_index, size_t made, size_t replaced,
    std::optional<SplitCarry> const& carry)
{
    std::vector<ConflictRegionResolution> old;
    old.reserve(session.regions.size());
    for (auto const& region : session.regions)
        old.push_back(region.resolution);
    std::vector<size_t> old_blocks = session.region_plan_blocks;

    foundation::SharedString shared(std::move(text));
    session.marker_projection = shared;
    session.parse_regions_from_shared_text(shared);
    if (!old_blocks.empty()) {
        bool reconciled = carry ? session.reconcile_merge_plan_after_split(old_blocks, region_index, made)
                                : session.reconcile_merge_plan_after_join(old_blocks, region_index);
        if (!reconciled) {
            session.merge_plan.reset();
            session.region_plan_blocks.clear();
        }
    }
    for (size_t j = 0; j < session.regions.size(); ++j) {
        auto& region = session.regions[j];
        if (j < region_index) {
            region.resolution = j < old.size() ? old[j] : resolution::Unresolved {};
        } else if (j < region_index + made) {
            region.resolution = carry ? carried_into(*carry, region) : resolution::Unresolved {};
        } else {
            size_t from = j - made + replaced;
            region.resolution = from < old.size() ? old[from] : resolution::Unresolved {};
        }
    }
    session.sync_merge_plan_from_regions();
    session.has_pending_structural_edits = true;
    ++repo.conflict_rev;
}

}

std::optional<std::string> text_for(cs::ConflictRegion const& region, OrderedSelection const& sources)
{
    std::string text;
    for (MergeSource source : sources.sources) {
        if (region.base) {
            text += source == MergeSource::A ? region.base->view() : source == MergeSource::B ? region.ours.view() : region.theirs.view();
        } else if (source == MergeSource::A) {
            text += region.ours.view();
        } else if (source == MergeSource::B) {
            text += region.theirs.view();
        } else {
            return std::nullopt;
        }
    }
    return text;
}

std::optional<OrderedSelection> sources_producing(cs::ConflictRegion const& region, std::string_view text)
{
    std::vector<MergeSource> all { MergeSource::A, MergeSource::B };
    if (region.base)
        all.push_back(MergeSource::C);
    // Depth first: [s], then [s, t] and its extensions [s, t, u], for each s in order.
    std::optional<OrderedSelection> found;
    auto produces = [&](std::initializer_list<MergeSource> list) {
        if (found)
            return;
        OrderedSelection candidate = OrderedSelection::from_sources(list);
        if (text_for(region, candidate) == text)
            found = std::move(candidate);
    };
    for (MergeSource s : all) {
        produces({ s });
        for (MergeSource t : all) {
            if (t == s)
                continue;
            produces({ s, t });
            for (MergeSource u : all) {
                if (u != s && u != t)
                    produces({ s, t, u });
            }
        }
    }
    return found;
}

void restructure(EffectList&, OpenRepos& repos, RepoId repo_id, RepoPath path, uint64_t region_index, uint64_t expected_conflict_rev,
    ConflictRegionEdit edit)
{
    RepoState* repo = nullptr;
    ConflictSession* session = restructurable_session(repos, repo_id, path, expected_conflict_rev, repo);
    if (!session || !session->marker_projection)
        return;
    std::string_view marked = session->marker_projection->view();
    if (std::holds_alternative<conflict_region_edit::Join>(edit)) {
        auto joined = cs::join_conflict_regions_text(marked, region_index);
        if (!joined)
            return;
        apply_edit(*repo, *session, std::move(joined->first), region_index, 1, 2, std::nullopt);
        return;
    }
    if (region_index >= session->regions.size())
        return;
    auto carry = split_carry(session->regions[region_index]);
    if (!carry)
        return;
    auto const& boundaries = std::get<conflict_region_edit::Split>(edit).boundaries;
    auto split = cs::split_conflict_region_text(marked, region_index, boundaries);
    if (!split)
        return;
    apply_edit(*repo, *session, std::move(split->first), region_index, split->second, 1, carry);
}

void add_manual_alignment(EffectList&, OpenRepos& repos, RepoId repo_id, RepoPath path, ManualAlignment alignment, uint64_t expected_conflict_rev)
{
    RepoState* repo = nullptr;
    ConflictSession* session = restructurable_session(repos, repo_id, path, expected_conflict_rev, repo);
    if (session && session->add_manual_alignment(alignment, MergeOptions {}))
        ++repo->conflict_rev;
}

void clear_manual_alignments(EffectList&, OpenRepos& repos, RepoId repo_id, RepoPath path, uint64_t expected_conflict_rev)
{
    RepoState* repo = nullptr;
    ConflictSession* session = restructurable_session(repos, repo_id, path, expected_conflict_rev, repo);
    if (!session || session->manual_alignments.entries.empty())
        return;
    session->replan_with({}, MergeOptions {});
    ++repo->conflict_rev;
}

}
