#pragma once

// Which profile a repository belongs to: the commit identity to use for it,
// and whether opening it should switch the active profile.

#include "state/profile/profile.h"

#include <utility>

namespace state::profile {

/// The (name, e-mail) to commit with in `path`: the owning profile's, else the active one's.
std::optional<std::pair<std::string, std::string>> commit_identity(std::vector<Profile> const& profiles,
    std::optional<ProfileId> active, std::filesystem::path const& path);

/// Makes the profile active while no window is open: the profiles file, then the
/// session's open repositories and tab groups from the profile's workspace.
foundation::Result<void> activate_profile_without_a_window(ProfileId id);
foundation::Result<void> activate_profile_without_a_window_at(ProfileId id, std::filesystem::path const& profiles_file,
    std::filesystem::path const& session_file);

/// The profile to switch to before opening `path`; none when no switch is needed.
std::optional<ProfileId> profile_to_activate_for(std::vector<Profile> const& profiles,
    std::optional<ProfileId> active, std::filesystem::path const& path);

}
