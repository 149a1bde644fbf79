#pragma once

// The root view of a repository window. It owns the window's store handle,
// its `AppUiModel` and the poller that feeds it, writes the window's registry
// entry after every snapshot, and draws the window: a title bar of its own
// and a card for what the store reports (no repository, opening, ready, a
// repository that failed to open, git missing). The panes of a repository
// (history, status, diffs) are not part of this build; the ready card says so.

#include "state/store/app_store.h"
#include "toolkit/app/app.h"
#include "toolkit/app/entity.h"
#include "toolkit/app/subscription.h"
#include "toolkit/element/element.h"
#include "ui/app/launch_config.h"
#include "ui/view/app_ui_model.h"
#include "ui/view/poller.h"
#include "widget-kit/theme/app_theme.h"

#include <filesystem>
#include <memory>

namespace toolkit {
class Window;
}

namespace ui {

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

    /// Opens the repositories `path` names (itself, or those directly inside it).
    void open_repo_path(std::filesystem::path const& path);
    /// Whether a repository asked for has not reached the store's state yet.
    bool pending_open() const { return !m_pending_open.empty(); }

    /// Sends a message to the window's store.
    void dispatch(state::Msg message) const;

    state::store::AppStore const& store() const { return m_store; }
    state::AppStateHandle const& state() const { return m_state; }
    toolkit::Entity<AppUiModel> const& model() const { return m_model; }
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
    toolkit::AnyElement content() const;
    toolkit::AnyElement git_unavailable_card() const;

    state::store::AppStore m_store;
    QuillmereViewConfig m_config;
    toolkit::WindowId m_window = 0;
    state::AppStateHandle m_state;
    toolkit::Entity<AppUiModel> m_model;
    view::Poller m_poller;
    toolkit::Subscription m_model_observer;
    widget_kit::AppTheme m_theme = widget_kit::AppTheme::default_dark();
    /// Folders asked of the store that it has not reported yet.
    std::vector<std::filesystem::path> m_pending_open;
    bool m_pinned = false;
    bool m_main = false;
};

}
