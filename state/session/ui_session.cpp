#include "state/session/ui_session.h"

#include "state/session/dirs.h"
#include "state/session/path_keys.h"

#include <algorithm>

namespace state {

namespace fs = std::filesystem;
using session::UiSessionFile;

namespace {

template<typename E>
std::optional<E> choice_from(std::optional<std::string> const& stored, std::vector<std::string_view> const& spellings)
{
    if (!stored)
        return std::nullopt;
    auto it = std::find(spellings.begin(), spellings.end(), *stored);
    if (it == spellings.end())
        return std::nullopt;
    return static_cast<E>(it - spellings.begin());
}

template<typename E>
std::string spelling_of(E value, std::vector<std::string_view> const& spellings)
{
    return std::string(spellings[static_cast<size_t>(value)]);
}

std::optional<session::PathMap<session::StringSet>> stored_sets(parse::PathKeyedStringSets sets)
{
    auto stored = parse::path_keyed_string_sets_to_storage(std::move(sets));
    if (stored.empty())
        return std::nullopt;
    return stored;
}

}

namespace tab_groups {

std::vector<tab_group::TabGroup> parse_tab_groups(std::vector<session::UiSessionTabGroupFile> const& stored)
{
    std::vector<tab_group::TabGroup> out;
    for (auto const& group : stored) {
        if (std::any_of(out.begin(), out.end(), [&](auto const& g) { return g.id.value == group.id; }))
            continue;
        auto color = tab_group::color_from_key(paths::trim_unicode_whitespace(group.color))
                         .value_or(tab_group::TabGroupColor::Blue);
        out.push_back({ { group.id }, group.name, color, group.collapsed });
    }
    return out;
}

tab_group::Memberships parse_repo_tab_group(std::map<std::string, uint64_t> const& stored,
    std::vector<tab_group::TabGroup> const& groups)
{
    tab_group::Memberships out;
    // The stored map iterates in byte order of its keys; of two equal paths the later wins.
    for (auto const& [key, id] : stored) {
        if (std::none_of(groups.begin(), groups.end(), [&](auto const& g) { return g.id.value == id; }))
            continue;
        auto trimmed = paths::trim_unicode_whitespace(key);
        if (trimmed.empty())
            continue;
        out.insert_or_assign(paths::path_from_storage_key(trimmed), tab_group::TabGroupId { id });
    }
    return out;
}

}

namespace session {

UiSession load()
{
    auto path = dirs::default_session_file_path();
    if (!path)
        return {};
    return load_from_path(*path);
}

UiSession load_from_path(fs::path const& path)
{
    auto record = load_file(path);
    if (!record)
        return {};
    auto& r = *record;
    UiSession s;
    s.open_repos = parse::parse_path_list(r.open_repos);
    if (r.active_repo) {
        auto trimmed = paths::trim_unicode_whitespace(*r.active_repo);
        if (!trimmed.empty()) {
            auto active = paths::path_from_storage_key(trimmed);
            if (paths::contains_path(s.open_repos, active))
                s.active_repo = active;
        }
    }
    s.tab_groups = tab_groups::parse_tab_groups(r.tab_groups.value_or(std::vector<UiSessionTabGroupFile> {}));
    s.repo_tab_group = tab_groups::parse_repo_tab_group(r.repo_tab_group.value_or(PathMap<uint64_t> {}), s.tab_groups);
    s.recent_repos = parse::parse_path_list(r.recent_repos.value_or(StringList {}));
    s.pinned_repos = parse::parse_path_list(r.pinned_repos.value_or(StringList {}));
    s.repo_picker_collapsed_sections = r.repo_picker_collapsed_sections.value_or(StringSet {});
    s.repo_sidebar_collapsed_items
        = parse::parse_path_keyed_string_sets(r.repo_sidebar_collapsed_items.value_or(PathMap<StringSet> {}));
    s.repo_sidebar_pinned_branches
        = parse::parse_path_keyed_string_sets(r.repo_sidebar_pinned_branches.value_or(PathMap<StringSet> {}));
    if (r.git_executable_path)
        s.git_executable_path = paths::path_from_storage_key(*r.git_executable_path);
    s.external_code_editor = parse::external_code_editor_from_file(r.external_code_editor);
    s.terminal_external_args = r.terminal_external_args;
    s.tutorial_watched = r.tutorial_watched;
#define COPY(name) s.name = r.name;
    QUILLMERE_SESSION_SIZES(COPY)
    QUILLMERE_SESSION_TEXTS(COPY)
    QUILLMERE_SESSION_SWITCHES(COPY)
#undef COPY
    s.history_tag_fetch_mode = choice_from<GitLogTagFetchMode>(r.history_tag_fetch_mode, git_log_tag_fetch_mode_spellings);
    s.default_tag_type = choice_from<DefaultTagType>(r.default_tag_type, default_tag_type_spellings);
    s.auto_fetch_interval = choice_from<AutoFetchInterval>(r.auto_fetch_interval, auto_fetch_interval_spellings);
    s.default_history_mode = r.default_history_mode;
    return s;
}

}

namespace settings {

foundation::Result<void> persist_ui_settings(UiSettings patch)
{
    auto path = dirs::default_session_file_path();
    if (!path)
        return {};
    return persist_ui_settings_to_path(std::move(patch), *path);
}

foundation::Result<void> persist_ui_settings_to_path(UiSettings patch, fs::path const& path)
{
    return session::update_session_file(path, [&](UiSessionFile& r) {
        // The window size is written as a pair or not at all.
        if (patch.window_width && patch.window_height) {
            r.window_width = patch.window_width;
            r.window_height = patch.window_height;
        }
        patch.window_width.reset();
        patch.window_height.reset();
#define APPLY(name)                                                                                              \
    if (patch.name)                                                                                               \
        r.name = patch.name;
        QUILLMERE_SESSION_SIZES(APPLY)
        QUILLMERE_SESSION_TEXTS(APPLY)
        QUILLMERE_SESSION_SWITCHES(APPLY)
#undef APPLY
        if (patch.history_tag_fetch_mode)
            r.history_tag_fetch_mode = spelling_of(*patch.history_tag_fetch_mode, session::git_log_tag_fetch_mode_spellings);
        if (patch.default_tag_type)
            r.default_tag_type = spelling_of(*patch.default_tag_type, session::default_tag_type_spellings);
        if (patch.auto_fetch_interval)
            r.auto_fetch_interval = spelling_of(*patch.auto_fetch_interval, session::auto_fetch_interval_spellings);
        if (patch.default_history_mode)
            r.default_history_mode = patch.default_history_mode;
        if (patch.tutorial_watched)
            r.tutorial_watched = patch.tutorial_watched;
        if (patch.repo_picker_collapsed_sections)
            r.repo_picker_collapsed_sections = patch.repo_picker_collapsed_sections;
        if (patch.repo_sidebar_collapsed_items)
            r.repo_sidebar_collapsed_items = stored_sets(std::move(*patch.repo_sidebar_collapsed_items));
        if (patch.repo_sidebar_pinned_branches)
            r.repo_sidebar_pinned_branches = stored_sets(std::move(*patch.repo_sidebar_pinned_branches));
        if (patch.tab_groups) {
            std::vector<session::UiSessionTabGroupFile> groups;
            for (auto const& group : *patch.tab_groups)
                groups.push_back({ group.id.value, group.name, std::string(tab_group::color_key(group.color)),
                    group.collapsed });
            r.tab_groups = groups.empty() ? std::nullopt : std::optional(std::move(groups));
        }
        if (patch.repo_tab_group) {
            session::PathMap<uint64_t> map;
            for (auto const& [repo, id] : *patch.repo_tab_group)
                map[paths::storage_key(repo)] = id.value;
            r.repo_tab_group = map.empty() ? std::nullopt : std::optional(std::move(map));
        }
        if (patch.git_executable_path) {
            r.git_executable_path = *patch.git_executable_path
                ? std::optional(paths::storage_key(**patch.git_executable_path))
                : std::nullopt;
        }
        if (patch.terminal_external_args) {
            session::StringList args;
            for (auto const& arg : *patch.terminal_external_args) {
                auto trimmed = paths::trim_unicode_whitespace(arg);
                if (!trimmed.empty())
                    args.emplace_back(trimmed);
            }
            r.terminal_external_args = std::move(args);
        }
        if (patch.external_code_editor) {
            r.external_code_editor = *patch.external_code_editor
                ? std::optional(parse::external_code_editor_to_file(**patch.external_code_editor))
                : std::nullopt;
        }
        return session::Changed::Yes;
    });
}

}

namespace external_editor {

std::map<std::string, ExternalCodeEditorSetting> load_repo_external_code_editors()
{
    std::map<std::string, ExternalCodeEditorSetting> out;
    auto path = dirs::default_session_file_path();
    if (!path)
        return out;
    auto record = session::load_file(*path);
    if (!record || !record->repo_external_code_editor)
        return out;
    for (auto const& [key, stored] : *record->repo_external_code_editor) {
        if (auto setting = stored.to_setting())
            out.insert_or_assign(key, *setting);
    }
    return out;
}

}

}
