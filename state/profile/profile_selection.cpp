#include "state/profile/profile_selection.h"

#include "state/session/dirs.h"
#include "state/session/repos.h"
#include "state/session/ui_session.h"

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

foundation::Result<void> activate_profile_without_a_window(ProfileId id)
{
    auto profiles_file = default_profiles_file_path();
    if (!profiles_file)
        return {};
    auto session_file = dirs::default_session_file_path();
    if (!session_file)
        return {};
    return activate_profile_without_a_window_at(id, *profiles_file, *session_file);
}

foundation::Result<void> activate_profile_without_a_window_at(ProfileId id, fs::path const& profiles_file,
    fs::path const& session_file)
{
    auto file = load_profiles_from_path(profiles_file);
    auto it = std::find_if(file.profiles.begin(), file.profiles.end(), [&](Profile const& p) { return p.id == id; });
    if (it == file.profiles.end())
        return {};
    // Paths read from the profiles file are UTF-8 text already.
    auto keys = std::make_shared<std::vector<foundation::SharedString>>();
    for (auto const& repo : it->open_repos)
        keys->emplace_back(repo.native());
    session::SessionReposSnapshot snapshot;
    if (!keys->empty())
        snapshot.active_index = 0;
    snapshot.repo_keys = std::move(keys);
    auto restored = it->restored_tab_groups();
    file.active_profile_id = id;
    if (auto written = persist_profiles_to_path(file, profiles_file); !written)
        return written;
    if (auto written = session::persist_repos_snapshot_to_path(snapshot, session_file); !written)
        return written;
    UiSettings patch;
    patch.tab_groups = restored.groups;
    patch.repo_tab_group = restored.memberships;
    return settings::persist_ui_settings_to_path(std::move(patch), session_file);
}

}
