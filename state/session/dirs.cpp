#include "state/session/dirs.h"

#include <cstdlib>
#include <string_view>

namespace state::dirs {

namespace fs = std::filesystem;

namespace {

char const* set_value(char const* name)
{
    char const* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

}

std::optional<fs::path> app_dir_override()
{
    if (char const* value = set_value("QUILLMERE_APP_DIR"))
        return fs::path(value);
    return std::nullopt;
}

std::optional<fs::path> xdg_dir(char const* xdg, char const* home, char const* fallback)
{
    if (xdg && *xdg)
        return fs::path(xdg) / "quillmere";
    if (home && *home)
        return fs::path(home) / fallback / "quillmere";
    return std::nullopt;
}

std::optional<fs::path> app_state_dir()
{
    if (auto over = app_dir_override())
        return over;
    return xdg_dir(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"), ".local/state");
}

bool running_under_test_harness()
{
    // Test executables of this build are named "<folder>_tests".
    std::error_code ec;
    auto exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return false;
    return std::string_view(exe.filename().native()).ends_with("_tests");
}

std::optional<fs::path> app_data_dir()
{
    if (auto over = app_dir_override())
        return over;
    return xdg_dir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), ".local/share");
}

std::optional<fs::path> shortcuts_file()
{
    if (char const* value = set_value("QUILLMERE_SHORTCUTS_FILE"))
        return fs::path(value);
    if (running_under_test_harness())
        return std::nullopt;
    if (auto data = app_data_dir())
        return *data / "shortcuts.json";
    return std::nullopt;
}

std::optional<fs::path> default_session_file_path()
{
    if (char const* value = set_value("QUILLMERE_SESSION_FILE"))
        return fs::path(value);
    // Set at all, even to the empty value, switches persistence off.
    if (std::getenv("QUILLMERE_DISABLE_SESSION_PERSIST"))
        return std::nullopt;
    if (running_under_test_harness())
        return std::nullopt;
    if (auto dir = app_state_dir())
        return *dir / "session.json";
    return std::nullopt;
}

std::optional<fs::path> updates_dir()
{
    if (running_under_test_harness())
        return std::nullopt;
    if (auto dir = app_state_dir())
        return *dir / "updates";
    return std::nullopt;
}

}
