#pragma once

// The settings of the session file by kind, as lists that the record types,
// the loader and the settings patch expand, so every key is named once.

// Unsigned 32-bit sizes.
#define QUILLMERE_SESSION_SIZES(X)                                                                               \
    X(window_width) X(window_height) X(sidebar_width) X(details_width) X(ui_scale_percent)                        \
        X(change_tracking_height) X(untracked_height) X(launchpad_sidebar_width) X(find_in_files_width)            \
            X(find_in_files_height)

// Texts copied as they are.
#define QUILLMERE_SESSION_TEXTS(X)                                                                               \
    X(theme_mode) X(ui_font_family) X(editor_font_family) X(date_time_format) X(timezone) X(change_tracking_view)  \
        X(file_list_view) X(diff_scroll_sync) X(diff_content_mode) X(diff_whitespace_mode) X(diff_view_mode)       \
            X(conflict_resolver_style) X(terminal_external_mode) X(terminal_external_program)                      \
                X(terminal_action_bar_target) X(terminal_tray_target) X(quick_open_shortcut)                       \
                    X(main_window_shortcut) X(update_channel) X(onboarding_step) X(tutorial_tour)

// Booleans.
#define QUILLMERE_SESSION_SWITCHES(X)                                                                            \
    X(sidebar_collapsed) X(use_font_ligatures) X(show_timezone) X(file_list_show_all_files) X(annotate_enabled)    \
        X(diff_reveal_whitespace_chars) X(diff_word_wrap) X(auto_save_file_edits) X(mergetool_auto_advance)        \
            X(mergetool_collapse_unchanged) X(mergetool_output_scroll_sync) X(mergetool_show_line_numbers)         \
                X(mergetool_view_three_way) X(history_show_graph) X(history_show_author) X(history_show_date)      \
                    X(history_show_sha) X(terminal_git_sign_in) X(terminal_native_rendering)                       \
                        X(tallowick_open_in_new_window) X(history_show_tags) X(history_relative_dates)             \
                            X(history_highlight_commit_chain) X(commit_push_after_enabled)                         \
                                X(menu_bar_icon_enabled) X(quick_open_limit_to_active_profile) X(launch_at_login)  \
                                    X(auto_check_updates) X(history_author_avatars) X(tutorial_enabled)

// Closed choices: field, enumeration type.
#define QUILLMERE_SESSION_CHOICES(X)                                                                             \
    X(history_tag_fetch_mode, GitLogTagFetchMode) X(default_tag_type, DefaultTagType)                              \
        X(auto_fetch_interval, AutoFetchInterval) X(default_history_mode, HistoryModeSetting)
