#pragma once

// The keys of the session file in declaration order, each with its field.
// The encoder, the decoder and the positional form all walk this one list.

#include "state/session/file.h"

namespace state::session::detail {

/// A setting stored as one of a fixed list of spellings.
struct Spelled {
    std::optional<std::string>& value;
    std::vector<std::string_view> const& spellings;
};
struct SpelledConst {
    std::optional<std::string> const& value;
    std::vector<std::string_view> const& spellings;
};

template<typename Record, typename F>
void for_each_field(Record& r, F&& f)
{
    using SpelledRef = std::conditional_t<std::is_const_v<Record>, SpelledConst, Spelled>;
    f("version", r.version);
    f("open_repos", r.open_repos);
    f("active_repo", r.active_repo);
    f("recent_repos", r.recent_repos);
    f("pinned_repos", r.pinned_repos);
    f("repo_picker_collapsed_sections", r.repo_picker_collapsed_sections);
    f("repo_sidebar_collapsed_items", r.repo_sidebar_collapsed_items);
    f("repo_sidebar_pinned_branches", r.repo_sidebar_pinned_branches);
    f("tab_groups", r.tab_groups);
    f("repo_tab_group", r.repo_tab_group);
    f("window_width", r.window_width);
    f("window_height", r.window_height);
    f("sidebar_width", r.sidebar_width);
    f("details_width", r.details_width);
    f("sidebar_collapsed", r.sidebar_collapsed);
    f("theme_mode", r.theme_mode);
    f("ui_scale_percent", r.ui_scale_percent);
    f("ui_font_family", r.ui_font_family);
    f("editor_font_family", r.editor_font_family);
    f("use_font_ligatures", r.use_font_ligatures);
    f("date_time_format", r.date_time_format);
    f("timezone", r.timezone);
    f("show_timezone", r.show_timezone);
    f("change_tracking_view", r.change_tracking_view);
    f("file_list_view", r.file_list_view);
    f("file_list_show_all_files", r.file_list_show_all_files);
    f("diff_scroll_sync", r.diff_scroll_sync);
    f("diff_content_mode", r.diff_content_mode);
    f("diff_whitespace_mode", r.diff_whitespace_mode);
    f("diff_view_mode", r.diff_view_mode);
    f("annotate_enabled", r.annotate_enabled);
    f("diff_reveal_whitespace_chars", r.diff_reveal_whitespace_chars);
    f("diff_word_wrap", r.diff_word_wrap);
    f("auto_save_file_edits", r.auto_save_file_edits);
    f("mergetool_auto_advance", r.mergetool_auto_advance);
    f("mergetool_collapse_unchanged", r.mergetool_collapse_unchanged);
    f("mergetool_output_scroll_sync", r.mergetool_output_scroll_sync);
    f("mergetool_show_line_numbers", r.mergetool_show_line_numbers);
    f("mergetool_view_three_way", r.mergetool_view_three_way);
    f("conflict_resolver_style", r.conflict_resolver_style);
    f("change_tracking_height", r.change_tracking_height);
    f("untracked_height", r.untracked_height);
    f("history_show_graph", r.history_show_graph);
    f("history_show_author", r.history_show_author);
    f("history_show_date", r.history_show_date);
    f("history_show_sha", r.history_show_sha);
    f("terminal_external_mode", r.terminal_external_mode);
    f("terminal_external_program", r.terminal_external_program);
    f("terminal_external_args", r.terminal_external_args);
    f("terminal_action_bar_target", r.terminal_action_bar_target);
    f("terminal_tray_target", r.terminal_tray_target);
    f("terminal_git_sign_in", r.terminal_git_sign_in);
    f("terminal_native_rendering", r.terminal_native_rendering);
    f("tallowick_open_in_new_window", r.tallowick_open_in_new_window);
    f("history_show_tags", r.history_show_tags);
    f("history_relative_dates", r.history_relative_dates);
    f("history_highlight_commit_chain", r.history_highlight_commit_chain);
    f("history_tag_fetch_mode", SpelledRef { r.history_tag_fetch_mode, git_log_tag_fetch_mode_spellings });
    f("auto_fetch_interval", SpelledRef { r.auto_fetch_interval, auto_fetch_interval_spellings });
    f("default_history_mode", r.default_history_mode);
    f("commit_push_after_enabled", r.commit_push_after_enabled);
    f("default_tag_type", SpelledRef { r.default_tag_type, default_tag_type_spellings });
    f("git_executable_path", r.git_executable_path);
    f("external_code_editor", r.external_code_editor);
    f("menu_bar_icon_enabled", r.menu_bar_icon_enabled);
    f("quick_open_limit_to_active_profile", r.quick_open_limit_to_active_profile);
    f("launch_at_login", r.launch_at_login);
    f("quick_open_shortcut", r.quick_open_shortcut);
    f("main_window_shortcut", r.main_window_shortcut);
    f("update_channel", r.update_channel);
    f("auto_check_updates", r.auto_check_updates);
    f("history_author_avatars", r.history_author_avatars);
    f("launchpad_sidebar_width", r.launchpad_sidebar_width);
    f("find_in_files_width", r.find_in_files_width);
    f("find_in_files_height", r.find_in_files_height);
    f("onboarding_step", r.onboarding_step);
    f("tutorial_enabled", r.tutorial_enabled);
    f("tutorial_watched", r.tutorial_watched);
    f("tutorial_tour", r.tutorial_tour);
    f("repo_history_modes", r.repo_history_modes);
    f("repo_history_scopes", r.repo_history_scopes);
    f("repo_history_author_filters", r.repo_history_author_filters);
    f("repo_history_solo", r.repo_history_solo);
    f("repo_fetch_prune_deleted_remote_tracking_branches", r.repo_fetch_prune_deleted_remote_tracking_branches);
    f("repo_external_code_editor", r.repo_external_code_editor);
}

inline constexpr size_t session_file_key_count = 85;

template<typename F>
void for_each_field(UiSessionFileV1& r, F&& f)
{
    f("version", r.version);
    f("open_repos", r.open_repos);
    f("active_repo", r.active_repo);
}

}
