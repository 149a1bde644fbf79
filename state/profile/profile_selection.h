#pragma once

// Which profile a repository belongs to: the commit identity to use for it,
// and whether opening it should switch the active profile.

#include "state/profile/profile.h"

#include <utility>

namespace state::profile {

/// The (name, e-mail) to commit with in `path`: the owning profile's, else the active one's.
std::optional<std::pair<std::string, std::string>> commit_identity(std::vector<Profile> const& profiles,
    std::optional<ProfileId> active, std::filesystem::path const& path);

/// The profile to switch to before opening `path`; none when no switch is needed.
std::optional<ProfileId> profile_to_activate_for(std::vector<Profile> const& profiles,
    std::optional<ProfileId> active, std::filesystem::path const& path);

}
