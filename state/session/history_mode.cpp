#include "state/session/history_mode.h"

#include <array>
#include <utility>

namespace state::session {

namespace {

constexpr std::array<std::pair<HistoryModeSetting, std::string_view>, 5> mode_names { {
    { HistoryModeSetting::FullReachable, "full_reachable" },
    { HistoryModeSetting::FirstParent, "first_parent" },
    { HistoryModeSetting::NoMerges, "no_merges" },
    { HistoryModeSetting::MergesOnly, "merges_only" },
    { HistoryModeSetting::AllBranches, "all_branches" },
} };

constexpr std::array<std::pair<HistoryScopeSetting, std::string_view>, 2> scope_names { {
    { HistoryScopeSetting::CurrentBranch, "current_branch" },
    { HistoryScopeSetting::AllBranches, "all_branches" },
} };

}

std::string_view stored_name(HistoryModeSetting mode)
{
    for (auto const& [value, name] : mode_names)
        if (value == mode)
            return name;
    return "full_reachable";
}

std::string_view stored_name(HistoryScopeSetting scope)
{
    for (auto const& [value, name] : scope_names)
        if (value == scope)
            return name;
    return "current_branch";
}

std::optional<HistoryModeSetting> history_mode_from_stored(std::string_view name)
{
    for (auto const& [value, stored] : mode_names)
        if (stored == name)
            return value;
    return std::nullopt;
}

std::optional<HistoryScopeSetting> history_scope_from_stored(std::string_view name)
{
    for (auto const& [value, stored] : scope_names)
        if (stored == name)
            return value;
    return std::nullopt;
}

}
