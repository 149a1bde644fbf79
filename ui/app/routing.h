#pragma once

// Which window shows a repository asked for from outside any window (the
// link socket, a second start, later the pickers): the normal window that
// already lists it is raised; otherwise it opens in the main window; with
// no window at all a new one opens for it.

#include "toolkit/app/app.h"
#include "ui/app/window_registry.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace foundation {
class GitBackend;
}

namespace ui::app {

/// Equal when their components are (a trailing separator or "." changes nothing).
bool same_repo_path(std::filesystem::path const& a, std::filesystem::path const& b);

/// The normal window that lists `path`, the active one first.
std::optional<QuillmereWindowEntry> find_normal_quillmere_window_for_repo(toolkit::App& app, std::filesystem::path const& path);

/// Makes the repository active in that window and brings the window forward.
void focus_existing_repository_window(toolkit::App& app, QuillmereWindowEntry entry, std::filesystem::path const& path);

/// Routes `path` (or every repository directly inside it) to its window.
void open_repository_in_existing_or_new_window(toolkit::App& app, std::shared_ptr<foundation::GitBackend> backend,
    std::filesystem::path path);

}
