#include "foundation/merge/infer.h"

#include "foundation/merge/render.h"

#include <unordered_set>
#include <variant>

namespace foundation::merge {

std::optional<size_t> marker_line_len(std::string_view text, std::string_view marker, std::string_view line_ending)
{
    if (text.size() < 7 || !text.starts_with(marker.substr(0, 7)))
        return std::nullopt;
    std::string_view rest = text.substr(7);
    if (rest.starts_with(line_ending))
        return 7 + line_ending.size();
    if (!rest.starts_with(' '))
        return std::nullopt;
    size_t at = rest.find(line_ending);
    if (at == std::string_view::npos)
        return std::nullopt;
    return 7 + at + line_ending.size();
}

namespace {

struct SelectionCandidate {
    std::string text;
    OrderedSelection selection;
};

struct MarkersCandidate {
    std::string ours;
    std::string theirs;
};

using Candidate = std::variant<SelectionCandidate, MarkersCandidate>;

std::string block_text(MergePlan const& plan, SideLines const& lines, MergeBlock const& block, OrderedSelection const& sources)
{
    std::string text;
    for (MergeSource source : sources.sources)
        for (size_t r = block.rows.start; r < block.rows.end && r < plan.rows.size(); ++r)
            if (auto line = cell_line(plan.rows[r], source, lines)) {
                text.append(*line);
                text.append(plan.line_ending);
            }
    return text;
}

// Bytes a conflict written with markers takes at the start of `rest`, when it shows these sides.
std::optional<size_t> match_markers(std::string_view rest, MarkersCandidate const& markers, std::string_view le)
{
    size_t at = 0;
    auto open = marker_line_len(rest, "<<<<<<<", le);
    if (!open)
        return std::nullopt;
    at += *open;
    if (!rest.substr(at).starts_with(markers.ours))
        return std::nullopt;
    at += markers.ours.size();
    if (auto base = marker_line_len(rest.substr(at), "|||||||", le)) {
        at += *base;
        while (true) {
            if (auto separator = marker_line_len(rest.substr(at), "=======", le)) {
                at += *separator;
                break;
            }
            size_t end = rest.find(le, at);
            if (end == std::string_view::npos)
                return std::nullopt;
            at = end + le.size();
        }
    } else if (auto separator = marker_line_len(rest.substr(at), "=======", le)) {
        at += *separator;
    } else {
        return std::nullopt;
    }
    if (!rest.substr(at).starts_with(markers.theirs))
        return std::nullopt;
    at += markers.theirs.size();
    auto close = marker_line_len(rest.substr(at), ">>>>>>>", le);
    if (!close)
        return std::nullopt;
    return at + *close;
}

struct PairHash {
    size_t operator()(std::pair<size_t, size_t> const& p) const noexcept { return std::hash<size_t> {}(p.first * 1000003u ^ p.second); }
};

}

std::optional<std::vector<std::pair<size_t, OrderedSelection>>> infer_block_selections(MergePlan const& plan,
    std::string_view merged)
{
    SideLines const lines = SideLines::of_plan(plan);
    bool const has_base = plan.has_base();
    using S = MergeSource;
    std::vector<OrderedSelection> const fixed = has_base
        ? std::vector { OrderedSelection::from_sources({ S::B }), OrderedSelection::from_sources({ S::C }),
              OrderedSelection::from_sources({ S::B, S::C }), OrderedSelection::from_sources({ S::C, S::B }),
              OrderedSelection::from_sources({ S::A }) }
        : std::vector { OrderedSelection::from_sources({ S::A }), OrderedSelection::from_sources({ S::B }),
              OrderedSelection::from_sources({ S::A, S::B }), OrderedSelection::from_sources({ S::B, S::A }) };

    std::vector<std::vector<Candidate>> candidates(plan.blocks.size());
    for (size_t i = 0; i < plan.blocks.size(); ++i) {
        auto const& block = plan.blocks[i];
        auto& list = candidates[i];
        if (!block.is_delta) {
            OrderedSelection const& chosen = block.selection.empty() ? block.automatic_selection : block.selection;
            list.push_back(SelectionCandidate { block_text(plan, lines, block, chosen), chosen });
            continue;
        }
        std::unordered_set<std::string> seen;
        auto add = [&](OrderedSelection const& selection) {
            std::string text = block_text(plan, lines, block, selection);
            if (seen.insert(text).second)
                list.push_back(SelectionCandidate { std::move(text), selection });
        };
        if (!block.automatic_selection.empty())
            add(block.automatic_selection);
        for (auto const& selection : fixed)
            add(selection);
        if (block.original_conflict) {
            auto ours = OrderedSelection::from_sources({ has_base ? S::B : S::A });
            auto theirs = OrderedSelection::from_sources({ has_base ? S::C : S::B });
            list.push_back(MarkersCandidate { block_text(plan, lines, block, ours), block_text(plan, lines, block, theirs) });
        }
    }

    std::string search(merged);
    if (!search.empty() && search.back() != '\n')
        search.append(plan.line_ending);
    std::string_view const text = search;

    size_t const count = plan.blocks.size();
    std::vector<size_t> choice(count, 0);
    std::vector<size_t> pos(count + 1, 0);
    std::unordered_set<std::pair<size_t, size_t>, PairHash> dead;
    size_t i = 0, k = 0;
    bool found = false;
    while (true) {
        if (i == count) {
            if (pos[i] == text.size()) {
                found = true;
                break;
            }
            if (count == 0)
                return std::nullopt;
            --i;
            k = choice[i] + 1;
            continue;
        }
        size_t const p = pos[i];
        bool matched = false;
        if (!dead.contains({ i, p })) {
            for (size_t c = k; c < candidates[i].size(); ++c) {
                std::string_view rest = text.substr(p);
                std::optional<size_t> consumed;
                if (auto const* selection = std::get_if<SelectionCandidate>(&candidates[i][c])) {
                    if (rest.starts_with(selection->text))
                        consumed = selection->text.size();
                } else {
                    consumed = match_markers(rest, std::get<MarkersCandidate>(candidates[i][c]), plan.line_ending);
                }
                if (consumed) {
                    choice[i] = c;
                    pos[i + 1] = p + *consumed;
                    ++i;
                    k = 0;
                    matched = true;
                    break;
                }
            }
        }
        if (matched)
            continue;
        dead.insert({ i, p });
        if (i == 0)
            return std::nullopt;
        --i;
        k = choice[i] + 1;
    }
    if (!found)
        return std::nullopt;

    std::vector<std::pair<size_t, OrderedSelection>> answer;
    size_t marker_choices = 0;
    for (size_t b = 0; b < count; ++b) {
        if (!plan.blocks[b].is_delta)
            continue;
        if (auto const* selection = std::get_if<SelectionCandidate>(&candidates[b][choice[b]])) {
            answer.push_back({ b, selection->selection });
        } else {
            answer.push_back({ b, OrderedSelection {} });
            ++marker_choices;
        }
    }

    MergePlan proof = plan;
    for (auto const& [index, selection] : answer) {
        if ((!has_base && selection.contains(S::C)) || index >= proof.blocks.size())
            continue;
        proof.blocks[index].manual_content.reset();
        proof.blocks[index].selection = selection;
        proof.refresh_unresolved_blocks();
    }
    auto rendered = render_merge_plan(proof, MergeOptions {});
    if (rendered.conflict_count != marker_choices)
        return std::nullopt;
    if (rendered.conflict_count == 0) {
        if (rendered.text != merged)
            return std::nullopt;
    } else {
        bool merged_ends = !merged.empty() && merged.back() == '\n';
        if (std::string_view(rendered.text).ends_with(plan.line_ending) != merged_ends)
            return std::nullopt;
    }
    return answer;
}

}
