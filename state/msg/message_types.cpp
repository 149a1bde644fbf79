#include "state/msg/message_types.h"

#include "foundation/util/debug_text.h"
#include "state/msg/debug_text.h"

namespace state {

std::string_view debug_name(CommitSelectMode mode)
{
    static constexpr std::string_view names[] = { "Single", "Toggle", "Range", "PreserveIfSelected" };
    return names[static_cast<size_t>(mode)];
}

namespace {
constexpr std::string_view side_names[] = { "Base", "Ours", "Theirs", "Both" };
}

std::string_view debug_name(ConflictRegionChoice choice)
{
    return side_names[static_cast<size_t>(choice)];
}

std::string_view debug_name(ConflictBulkChoice choice)
{
    return side_names[static_cast<size_t>(choice)];
}

std::string_view debug_name(ConflictBulkScope scope)
{
    return scope == ConflictBulkScope::UnsolvedWhitespace ? "UnsolvedWhitespace" : "AllDeltas";
}

std::string_view debug_name(ConflictAutosolveMode mode)
{
    static constexpr std::string_view names[] = { "Safe", "Regex", "History" };
    return names[static_cast<size_t>(mode)];
}

std::string ConflictAutosolveStats::debug_text() const
{
    return foundation::debug::Struct("ConflictAutosolveStats")
        .field("pass1", pass1)
        .field("pass2_split", pass2_split)
        .field("pass1_after_split", pass1_after_split)
        .field("regex", regex)
        .field("history", history)
        .finish();
}

std::string ConflictRegionResolutionUpdate::debug_text() const
{
    return foundation::debug::Struct("ConflictRegionResolutionUpdate")
        .field("region_index", region_index)
        .raw_field("resolution", dbg(resolution))
        .finish();
}

}
