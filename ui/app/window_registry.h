#pragma once

// Which repository windows exist, what each shows and how to reach its root
// view. Each root view writes its own entry (at construction and after every
// snapshot); entries of closed windows are dropped lazily by the next read.
// On the registry stand the window words of the shell: a normal window is
// not a focused mergetool window; a pinned window takes no routed
// repositories; the main window is the unpinned normal window preferred by
// the lookups, and one is promoted when none is left.

#include "toolkit/app/app.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

namespace ui {
class QuillmereView;
}

namespace ui::app {

/// One repository window as its root view last described it.
struct QuillmereWindowEntry {
    std::vector<std::filesystem::path> repo_paths;
    toolkit::WindowHandle<QuillmereView> window;
    toolkit::WeakEntity<QuillmereView> view;
    bool focused_mergetool = false;
};

/// The application-wide map from window id to entry (iteration order undefined).
struct QuillmereWindowRegistry {
    std::unordered_map<toolkit::WindowId, QuillmereWindowEntry> windows;
};

/// Writes the window's entry, replacing any earlier one whole.
void sync_quillmere_window_state(toolkit::App& app, toolkit::WindowHandle<QuillmereView> window,
    toolkit::WeakEntity<QuillmereView> view, bool focused_mergetool, std::vector<std::filesystem::path> repo_paths);

/// Drops entries of windows that are gone and copies the rest.
std::vector<QuillmereWindowEntry> quillmere_window_entries(toolkit::App& app);

/// Released view: pinned; main flag: not; pinned flag: pinned; else the store's secondary mark.
bool window_is_pinned(toolkit::App& app, QuillmereWindowEntry const& entry);

/// The entry of the platform's active window, of any kind.
std::optional<QuillmereWindowEntry> active_quillmere_window_entry(toolkit::App& app);
std::optional<QuillmereWindowEntry> normal_quillmere_window_by_id(toolkit::App& app, toolkit::WindowId id);
/// The active normal window, else the first normal one (pinned ones included).
std::optional<QuillmereWindowEntry> find_normal_quillmere_window(toolkit::App& app);
/// The active unpinned normal window, else the first unpinned normal one.
std::optional<QuillmereWindowEntry> find_main_quillmere_window(toolkit::App& app);
/// The main window, promoting a normal window to main when there is none.
std::optional<QuillmereWindowEntry> main_quillmere_window_or_promoted(toolkit::App& app);
/// For the close paths to defer once a window is gone: keeps a main window.
void promote_a_main_window_once_closed(toolkit::App& app);

}
