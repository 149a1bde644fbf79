#include "state/profile/profile.h"

#include <algorithm>
#include <set>

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace state::profile {

namespace fs = std::filesystem;
using tab_group::TabGroup;
using tab_group::TabGroupId;

namespace {


// Words of a name hold a letter or digit somewhere: Unicode's Alphabetic
// property or a number category.
bool is_alphanumeric(UChar32 c)
{
    return u_hasBinaryProperty(c, UCHAR_ALPHABETIC) || (U_GET_GC_MASK(c) & U_GC_N_MASK) != 0;
}

// Full upper-case mapping of the root locale, which may give more than one
// character ("ß" becomes "SS").
std::string upper_case(UChar32 c)
{
    UChar single[U16_MAX_LENGTH];
    int32_t length = 0;
    U16_APPEND_UNSAFE(single, length, c);
    UChar upper[8];
    UErrorCode status = U_ZERO_ERROR;
    int32_t upper_length = u_strToUpper(upper, 8, single, length, "", &status);
    char out[32];
    int32_t out_length = 0;
    if (U_SUCCESS(status))
        u_strToUTF8(out, sizeof out, &out_length, upper, upper_length, &status);
    if (U_FAILURE(status)) {
        out_length = 0;
        U8_APPEND_UNSAFE(out, out_length, c);
    }
    return std::string(out, static_cast<size_t>(out_length));
}

}

StoredTabGroup StoredTabGroup::from_group(TabGroup const& group)
{
    return { group.id.value, group.name, std::string(tab_group::color_key(group.color)), group.collapsed };
}

TabGroup StoredTabGroup::restored() const
{
    return { TabGroupId { id }, name, tab_group::color_from_key(color).value_or(tab_group::TabGroupColor::Blue),
        collapsed };
}

void Profile::set_tab_groups(std::vector<TabGroup> const& groups, tab_group::Memberships const& memberships,
    std::vector<fs::path> const& window_paths)
{
    auto old = std::move(tab_groups);
    tab_groups.clear();
    for (auto const& group : groups)
        tab_groups.push_back(StoredTabGroup::from_group(group));
    std::erase_if(repo_tab_group, [&](auto const& entry) { return paths::contains_path(window_paths, entry.first); });
    for (auto const& [path, id] : memberships)
        repo_tab_group.insert_or_assign(path, id.value);
    std::set<uint64_t> used, now;
    for (auto const& [path, id] : repo_tab_group)
        used.insert(id);
    for (auto const& group : tab_groups)
        now.insert(group.id);
    for (auto const& group : old) {
        if (!now.contains(group.id) && used.contains(group.id)) {
            tab_groups.push_back(group);
            now.insert(group.id);
        }
    }
    std::erase_if(repo_tab_group, [&](auto const& entry) { return !now.contains(entry.second); });
}

void Profile::delete_tab_group(TabGroupId id)
{
    std::erase_if(tab_groups, [&](StoredTabGroup const& group) { return group.id == id.value; });
    std::erase_if(repo_tab_group, [&](auto const& entry) { return entry.second == id.value; });
}

std::vector<fs::path> Profile::tab_group_members(TabGroupId id) const
{
    std::vector<fs::path> out;
    for (auto const& [path, group] : repo_tab_group) {
        if (group == id.value)
            out.push_back(path);
    }
    return out;
}

tab_group::RestoredTabGroups Profile::restored_tab_group(TabGroupId id) const
{
    tab_group::RestoredTabGroups out;
    for (auto const& group : tab_groups) {
        if (group.id == id.value)
            out.groups.push_back(group.restored());
    }
    for (auto const& [path, group] : repo_tab_group) {
        if (group == id.value)
            out.memberships.emplace(path, TabGroupId { group });
    }
    return out;
}

tab_group::RestoredTabGroups Profile::restored_tab_groups() const
{
    tab_group::RestoredTabGroups out;
    for (auto const& group : tab_groups)
        out.groups.push_back(group.restored());
    for (auto const& [path, group] : repo_tab_group)
        out.memberships.emplace(path, TabGroupId { group });
    return out;
}

bool Profile::put_repository_in_tab_group(fs::path const& path, TabGroup const& group)
{
    bool stored = std::any_of(tab_groups.begin(), tab_groups.end(),
        [&](StoredTabGroup const& g) { return g.id == group.id.value; });
    if (!stored)
        tab_groups.push_back(StoredTabGroup::from_group(group));
    auto it = repo_tab_group.find(path);
    bool already = it != repo_tab_group.end() && it->second == group.id.value;
    repo_tab_group.insert_or_assign(path, group.id.value);
    return !(stored && already);
}

void Profile::connect_forge_account(ForgeAccountRef account)
{
    for (auto& existing : forge_accounts) {
        if (existing.provider == account.provider && existing.host == account.host
            && existing.organization == account.organization) {
            existing = std::move(account);
            return;
        }
    }
    forge_accounts.push_back(std::move(account));
}

std::string Profile::initials() const
{
    // Words of the name (split at Unicode white space) that hold a letter or digit.
    std::vector<std::vector<UChar32>> words;
    std::vector<UChar32> current;
    auto finish = [&] {
        if (std::any_of(current.begin(), current.end(), is_alphanumeric))
            words.push_back(current);
        current.clear();
    };
    auto const* bytes = reinterpret_cast<uint8_t const*>(name.data());
    auto length = static_cast<int32_t>(name.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c < 0)
            c = 0xFFFD;
        if (u_isUWhiteSpace(c))
            finish();
        else
            current.push_back(c);
    }
    finish();
    if (words.empty())
        return "?";
    std::string out = upper_case(words[0][0]);
    if (words.size() > 1)
        out += upper_case(words[1][0]);
    else if (words[0].size() > 1)
        out += upper_case(words[0][1]);
    return out;
}

bool ProfilesFile::tab_belongs_elsewhere(std::vector<Profile> const& profiles, ProfileId id, fs::path const& path)
{
    for (auto const& profile : profiles) {
        if (profile.id == id && paths::contains_path(profile.repositories, path))
            return false;
    }
    for (auto const& profile : profiles) {
        if (profile.id != id && paths::contains_path(profile.repositories, path))
            return true;
    }
    return false;
}

void ProfilesFile::drop_tabs_other_profiles_own()
{
    for (auto& profile : profiles) {
        std::erase_if(profile.open_repos,
            [&](fs::path const& path) { return tab_belongs_elsewhere(profiles, profile.id, path); });
        std::erase_if(profile.repo_tab_group,
            [&](auto const& entry) { return tab_belongs_elsewhere(profiles, profile.id, entry.first); });
    }
}

}
