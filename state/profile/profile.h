#pragma once

// The profiles file: named working identities with their commit identity,
// picture, hosting accounts, repositories, open tabs and tab groups, the
// active profile and one global switch.

#include "foundation/error/error.h"
#include "foundation/error/parse_error.h"
#include "state/session/external_editor.h"
#include "state/session/path_keys.h"
#include "state/tab_group/tab_group.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace state::profile {

using ProfileId = uint64_t;

struct GitIdentity {
    std::string name;
    std::string email;
    bool sign_commits = false;
    bool operator==(GitIdentity const&) const = default;
};

namespace profile_icon {
struct Builtin {
    std::string name;
    bool operator==(Builtin const&) const = default;
};
struct Image {
    std::string file; // relative to the avatars folder
    bool operator==(Image const&) const = default;
};
struct GithubAvatar {
    bool operator==(GithubAvatar const&) const = default;
};
struct Monogram {
    bool operator==(Monogram const&) const = default;
};
}

using ProfileIcon
    = std::variant<profile_icon::Monogram, profile_icon::Builtin, profile_icon::Image, profile_icon::GithubAvatar>;

struct GithubAccountRef {
    std::optional<std::string> username;
    bool linked = false;
    std::optional<std::string> avatar_url;
    bool operator==(GithubAccountRef const&) const = default;
};

struct ForgeAccountRef {
    std::string provider;
    std::optional<std::string> host;
    std::optional<std::string> organization;
    std::string username;
    std::optional<std::string> display_name;
    std::optional<std::string> avatar_url;
    bool operator==(ForgeAccountRef const&) const = default;
};

/// A tab group as a profile stores it; the colour stays text until restored.
struct StoredTabGroup {
    uint64_t id = 0;
    std::string name;
    std::string color;
    bool collapsed = false;

    static StoredTabGroup from_group(tab_group::TabGroup const& group);
    /// The runtime group; a colour outside the nine becomes Blue.
    tab_group::TabGroup restored() const;
    bool operator==(StoredTabGroup const&) const = default;
};

using RepoTabGroupMap = std::map<std::filesystem::path, uint64_t, paths::PathLess>;

struct Profile {
    ProfileId id = 0;
    std::string name;
    GitIdentity git_identity;
    ProfileIcon icon;
    tab_group::TabGroupColor icon_color = tab_group::TabGroupColor::Blue;
    std::optional<GithubAccountRef> github_account;
    std::vector<ForgeAccountRef> forge_accounts;
    std::optional<std::filesystem::path> ssh_identity_file;
    std::vector<std::filesystem::path> repositories;
    std::vector<std::filesystem::path> open_repos;
    std::vector<StoredTabGroup> tab_groups;
    RepoTabGroupMap repo_tab_group;
    std::optional<ExternalCodeEditorSettingFile> default_external_code_editor;

    /// Replaces the stored groups with a window's, keeping old groups other tabs still use.
    void set_tab_groups(std::vector<tab_group::TabGroup> const& groups, tab_group::Memberships const& memberships,
        std::vector<std::filesystem::path> const& window_paths);
    void delete_tab_group(tab_group::TabGroupId id);
    std::vector<std::filesystem::path> tab_group_members(tab_group::TabGroupId id) const;
    tab_group::RestoredTabGroups restored_tab_group(tab_group::TabGroupId id) const;
    tab_group::RestoredTabGroups restored_tab_groups() const;
    /// Puts a repository's tab in a group, storing the group when it is new; whether anything changed.
    bool put_repository_in_tab_group(std::filesystem::path const& path, tab_group::TabGroup const& group);
    /// Adds the account, replacing one of the same provider, host and organization.
    void connect_forge_account(ForgeAccountRef account);
    /// The initials of the monogram picture.
    std::string initials() const;

    bool operator==(Profile const&) const = default;
};

struct ProfilesFile {
    std::vector<Profile> profiles;
    std::optional<ProfileId> active_profile_id;
    bool keep_gitconfig_updated = true;

    /// Whether the tab of `path` in profile `id` belongs to another profile that lists the repository.
    static bool tab_belongs_elsewhere(std::vector<Profile> const& profiles, ProfileId id,
        std::filesystem::path const& path);
    /// Drops every profile's tabs (and their groupings) that another profile owns.
    void drop_tabs_other_profiles_own();
    bool operator==(ProfilesFile const&) const = default;
};

/// Where the profiles file lies; none when profiles are not persisted.
std::optional<std::filesystem::path> default_profiles_file_path();
/// The folder of profile pictures beside the profiles file.
std::optional<std::filesystem::path> avatars_dir();

ProfilesFile load_profiles();
/// Reads the file; an unparsable one is moved aside. Never fails.
ProfilesFile load_profiles_from_path(std::filesystem::path const& path);
/// The file's content, or what in it does not fit.
foundation::Parsed<ProfilesFile> parse_profiles(std::string_view text);

foundation::Result<void> persist_profiles(ProfilesFile const& file);
/// Writes the whole file atomically under the profiles file lock.
foundation::Result<void> persist_profiles_to_path(ProfilesFile const& file, std::filesystem::path const& path);
/// The compact document written for a file; none when a path is not UTF-8.
std::optional<std::string> profiles_document(ProfilesFile const& file);

}
