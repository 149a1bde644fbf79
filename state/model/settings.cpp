#include "state/model/settings.h"

#include <fmt/format.h>

#include <array>
#include <utility>

namespace state {

namespace {

template<typename E, size_t N>
foundation::Result<E> parse_spelling(std::string_view text, std::array<std::pair<std::string_view, E>, N> const& table)
{
    for (auto const& [spelling, value] : table) {
        if (spelling == text)
            return value;
    }
    std::string expected;
    for (auto const& [spelling, value] : table)
        expected += fmt::format("{}`{}`", expected.empty() ? "" : ", ", spelling);
    return std::unexpected(foundation::Error::backend(fmt::format("unknown variant `{}`, expected one of {}", text, expected)));
}

constexpr std::array tag_fetch_spellings {
    std::pair { std::string_view("on_repository_activation"), GitLogTagFetchMode::OnRepositoryActivation },
    std::pair { std::string_view("disabled"), GitLogTagFetchMode::Disabled },
};
constexpr std::array auto_fetch_spellings {
    std::pair { std::string_view("off"), AutoFetchInterval::Off },
    std::pair { std::string_view("one_minute"), AutoFetchInterval::OneMinute },
    std::pair { std::string_view("five_minutes"), AutoFetchInterval::FiveMinutes },
    std::pair { std::string_view("ten_minutes"), AutoFetchInterval::TenMinutes },
};
constexpr std::array tag_type_spellings {
    std::pair { std::string_view("lightweight"), DefaultTagType::Lightweight },
    std::pair { std::string_view("annotated"), DefaultTagType::Annotated },
};

}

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

std::string_view stored_spelling(GitLogTagFetchMode mode)
{
    return tag_fetch_spellings[static_cast<size_t>(mode)].first;
}

std::string_view stored_spelling(AutoFetchInterval interval)
{
    return auto_fetch_spellings[static_cast<size_t>(interval)].first;
}

std::string_view stored_spelling(DefaultTagType type)
{
    return tag_type_spellings[static_cast<size_t>(type)].first;
}

foundation::Result<GitLogTagFetchMode> parse_git_log_tag_fetch_mode(std::string_view text)
{
    return parse_spelling(text, tag_fetch_spellings);
}

foundation::Result<AutoFetchInterval> parse_auto_fetch_interval(std::string_view text)
{
    return parse_spelling(text, auto_fetch_spellings);
}

foundation::Result<DefaultTagType> parse_default_tag_type(std::string_view text)
{
    return parse_spelling(text, tag_type_spellings);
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
