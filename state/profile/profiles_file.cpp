#include "state/profile/profile.h"

#include "foundation/error/parse_error.h"
#include "foundation/util/file_io.h"
#include "foundation/util/text_utils.h"
#include "state/session/atomic_file.h"
#include "state/session/dirs.h"
#include "state/session/strict_json.h"

#include <fmt/format.h>

#include <cstdlib>
#include <mutex>

namespace state::profile {

namespace fs = std::filesystem;
using nlohmann::json;
using nlohmann::ordered_json;

namespace {

std::mutex g_profiles_file_persist_lock; // guards writing the profiles file, nothing else

// Reading stops at the first field that does not fit; the whole file is then invalid.
using foundation::parse_failure;
using foundation::Parsed;

json const* member(json const& object, char const* key)
{
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

Parsed<json const*> required(json const& object, char const* key)
{
    if (auto const* value = member(object, key))
        return value;
    return parse_failure(fmt::format("missing key \"{}\"", key));
}

Parsed<json const*> object_of(json const& value, char const* what)
{
    if (!value.is_object())
        return parse_failure(fmt::format("{} is not an object", what));
    return &value;
}

Parsed<std::string> string_of(json const& value, char const* what)
{
    if (!value.is_string())
        return parse_failure(fmt::format("\"{}\" is not a string", what));
    return value.get<std::string>();
}

Parsed<bool> bool_of(json const& value, char const* what)
{
    if (!value.is_boolean())
        return parse_failure(fmt::format("\"{}\" is not a boolean", what));
    return value.get<bool>();
}

Parsed<uint64_t> u64_of(json const& value, char const* what)
{
    if (!value.is_number_unsigned() && !(value.is_number_integer() && value.get<int64_t>() >= 0))
        return parse_failure(fmt::format("\"{}\" is not an unsigned 64-bit integer", what));
    return value.get<uint64_t>();
}

Parsed<std::string> required_string(json const& object, char const* key)
{
    return string_of(*TRY(required(object, key)), key);
}

Parsed<std::optional<std::string>> optional_string(json const& object, char const* key)
{
    auto const* value = member(object, key);
    if (!value || value->is_null())
        return std::optional<std::string>();
    return TRY(string_of(*value, key));
}

template<typename T, typename F>
Parsed<std::vector<T>> list_of(json const& object, char const* key, F read)
{
    std::vector<T> out;
    auto const* value = member(object, key);
    if (!value)
        return out;
    if (!value->is_array())
        return parse_failure(fmt::format("\"{}\" is not a list", key));
    for (auto const& item : *value)
        out.push_back(TRY(read(item)));
    return out;
}

Parsed<std::vector<fs::path>> path_list(json const& object, char const* key)
{
    return list_of<fs::path>(object, key, [key](json const& item) -> Parsed<fs::path> { return fs::path(TRY(string_of(item, key))); });
}

Parsed<ProfileIcon> read_icon(json const& value)
{
    TRY(object_of(value, "\"icon\""));
    auto kind = TRY(required_string(value, "kind"));
    if (kind == "builtin")
        return profile_icon::Builtin { TRY(required_string(value, "name")) };
    if (kind == "image")
        return profile_icon::Image { TRY(required_string(value, "file")) };
    if (kind == "github_avatar")
        return profile_icon::GithubAvatar {};
    return profile_icon::Monogram {};
}

Parsed<GithubAccountRef> read_github_account(json const& value)
{
    TRY(object_of(value, "\"github_account\""));
    return GithubAccountRef { TRY(optional_string(value, "username")), TRY(bool_of(*TRY(required(value, "linked")), "linked")),
        TRY(optional_string(value, "avatar_url")) };
}

Parsed<ForgeAccountRef> read_forge_account(json const& item)
{
    TRY(object_of(item, "a forge account"));
    return ForgeAccountRef { TRY(required_string(item, "provider")), TRY(optional_string(item, "host")),
        TRY(optional_string(item, "organization")), TRY(required_string(item, "username")),
        TRY(optional_string(item, "display_name")), TRY(optional_string(item, "avatar_url")) };
}

Parsed<StoredTabGroup> read_tab_group(json const& item)
{
    TRY(object_of(item, "a tab group"));
    StoredTabGroup group;
    group.id = TRY(u64_of(*TRY(required(item, "id")), "id"));
    if (auto const* name = member(item, "name"))
        group.name = TRY(string_of(*name, "name"));
    if (auto const* color = member(item, "color"))
        group.color = TRY(string_of(*color, "color"));
    if (auto const* collapsed = member(item, "collapsed"))
        group.collapsed = TRY(bool_of(*collapsed, "collapsed"));
    return group;
}

Parsed<Profile> read_profile(json const& value)
{
    TRY(object_of(value, "a profile"));
    Profile profile;
    profile.id = TRY(u64_of(*TRY(required(value, "id")), "id"));
    profile.name = TRY(required_string(value, "name"));
    auto const& identity = *TRY(object_of(*TRY(required(value, "git_identity")), "\"git_identity\""));
    profile.git_identity.name = TRY(required_string(identity, "name"));
    profile.git_identity.email = TRY(required_string(identity, "email"));
    if (auto const* sign = member(identity, "sign_commits"))
        profile.git_identity.sign_commits = TRY(bool_of(*sign, "sign_commits"));
    if (auto const* icon = member(value, "icon"))
        profile.icon = TRY(read_icon(*icon));
    if (auto const* color = member(value, "icon_color")) {
        auto parsed = tab_group::color_from_key(TRY(string_of(*color, "icon_color")));
        if (!parsed)
            return parse_failure("\"icon_color\" is not a colour key");
        profile.icon_color = *parsed;
    }
    if (auto const* github = member(value, "github_account"); github && !github->is_null())
        profile.github_account = TRY(read_github_account(*github));
    profile.forge_accounts = TRY(list_of<ForgeAccountRef>(value, "forge_accounts", read_forge_account));
    if (auto ssh = TRY(optional_string(value, "ssh_identity_file")))
        profile.ssh_identity_file = fs::path(*ssh);
    profile.repositories = TRY(path_list(value, "repositories"));
    profile.open_repos = TRY(path_list(value, "open_repos"));
    profile.tab_groups = TRY(list_of<StoredTabGroup>(value, "tab_groups", read_tab_group));
    if (auto const* map = member(value, "repo_tab_group")) {
        TRY(object_of(*map, "\"repo_tab_group\""));
        for (auto const& [key, id] : map->items())
            profile.repo_tab_group.insert_or_assign(fs::path(key), TRY(u64_of(id, "repo_tab_group")));
    }
    if (auto const* editor = member(value, "default_external_code_editor"); editor && !editor->is_null()) {
        auto stored = ExternalCodeEditorSettingFile::from_json(*editor);
        if (!stored)
            return parse_failure("\"default_external_code_editor\" is not an editor setting");
        profile.default_external_code_editor = std::move(*stored);
    }
    return profile;
}

ordered_json path_array(std::vector<fs::path> const& paths)
{
    ordered_json out = ordered_json::array();
    for (auto const& path : paths)
        out.push_back(path.native());
    return out;
}

ordered_json optional_text(std::optional<std::string> const& text)
{
    return text ? ordered_json(*text) : ordered_json(nullptr);
}

ordered_json icon_json(ProfileIcon const& icon)
{
    ordered_json out = ordered_json::object();
    if (auto* builtin = std::get_if<profile_icon::Builtin>(&icon)) {
        out["kind"] = "builtin";
        out["name"] = builtin->name;
    } else if (auto* image = std::get_if<profile_icon::Image>(&icon)) {
        out["kind"] = "image";
        out["file"] = image->file;
    } else if (std::holds_alternative<profile_icon::GithubAvatar>(icon)) {
        out["kind"] = "github_avatar";
    } else {
        out["kind"] = "monogram";
    }
    return out;
}

ordered_json profile_json(Profile const& profile)
{
    ordered_json out = ordered_json::object();
    out["id"] = profile.id;
    out["name"] = profile.name;
    out["git_identity"] = ordered_json { { "name", profile.git_identity.name },
        { "email", profile.git_identity.email }, { "sign_commits", profile.git_identity.sign_commits } };
    out["icon"] = icon_json(profile.icon);
    out["icon_color"] = std::string(tab_group::color_key(profile.icon_color));
    if (profile.github_account) {
        auto const& github = *profile.github_account;
        out["github_account"] = ordered_json { { "username", optional_text(github.username) },
            { "linked", github.linked }, { "avatar_url", optional_text(github.avatar_url) } };
    } else {
        out["github_account"] = nullptr;
    }
    ordered_json accounts = ordered_json::array();
    for (auto const& account : profile.forge_accounts) {
        accounts.push_back(ordered_json { { "provider", account.provider }, { "host", optional_text(account.host) },
            { "organization", optional_text(account.organization) }, { "username", account.username },
            { "display_name", optional_text(account.display_name) },
            { "avatar_url", optional_text(account.avatar_url) } });
    }
    out["forge_accounts"] = accounts;
    out["ssh_identity_file"] = profile.ssh_identity_file ? ordered_json(profile.ssh_identity_file->native())
                                                         : ordered_json(nullptr);
    out["repositories"] = path_array(profile.repositories);
    out["open_repos"] = path_array(profile.open_repos);
    ordered_json groups = ordered_json::array();
    for (auto const& group : profile.tab_groups) {
        groups.push_back(ordered_json { { "id", group.id }, { "name", group.name }, { "color", group.color },
            { "collapsed", group.collapsed } });
    }
    out["tab_groups"] = groups;
    ordered_json memberships = ordered_json::object();
    for (auto const& [path, id] : profile.repo_tab_group)
        memberships[path.native()] = id;
    out["repo_tab_group"] = memberships;
    out["default_external_code_editor"] = profile.default_external_code_editor
        ? profile.default_external_code_editor->to_json()
        : ordered_json(nullptr);
    return out;
}

}

std::optional<fs::path> default_profiles_file_path()
{
    if (char const* value = std::getenv("QUILLMERE_PROFILES_FILE"); value && *value)
        return fs::path(value);
    if (std::getenv("QUILLMERE_DISABLE_PROFILES_PERSIST"))
        return std::nullopt;
    if (dirs::running_under_test_harness())
        return std::nullopt;
    if (auto dir = dirs::app_state_dir())
        return *dir / "profiles.json";
    return std::nullopt;
}

std::optional<fs::path> avatars_dir()
{
    auto path = default_profiles_file_path();
    if (!path)
        return std::nullopt;
    return path->parent_path() / "avatars";
}

foundation::Parsed<ProfilesFile> parse_profiles(std::string_view text)
{
    auto value = strict_json::parse(text, { "repo_tab_group" });
    if (!value)
        return parse_failure("not one JSON value with unique keys");
    if (!value->is_object())
        return parse_failure("the file is not an object");
    ProfilesFile file;
    file.profiles = TRY(list_of<Profile>(*value, "profiles", read_profile));
    if (auto const* active = member(*value, "active_profile_id"); active && !active->is_null())
        file.active_profile_id = TRY(u64_of(*active, "active_profile_id"));
    if (auto const* keep = member(*value, "keep_gitconfig_updated"))
        file.keep_gitconfig_updated = TRY(bool_of(*keep, "keep_gitconfig_updated"));
    return file;
}

ProfilesFile load_profiles()
{
    auto path = default_profiles_file_path();
    if (!path)
        return {};
    return load_profiles_from_path(*path);
}

ProfilesFile load_profiles_from_path(fs::path const& path)
{
    // A folder cannot be read as a file either: it gets the defaults too.
    auto text = foundation::file_io::read_whole_file(path);
    if (!text || !foundation::text_utils::is_utf8(*text))
        return {};
    // What did not fit is not reported: the file is moved aside and the defaults used.
    auto parsed = parse_profiles(*text);
    ProfilesFile file;
    if (parsed)
        file = std::move(*parsed);
    else
        file::move_aside(path);
    file.drop_tabs_other_profiles_own();
    return file;
}

std::optional<std::string> profiles_document(ProfilesFile const& file)
{
    ordered_json out = ordered_json::object();
    ordered_json profiles = ordered_json::array();
    for (auto const& profile : file.profiles)
        profiles.push_back(profile_json(profile));
    out["profiles"] = profiles;
    out["active_profile_id"] = file.active_profile_id ? ordered_json(*file.active_profile_id) : ordered_json(nullptr);
    out["keep_gitconfig_updated"] = file.keep_gitconfig_updated;
    try {
        return out.dump();
    } catch (nlohmann::json::exception const&) {
        // A path that is not UTF-8 has no form in this file.
        return std::nullopt;
    }
}

foundation::Result<void> persist_profiles(ProfilesFile const& file)
{
    auto path = default_profiles_file_path();
    if (!path)
        return {};
    return persist_profiles_to_path(file, *path);
}

foundation::Result<void> persist_profiles_to_path(ProfilesFile const& file, fs::path const& path)
{
    std::lock_guard lock(g_profiles_file_persist_lock);
    auto copy = file;
    copy.drop_tabs_other_profiles_own();
    auto document = profiles_document(copy);
    if (!document)
        return std::unexpected(foundation::Error::io(foundation::IoErrorKind::InvalidData));
    return file::write_atomically(path, *document);
}

}
