#include "state/profile/profile_selection.h"

#include <algorithm>

namespace state::profile {

namespace fs = std::filesystem;

std::optional<std::pair<std::string, std::string>> commit_identity(std::vector<Profile> const& profiles,
    std::optional<ProfileId> active, fs::path const& path)
{
    Profile const* chosen = nullptr;
    for (auto const& profile : profiles) {
        if (paths::contains_path(profile.repositories, path)) {
            chosen = &profile;
            break;
        }
    }
    if (!chosen && active) {
        for (auto const& profile : profiles) {
            if (profile.id == *active) {
                chosen = &profile;
                break;
            }
        }
    }
    if (!chosen)
        return std::nullopt;
    auto const& identity = chosen->git_identity;
    if (identity.name.empty() && identity.email.empty())
        return std::nullopt;
    return std::pair { identity.name, identity.email };
}

std::optional<ProfileId> profile_to_activate_for(std::vector<Profile> const& profiles,
    std::optional<ProfileId> active, fs::path const& path)
{
    Profile const* found = nullptr;
    for (auto const& profile : profiles) {
        if (paths::contains_path(profile.repositories, path)) {
            found = &profile;
            break;
        }
    }
    if (!found) {
        for (auto const& profile : profiles) {
            if (paths::contains_path(profile.open_repos, path)) {
                found = &profile;
                break;
            }
        }
    }
    if (!found || (active && *active == found->id))
        return std::nullopt;
    return found->id;
}

}
