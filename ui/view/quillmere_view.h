#pragma once

// The root view of a repository window. It owns the window's store handle,
// its `AppUiModel` and the poller that feeds it, writes the window's registry
// entry after every snapshot, and draws the window: a title bar of its own
// and a card for what the store reports (no repository, opening, ready, a
// repository that failed to open, git missing), the error banner the store
// holds, and over it all the toast and tooltip layers. The panes of a
// repository (history, status, diffs) are not part of this build; the ready
// card says so. The view never changes the model itself: every change leaves
// as a message to the store and comes back with a later snapshot.

#include "state/profile/profile.h"
#include "state/store/app_store.h"
#include "toolkit/app/app.h"
#include "toolkit/app/entity.h"
#include "toolkit/app/subscription.h"
#include "toolkit/element/element.h"
#include "ui/app/launch_config.h"
#include "ui/view/app_ui_model.h"
#include "ui/view/poller.h"
#include "ui/view/toast_host.h"
#include "ui/view/tooltip_host.h"
#include "widget-kit/kit/text_input/text_input.h"
#include "widget-kit/theme/app_theme.h"

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>

namespace toolkit {
class Window;
}

namespace ui {

/// How a short notice to the user reads: information, a warning or an error.
enum class NoticeKind : uint8_t { Info, Warning, Error };

class QuillmereView {
public:
    /// Builds the root view of `window` on `store`; starts its poller, marks a
    /// secondary window's store, opens the start path or restores the session,
    /// and writes the window's registry entry.
    static QuillmereView new_with_config(state::store::AppStore store, QuillmereViewConfig config,
        toolkit::Window& window, toolkit::Context<QuillmereView>& cx);

    toolkit::AnyElement render(toolkit::Window& window, toolkit::Context<QuillmereView>& cx);

    /// Takes a new store snapshot and rewrites the window's registry entry.
    void apply_state_snapshot(state::AppStateHandle snapshot, toolkit::Context<QuillmereView>& cx);

    /// Opens the repositories `path` names (itself, or those directly inside it) and hides the path panel.
    void open_repo_path(std::filesystem::path const& path);
    void open_repo_path(std::filesystem::path const& path, toolkit::Context<QuillmereView>& cx);
    /// Asks the desktop's folder picker for a repository to open; without a picker, shows the path panel.
    void prompt_open_repo(toolkit::Context<QuillmereView>& cx);
    /// Asks for a folder, makes a repository in it with git's init command (off the UI thread), then opens it.
    void prompt_init_repo(toolkit::Context<QuillmereView>& cx);
    /// Whether a repository asked for has not reached the store's state yet.
    bool pending_open() const { return !m_pending_open.empty(); }

    /// Checks the credentials typed into the pending authentication prompt and hands them to the store.
    void try_auth_prompt_submit(toolkit::Context<QuillmereView>& cx);
    toolkit::Entity<widget_kit::TextInput> const& auth_username_input() const { return m_auth_username_input; }
    toolkit::Entity<widget_kit::TextInput> const& auth_secret_input() const { return m_auth_secret_input; }

    /// Sends a message to the window's store.
    void dispatch(state::Msg message) const;

    // What the application's actions ask of the window --------------------------

    /// Shows a confirmation or warning as a toast; an error becomes the window's error banner.
    void push_toast(NoticeKind kind, std::string message, toolkit::Context<QuillmereView>& cx);
    /// Asks the store for the error banner, unless it already shows this message for this repository.
    void show_error_banner(std::optional<state::RepoId> repo, std::string const& message) const;
    /// Activates the repository tab after (or before) the active one, wrapping around.
    void activate_repo_tab_in_direction(bool forward, toolkit::Context<QuillmereView>& cx);
    /// Puts the active repository's folder on the clipboard and says so.
    void copy_active_repo_location(toolkit::Context<QuillmereView>& cx);
    /// Opens the active repository's folder in the desktop's file manager.
    void open_active_repo_location(toolkit::Context<QuillmereView>& cx) const;
    void open_path_in_external_code_editor(std::filesystem::path const& path, toolkit::Context<QuillmereView>& cx);
    void locate_open_file_in_explorer(toolkit::Context<QuillmereView>& cx);
    void open_reflog_panel(state::RepoId repo, toolkit::Context<QuillmereView>& cx);
    void toggle_command_palette(toolkit::Window& window, toolkit::Context<QuillmereView>& cx);
    void open_tutorial(toolkit::Context<QuillmereView>& cx);
    void toggle_launchpad(toolkit::Context<QuillmereView>& cx);
    void open_preferences(toolkit::Context<QuillmereView>& cx);
    void toggle_repo_picker(toolkit::Context<QuillmereView>& cx);
    void open_profile_switcher(toolkit::Context<QuillmereView>& cx);
    /// Opens the window's own panel for typing a repository path, focused; with
    /// `toast`, says that the desktop's folder chooser could not be used.
    void show_open_repo_panel_fallback(toolkit::Window& window, bool toast, toolkit::Context<QuillmereView>& cx);
    bool open_repo_panel_shown() const { return m_open_panel_visible; }
    toolkit::Entity<widget_kit::TextInput> const& open_repo_path_input() const { return m_open_repo_path_input; }
    /// Opens what was typed into the path panel, as typed, and hides the panel; a blank field changes nothing.
    void submit_open_repo_panel(toolkit::Context<QuillmereView>& cx);
    /// Stores the UI scale percentage (80..200) for this window and saves it with the window's settings.
    void apply_ui_scale_percent(uint32_t percent, toolkit::Window& window, toolkit::Context<QuillmereView>& cx);
    uint32_t ui_scale_percent() const { return m_ui_scale_percent; }

