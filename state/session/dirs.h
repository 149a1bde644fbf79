#pragma once

// Where the application keeps its files: the data directory (links,
// shortcuts, themes), the state directory (session, profiles, updates).
// Nothing here creates a directory; the environment is read on every call.

#include <filesystem>
#include <optional>

namespace state::dirs {

/// QUILLMERE_APP_DIR when set and not empty.
std::optional<std::filesystem::path> app_dir_override();
/// `xdg`/quillmere, else `home`/`fallback`/quillmere, else none (empty values count as unset).
std::optional<std::filesystem::path> xdg_dir(char const* xdg, char const* home, char const* fallback);
/// The application state directory.
std::optional<std::filesystem::path> app_state_dir();
/// Whether this executable is one of the program's test builds.
bool running_under_test_harness();

/// The application data directory.
std::optional<std::filesystem::path> app_data_dir();
/// The shortcut overrides file.
std::optional<std::filesystem::path> shortcuts_file();
/// The folder that receives downloaded updates.
std::optional<std::filesystem::path> updates_dir();
/// The session file, or absent when session persistence is off.
std::optional<std::filesystem::path> default_session_file_path();

}
