// The focused mergetool window's title and its launch without a desktop.

#include "ui/app/focused_mergetool.h"

#include "git-backend/backend_git.h"

#include <gtest/gtest.h>

using namespace ui::app;

TEST(FocusedMergetool, TitleNamesTheMergedFile)
{
    struct Case {
        std::string merged;
        std::string title;
    };
    Case const cases[] = {
        { "src/app.rs", "Quillmere - Mergetool (app.rs)" },
        { "/w/r/notes.txt", "Quillmere - Mergetool (notes.txt)" },
        { "src/..", "Quillmere - Mergetool (\"src/..\")" },
        { "bad\xff" "name", "Quillmere - Mergetool (\"bad\xff" "name\")" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.merged);
        EXPECT_EQ(focused_mergetool_title(c.merged), c.title);
    }
}

TEST(FocusedMergetool, WithoutADesktopSessionItEndsWithTwo)
{
    setenv("DISPLAY", "", 1);
    setenv("WAYLAND_DISPLAY", "wayland-1", 1);
    unsetenv("XDG_RUNTIME_DIR");
    unsetenv("WSL_DISTRO_NAME");
    unsetenv("WSL_INTEROP");
    testing::internal::CaptureStderr();
    int code = run_focused_mergetool(std::make_shared<git_backend::BackendGit>(), { "/r", "/r/a.txt", "ours", "theirs", "base" });
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 2);
    EXPECT_EQ(err, "Failed to launch focused mergetool window: focused mergetool ui launch failed: WAYLAND_DISPLAY is "
                   "set, but XDG_RUNTIME_DIR is missing. Launch Quillmere from an active desktop session.\n");
}