    /// The window's profiles and the one in force in it (read from the profiles file when it opens).
    std::vector<state::profile::Profile> const& profiles() const { return m_profiles; }
    std::optional<state::profile::ProfileId> active_profile_id() const { return m_active_profile_id; }
    void set_profiles(std::vector<state::profile::Profile> profiles, std::optional<state::profile::ProfileId> active)
    {
        m_profiles = std::move(profiles);
        m_active_profile_id = active;
    }
    /// The latest notices pushed through `push_toast`, oldest first.
    std::deque<std::pair<NoticeKind, std::string>> const& notices() const { return m_notices; }

    state::store::AppStore const& store() const { return m_store; }
    state::AppStateHandle const& state() const { return m_state; }
    toolkit::Entity<AppUiModel> const& model() const { return m_model; }
    toolkit::Entity<ToastHost> const& toast_host() const { return m_toast_host; }
    toolkit::Entity<TooltipHost> const& tooltip_host() const { return m_tooltip_host; }
    toolkit::WindowId window_id() const { return m_window; }
    QuillmereViewConfig const& config() const { return m_config; }

    bool pinned() const { return m_pinned; }
    void set_pinned(bool pinned) { m_pinned = pinned; }
    bool is_main() const { return m_main; }
    void set_main(bool main) { m_main = main; }
    bool focused_mergetool() const { return m_config.focused_mergetool; }

private:
    QuillmereView(state::store::AppStore store, QuillmereViewConfig config, toolkit::WindowId window);

    void sync_registry(toolkit::App& app, toolkit::WeakEntity<QuillmereView> self) const;
    toolkit::AnyElement title_bar(toolkit::Window& window) const;
    toolkit::AnyElement content(toolkit::Context<QuillmereView>& cx) const;
    toolkit::AnyElement git_unavailable_card() const;
    toolkit::AnyElement error_banner(toolkit::Context<QuillmereView>& cx) const;
    toolkit::AnyElement auth_prompt_form(toolkit::Context<QuillmereView>& cx) const;
    /// A single-line input in the window's theme.
    toolkit::Entity<widget_kit::TextInput> new_text_input(toolkit::App& app, std::string_view placeholder) const;
    void create_auth_inputs(toolkit::App& app);
    void show_open_repo_panel(toolkit::Context<QuillmereView>& cx);
    toolkit::AnyElement open_repo_panel(toolkit::Context<QuillmereView>& cx) const;

    state::store::AppStore m_store;
    QuillmereViewConfig m_config;
    toolkit::WindowId m_window = 0;
    state::AppStateHandle m_state;
    toolkit::Entity<AppUiModel> m_model;
    view::Poller m_poller;
    toolkit::Subscription m_model_observer;
    toolkit::Entity<TooltipHost> m_tooltip_host;
    toolkit::Entity<ToastHost> m_toast_host;
    widget_kit::AppTheme m_theme = widget_kit::AppTheme::default_dark();
    /// Folders asked of the store that it has not reported yet.
    std::vector<std::filesystem::path> m_pending_open;
    std::deque<std::pair<NoticeKind, std::string>> m_notices;
    toolkit::Entity<widget_kit::TextInput> m_open_repo_path_input;
    bool m_open_panel_visible = false;
    toolkit::Entity<widget_kit::TextInput> m_auth_username_input;
    toolkit::Entity<widget_kit::TextInput> m_auth_secret_input;
    toolkit::Subscription m_open_panel_observer; // submits the panel when its field reports Enter
    uint32_t m_ui_scale_percent = 100;
    std::vector<state::profile::Profile> m_profiles;
    std::optional<state::profile::ProfileId> m_active_profile_id;
    bool m_pinned = false;
    bool m_main = false;
};

}
