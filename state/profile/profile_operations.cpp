#include "state/profile/profile.h"

#include <algorithm>
#include <cwctype>
#include <set>

namespace state::profile {

namespace fs = std::filesystem;
using tab_group::TabGroup;
using tab_group::TabGroupId;

namespace {


// Decodes one UTF-8 character at `i`; its code point and byte length (1 for a stray byte).
std::pair<char32_t, size_t> decode_at(std::string_view text, size_t i)
{
    auto c = static_cast<unsigned char>(text[i]);
    size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    if (i + len > text.size())
        return { c, 1 };
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (size_t k = 1; k < len; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    return { cp, len };
}

std::string encode(char32_t cp)
{
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

// Upper case through the C library's wide-character tables (the program runs
// with a UTF-8 locale where one is set); ASCII always works.
char32_t to_upper(char32_t cp)
{
    if (cp >= 'a' && cp <= 'z')
        return cp - 'a' + 'A';
    return static_cast<char32_t>(std::towupper(static_cast<wint_t>(cp)));
}

bool is_alphanumeric(char32_t cp)
{
    if (cp < 0x80)
        return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || (cp >= '0' && cp <= '9');
    // Beyond ASCII, anything that is not white space or punctuation counts as a letter.
    return !std::iswspace(static_cast<wint_t>(cp)) && !std::iswpunct(static_cast<wint_t>(cp));
}

bool is_space(char32_t cp)
{
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680
        || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F
        || cp == 0x3000;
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
    // Words of the name (split at white space) that hold a letter or digit.
    std::vector<std::vector<char32_t>> words;
    std::vector<char32_t> current;
    auto finish = [&] {
        if (std::any_of(current.begin(), current.end(), is_alphanumeric))
            words.push_back(current);
        current.clear();
    };
    for (size_t i = 0; i < name.size();) {
        auto [cp, len] = decode_at(name, i);
        i += len;
        if (is_space(cp))
            finish();
        else
            current.push_back(cp);
    }
    finish();
    if (words.empty())
        return "?";
    std::string out = encode(to_upper(words[0][0]));
    if (words.size() > 1)
        out += encode(to_upper(words[1][0]));
    else if (words[0].size() > 1)
        out += encode(to_upper(words[0][1]));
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
