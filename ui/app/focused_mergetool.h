#pragma once

// git's merge tool with a window: the whole windowed application with one
// repository window in focused-mergetool mode, whose exit code git sees.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace foundation {
class GitBackend;
}

namespace ui::app {

struct FocusedMergetoolConfig {
    std::filesystem::path repository_root;
    std::filesystem::path merged;
    std::string label_local;
    std::string label_remote;
    std::string label_base;
};

/// "Quillmere - Mergetool (NAME)": the merged file's name, or the quoted path when it has no plain name.
std::string focused_mergetool_title(std::filesystem::path const& merged);

/// Runs the window until the application quits: 0 when the merge was
/// written, 1 when the window closed without it, 2 when no window could run.
int32_t run_focused_mergetool(std::shared_ptr<foundation::GitBackend> backend, FocusedMergetoolConfig config);

}
