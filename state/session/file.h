#pragma once

// The session file record: every key of "session.json" (version 3), its
// exact encoding and strict decoding, and the records stored inside it.

#include "foundation/error/error.h"
#include "state/session/external_editor.h"
#include "state/session/history_mode.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace state::session {

using ExternalCodeEditorSettingFile = state::ExternalCodeEditorSettingFile;

/// One repository tab group.
struct UiSessionTabGroupFile {
    uint64_t id = 0;
    std::string name;
    std::string color;
    bool collapsed = false;
    bool operator==(UiSessionTabGroupFile const&) const = default;
};

using StringSet = std::set<std::string>;
using StringList = std::vector<std::string>;
template<typename T>
using PathMap = std::map<std::string, T>;

/// The session file record; keys without value are absent.
struct UiSessionFile {
    uint32_t version = 3;
    StringList open_repos;
    std::optional<std::string> active_repo;
    std::optional<StringList> recent_repos;
    std::optional<StringList> pinned_repos;
    std::optional<StringSet> repo_picker_collapsed_sections;
    std::optional<PathMap<StringSet>> repo_sidebar_collapsed_items;
    std::optional<PathMap<StringSet>> repo_sidebar_pinned_branches;
    std::optional<std::vector<UiSessionTabGroupFile>> tab_groups;
    std::optional<PathMap<uint64_t>> repo_tab_group;
    std::optional<uint32_t> window_width;
    std::optional<uint32_t> window_height;
    std::optional<uint32_t> sidebar_width;
    std::optional<uint32_t> details_width;
    std::optional<bool> sidebar_collapsed;
    std::optional<std::string> theme_mode;
    std::optional<uint32_t> ui_scale_percent;
    std::optional<std::string> ui_font_family;
    std::optional<std::string> editor_font_family;
    std::optional<bool> use_font_ligatures;
    std::optional<std::string> date_time_format;
    std::optional<std::string> timezone;
    std::optional<bool> show_timezone;
    std::optional<std::string> change_tracking_view;
    std::optional<std::string> file_list_view;
    std::optional<bool> file_list_show_all_files;
    std::optional<std::string> diff_scroll_sync;
    std::optional<std::string> diff_content_mode;
    std::optional<std::string> diff_whitespace_mode;
    std::optional<std::string> diff_view_mode;
    std::optional<bool> annotate_enabled;
    std::optional<bool> diff_reveal_whitespace_chars;
    std::optional<bool> diff_word_wrap;
    std::optional<bool> auto_save_file_edits;
    std::optional<bool> mergetool_auto_advance;
    std::optional<bool> mergetool_collapse_unchanged;
    std::optional<bool> mergetool_output_scroll_sync;
    std::optional<bool> mergetool_show_line_numbers;
    std::optional<bool> mergetool_view_three_way;
    std::optional<std::string> conflict_resolver_style;
    std::optional<uint32_t> change_tracking_height;
    std::optional<uint32_t> untracked_height;
    std::optional<bool> history_show_graph;
    std::optional<bool> history_show_author;
    std::optional<bool> history_show_date;
    std::optional<bool> history_show_sha;
    std::optional<std::string> terminal_external_mode;
    std::optional<std::string> terminal_external_program;
    std::optional<StringList> terminal_external_args;
    std::optional<std::string> terminal_action_bar_target;
    std::optional<std::string> terminal_tray_target;
    std::optional<bool> terminal_git_sign_in;
    std::optional<bool> terminal_native_rendering;
    std::optional<bool> tallowick_open_in_new_window;
    std::optional<bool> history_show_tags;
    std::optional<bool> history_relative_dates;
    std::optional<bool> history_highlight_commit_chain;
    // The three settings below hold their stored spellings ("on_repository_activation",
    // "one_minute", "annotated", ...); the decoder accepts only those.
    std::optional<std::string> history_tag_fetch_mode;
    std::optional<std::string> auto_fetch_interval;
    std::optional<HistoryModeSetting> default_history_mode;
    std::optional<bool> commit_push_after_enabled;
    std::optional<std::string> default_tag_type;
    std::optional<std::string> git_executable_path;
    std::optional<ExternalCodeEditorSettingFile> external_code_editor;
    std::optional<bool> menu_bar_icon_enabled;
    std::optional<bool> quick_open_limit_to_active_profile;
    std::optional<bool> launch_at_login;
    std::optional<std::string> quick_open_shortcut;
    std::optional<std::string> main_window_shortcut;
    std::optional<std::string> update_channel;
    std::optional<bool> auto_check_updates;
    std::optional<bool> history_author_avatars;
    std::optional<uint32_t> launchpad_sidebar_width;
    std::optional<uint32_t> find_in_files_width;
    std::optional<uint32_t> find_in_files_height;
    std::optional<std::string> onboarding_step;
    std::optional<bool> tutorial_enabled;
    std::optional<StringList> tutorial_watched;
    std::optional<std::string> tutorial_tour;
    std::optional<PathMap<HistoryModeSetting>> repo_history_modes;
    std::optional<PathMap<HistoryScopeSetting>> repo_history_scopes;
    std::optional<PathMap<std::optional<std::string>>> repo_history_author_filters;
    std::optional<PathMap<StringList>> repo_history_solo;
    std::optional<PathMap<bool>> repo_fetch_prune_deleted_remote_tracking_branches;
    std::optional<PathMap<ExternalCodeEditorSettingFile>> repo_external_code_editor;

    bool operator==(UiSessionFile const&) const = default;
};

/// The version-1 record: the open repositories and the active one.
struct UiSessionFileV1 {
    uint32_t version = 1;
    StringList open_repos;
    std::optional<std::string> active_repo;
    bool operator==(UiSessionFileV1 const&) const = default;
};

/// The stored spellings of the tag fetch mode, fetch interval and default tag type settings.
extern std::vector<std::string_view> const git_log_tag_fetch_mode_spellings;
extern std::vector<std::string_view> const auto_fetch_interval_spellings;
extern std::vector<std::string_view> const default_tag_type_spellings;

/// The file text of a record: compact JSON, keys in declaration order, absent keys as null.
std::string encode_session_file(UiSessionFile const& record);

/// The record of a parsed document; the error text says what did not fit.
std::expected<UiSessionFile, std::string> decode_session_file(nlohmann::json const& document);
std::expected<UiSessionFileV1, std::string> decode_session_file_v1(nlohmann::json const& document);

/// Encodes the record and replaces the file with it atomically; the caller holds the session-file lock.
foundation::Result<void> persist_to_path(std::filesystem::path const& path, UiSessionFile const& record);

}
