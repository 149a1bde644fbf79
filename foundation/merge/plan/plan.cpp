#include "foundation/merge/plan/plan.h"

#include "foundation/file_diff/lines.h"
#include "foundation/merge/plan/align/align.h"
#include "foundation/util/text_utils.h"

namespace foundation::merge {

using file_diff::DiffAlgorithm;

std::optional<ConflictStyle> parse_conflict_style(std::string_view word)
{
    if (word == "merge")
        return ConflictStyle::Merge;
    if (word == "diff3")
        return ConflictStyle::Diff3;
    if (word == "zdiff3")
        return ConflictStyle::Zdiff3;
    return std::nullopt;
}

std::string_view plan_line_ending(std::optional<std::string_view> base, std::string_view local, std::string_view remote)
{
    uint64_t crlf = 0, lone_lf = 0;
    for (std::string_view text : { base.value_or(std::string_view()), local, remote }) {
        auto counts = text_utils::count_line_endings(text);
        crlf += counts.crlf;
        lone_lf += counts.lf;
    }
    return crlf > lone_lf ? "\r\n" : "\n";
}

bool rows_are_whitespace_conflict(std::span<AlignedRow const> rows, bool has_base)
{
    for (auto const& row : rows) {
        bool ok = has_base
            ? (row.whitespace_equal_ab && row.whitespace_equal_ac) || (row.whitespace_a && row.whitespace_b && row.whitespace_c)
            : row.whitespace_equal_ab || (row.whitespace_a && row.whitespace_b);
        if (!ok)
            return false;
    }
    return true;
}

namespace {

struct RowClass {
    MergeBlockClassification classification = MergeBlockClassification::Default;
    OrderedSelection selection;
    bool conflict = false;
};

RowClass classify_three_way(AlignedRow const& row)
{
    using C = MergeBlockClassification;
    using S = MergeSource;
    bool a = row.a.has_value(), b = row.b.has_value(), c = row.c.has_value();
    auto pick = [](C cls, std::initializer_list<S> sources) { return RowClass { cls, OrderedSelection::from_sources(sources), false }; };
    auto conflict = [](C cls) { return RowClass { cls, {}, true }; };
    if (a && b && c) {
        if (row.equal_ab && row.equal_ac)
            return pick(C::NoChange, { S::A });
        if (!row.equal_ab && row.equal_ac)
            return pick(C::BChanged, { S::B });
        if (row.equal_ab && !row.equal_ac)
            return pick(C::CChanged, { S::C });
        if (row.equal_bc)
            return pick(C::BCChangedAndEqual, { S::C });
        return conflict(C::BCChanged);
    }
    if (a && c)
        return row.equal_ac ? pick(C::BDeleted, { S::B }) : conflict(C::CChangedBDeleted);
    if (a && b)
        return row.equal_ab ? pick(C::CDeleted, { S::C }) : conflict(C::BChangedCDeleted);
    if (a)
        return pick(C::BCDeleted, { S::C });
    if (b && c)
        return row.equal_bc ? pick(C::BCAddedAndEqual, { S::C }) : conflict(C::BCAdded);
    if (b)
        return pick(C::BAdded, { S::B });
    if (c)
        return pick(C::CAdded, { S::C });
    return RowClass {};
}

RowClass classify_two_way(AlignedRow const& row)
{
    using C = MergeBlockClassification;
    bool a = row.a.has_value(), b = row.b.has_value();
    if (a && b) {
        if (row.equal_ab)
            return RowClass { C::NoChange, OrderedSelection::from_sources({ MergeSource::A }), false };
        return RowClass { C::BChanged, {}, true };
    }
    if (a || b)
        return RowClass { C::BDeleted, {}, true };
    return RowClass {};
}

bool joins(RowClass const& p, AlignedRow const& prow, RowClass const& r, AlignedRow const& rrow)
{
    if (p.conflict && r.conflict)
        return prow.whitespace_equal_ab == rrow.whitespace_equal_ab && prow.whitespace_equal_ac == rrow.whitespace_equal_ac;
    if (p.selection.is_exactly(MergeSource::A))
        return r.selection.is_exactly(MergeSource::A);
    using C = MergeBlockClassification;
    return !p.conflict && !r.conflict && !r.selection.is_exactly(MergeSource::A) && p.selection == r.selection
        && (p.classification == r.classification
            || (p.classification != C::BCAddedAndEqual && r.classification != C::BCAddedAndEqual));
}

}

MergePlan build_merge_plan_shared(std::optional<SharedText> base, SharedText local, SharedText remote,
    DiffAlgorithm algorithm, bool refine_alignment, std::span<ManualAlignment const> alignments)
{
    MergePlan plan;
    plan.base = std::move(base);
    plan.local = std::move(local);
    plan.remote = std::move(remote);
    bool const has_base = plan.has_base();

    SideLines side_lines = SideLines::of_plan(plan);
    std::string_view ta = plan.side_text(MergeSource::A);
    std::string_view tb = plan.side_text(MergeSource::B);
    std::string_view tc = plan.side_text(MergeSource::C);
    bool const refine = refine_alignment && ta != tb && ta != tc && tb != tc;

    align::Lines lines { side_lines.a, side_lines.b, side_lines.c };
    plan.rows = align::align(lines, has_base, algorithm, refine, alignments);

    std::vector<RowClass> classes;
    classes.reserve(plan.rows.size());
    for (auto const& row : plan.rows)
        classes.push_back(has_base ? classify_three_way(row) : classify_two_way(row));

    size_t start = 0;
    auto close_block = [&](size_t end) {
        RowClass const& first = classes[start];
        MergeBlock block;
        block.rows = { start, end };
        block.classification = first.classification;
        block.original_conflict = first.conflict;
        block.automatic_selection = first.selection;
        block.selection = first.selection;
        block.is_delta = !first.selection.is_exactly(MergeSource::A);
        block.whitespace_conflict = first.conflict
            && rows_are_whitespace_conflict(std::span(plan.rows).subspan(start, end - start), has_base);
        plan.blocks.push_back(std::move(block));
    };
    for (size_t r = 1; r < plan.rows.size(); ++r) {
        if (!joins(classes[r - 1], plan.rows[r - 1], classes[r], plan.rows[r])) {
            close_block(r);
            start = r;
        }
    }
    if (!plan.rows.empty())
        close_block(plan.rows.size());

    assign_block_ids(plan.blocks, plan.rows, side_lines);
    plan.refresh_unresolved_blocks();
    plan.line_ending = plan_line_ending(has_base ? std::optional(plan.base_text()) : std::nullopt, plan.local_text(),
        plan.remote_text());
    return plan;
}

MergePlan build_merge_plan_with_alignments(std::optional<std::string_view> base, std::string_view local,
    std::string_view remote, DiffAlgorithm algorithm, bool refine_alignment, std::span<ManualAlignment const> alignments)
{
    std::optional<SharedText> shared_base;
    if (base)
        shared_base = SharedText(*base);
    return build_merge_plan_shared(std::move(shared_base), SharedText(local), SharedText(remote), algorithm,
        refine_alignment, alignments);
}

}
