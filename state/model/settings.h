#pragma once

// View settings the store keeps in the model; the session file stores them
// under their spellings (state/session).

#include <cstdint>
#include <optional>
#include <string_view>

namespace state {

/// When tags are loaded for the history.
enum class GitLogTagFetchMode : uint8_t { OnRepositoryActivation, Disabled };
/// How often the window fetches the active repository on its own.
enum class AutoFetchInterval : uint8_t { Off, OneMinute, FiveMinutes, TenMinutes };
/// The kind of tag the create-tag dialog proposes.
enum class DefaultTagType : uint8_t { Lightweight, Annotated };
/// What the sidebar shows.
enum class SidebarMode : uint8_t { Branches, Files };

std::string_view debug_name(GitLogTagFetchMode mode);
std::string_view debug_name(AutoFetchInterval interval);
std::string_view debug_name(DefaultTagType type);
std::string_view debug_name(SidebarMode mode);

/// The interval in seconds; none for Off.
std::optional<uint64_t> auto_fetch_interval_seconds(AutoFetchInterval interval);

}
