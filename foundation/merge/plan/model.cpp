#include "foundation/merge/plan/model.h"

#include "foundation/file_diff/lines.h"

namespace foundation::merge {

std::string_view classification_name(MergeBlockClassification classification)
{
    switch (classification) {
    case MergeBlockClassification::Default: return "Default";
    case MergeBlockClassification::NoChange: return "NoChange";
    case MergeBlockClassification::BChanged: return "BChanged";
    case MergeBlockClassification::CChanged: return "CChanged";
    case MergeBlockClassification::BCChanged: return "BCChanged";
    case MergeBlockClassification::BCChangedAndEqual: return "BCChangedAndEqual";
    case MergeBlockClassification::BDeleted: return "BDeleted";
    case MergeBlockClassification::CDeleted: return "CDeleted";
    case MergeBlockClassification::BCDeleted: return "BCDeleted";
    case MergeBlockClassification::BChangedCDeleted: return "BChangedCDeleted";
    case MergeBlockClassification::CChangedBDeleted: return "CChangedBDeleted";
    case MergeBlockClassification::BAdded: return "BAdded";
    case MergeBlockClassification::CAdded: return "CAdded";
    case MergeBlockClassification::BCAdded: return "BCAdded";
    case MergeBlockClassification::BCAddedAndEqual: return "BCAddedAndEqual";
    }
    return "Default";
}

std::string_view MergePlan::side_text(MergeSource side) const
{
    if (has_base()) {
        switch (side) {
        case MergeSource::A: return base_text();
        case MergeSource::B: return local_text();
        case MergeSource::C: return remote_text();
        }
    }
    switch (side) {
    case MergeSource::A: return local_text();
    case MergeSource::B: return remote_text();
    case MergeSource::C: return {};
    }
    return {};
}

void MergePlan::refresh_unresolved_blocks()
{
    unresolved_blocks.clear();
    for (size_t i = 0; i < blocks.size(); ++i)
        if (blocks[i].selection.empty() && !blocks[i].manual_content)
            unresolved_blocks.push_back(i);
}

void MergePlan::refresh_block_ids()
{
    assign_block_ids(blocks, rows, SideLines::of_plan(*this));
}

SideLines SideLines::of_plan(MergePlan const& plan)
{
    return SideLines {
        file_diff::split_lines(plan.side_text(MergeSource::A)),
        file_diff::split_lines(plan.side_text(MergeSource::B)),
        file_diff::split_lines(plan.side_text(MergeSource::C)),
    };
}

std::optional<std::string_view> cell_line(AlignedRow const& row, MergeSource side, SideLines const& lines)
{
    auto const& cell = row.cell(side);
    auto const& list = lines.of(side);
    if (!cell || *cell >= list.size())
        return std::nullopt;
    return list[*cell];
}

}
