#pragma once

// The settings one repository window is opened with: what its root view is
// built from, and how the window itself is titled and placed.

#include "toolkit/geometry/geometry.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace ui {

/// Where the focused mergetool window writes its exit code (0, 1 or 2).
using ExitCodeCell = std::shared_ptr<std::atomic<int>>;

/// The conflicted file a focused mergetool window resolves.
struct FocusedMergetoolViewConfig {
    std::filesystem::path merged;
    std::string label_local;
    std::string label_remote;
    std::string label_base;
};

/// What a repository window's root view is built from.
struct QuillmereViewConfig {
    std::optional<uint64_t> starting_profile;
    std::optional<std::filesystem::path> start_path;
    std::optional<FocusedMergetoolViewConfig> focused_mergetool_settings;
    ExitCodeCell exit_code;
    /// Opened for one repository: the saved session is not restored into it.
    bool initial_repository = false;
    /// Pinned from the start: its store is marked secondary at once.
    bool secondary_window = false;
    bool focused_mergetool = false;
};

/// Everything `open_quillmere_window` needs for one window.
struct WindowLaunchConfig {
    QuillmereViewConfig view;
    std::string title = "Quillmere";
    std::string app_id = "quillmere";
    std::optional<toolkit::Point> position;
    /// Start behind the tray (read by the launch, not by the opener).
    bool background = false;
};

namespace app {

/// An ordinary window, optionally opening `start_path` first.
WindowLaunchConfig normal_launch_config(std::optional<std::filesystem::path> start_path);
/// A window opened for one repository; it does not restore the saved session.
WindowLaunchConfig normal_launch_config_with_initial_repository(std::filesystem::path path);

}

}
