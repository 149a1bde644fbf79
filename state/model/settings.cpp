#include "state/model/settings.h"

#include <cstddef>

namespace state {

std::string_view debug_name(GitLogTagFetchMode mode)
{
    return mode == GitLogTagFetchMode::Disabled ? "Disabled" : "OnRepositoryActivation";
}

std::string_view debug_name(AutoFetchInterval interval)
{
    static constexpr std::string_view names[] = { "Off", "OneMinute", "FiveMinutes", "TenMinutes" };
    return names[static_cast<size_t>(interval)];
}

std::string_view debug_name(DefaultTagType type)
{
    return type == DefaultTagType::Annotated ? "Annotated" : "Lightweight";
}

std::string_view debug_name(SidebarMode mode)
{
    return mode == SidebarMode::Files ? "Files" : "Branches";
}

std::optional<uint64_t> auto_fetch_interval_seconds(AutoFetchInterval interval)
{
    switch (interval) {
    case AutoFetchInterval::Off:
        return std::nullopt;
    case AutoFetchInterval::OneMinute:
        return 60;
    case AutoFetchInterval::FiveMinutes:
        return 300;
    case AutoFetchInterval::TenMinutes:
        return 600;
    }
    return std::nullopt;
}

}
