#include "widget-kit/desktop/author.h"
#include "widget-kit/desktop/clipboard.h"
#include "widget-kit/desktop/linux_gui_env.h"
#include "widget-kit/desktop/ui_scale.h"
#include "widget-kit/desktop/url_policy.h"

#include "foundation/util/file_io.h"
#include "test-support/temp_dir.h"
#include "toolkit/testing/headless_platform.h"
#include "toolkit/app/app.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

using namespace widget_kit;

namespace {

/// Sets (or unsets) an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(char const* name, char const* value)
        : m_name(name)
    {
        if (char const* old = std::getenv(name))
            m_old = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { m_old ? setenv(m_name, m_old->c_str(), 1) : unsetenv(m_name); }

private:
    char const* m_name;
    std::optional<std::string> m_old;
};

}

TEST(LinuxGuiEnvironment, ReadsTheSessionVariables)
{
    ScopedEnv wsl("WSL_DISTRO_NAME", ""), interop("WSL_INTEROP", nullptr), display("DISPLAY", ""), wayland("WAYLAND_DISPLAY", "wayland-0"),
        runtime("XDG_RUNTIME_DIR", nullptr);
    auto env = LinuxGuiEnvironment::detect();
    EXPECT_FALSE(env.has_display);
    EXPECT_TRUE(env.has_wayland_display);
    EXPECT_FALSE(env.has_xdg_runtime_dir);
    EXPECT_FALSE(env.is_usable());
}

TEST(LinuxGuiEnvironment, LaunchFailureMessages)
{
    struct Case {
        LinuxGuiEnvironment env;
        char const* starts;
    } cases[] = {
        { { true, false, true, false }, "WAYLAND_DISPLAY is set in this WSL environment" },
        { { false, false, true, false }, "WAYLAND_DISPLAY is set, but XDG_RUNTIME_DIR is missing." },
        { { true, true, true, false }, "No GUI session detected in this WSL environment." },
        { { false, true, true, false }, "No GUI session detected. Quillmere requires an X11" },
        { { true, false, false, false }, "No GUI session detected in this WSL environment." },
        { { false, false, false, true }, "No GUI session detected. Quillmere requires an X11" },
    };
    for (auto const& c : cases)
        EXPECT_TRUE(LinuxGuiEnvironment::launch_failure_message(c.env).starts_with(c.starts)) << c.starts;
}

TEST(UrlPolicy, ScreensLinks)
{
    struct Case {
        char const* url;
        bool allowed;
    } cases[] = {
        { "mailto:", false }, { "mailto:a@b.c", true }, { "MailTo:a@b.c", true }, { "ftp://a", true }, { "ftp://", false },
        { "ftp:/a", false }, { "news:comp", false }, { "file:///tmp", false }, { "Data:text", false }, { "JavaScript://x", false },
        { "1abc://a", false }, { "a_b://a", false }, { "no colon", false }, { "c://a", true }, { "x:y://z", false },
        { ":///", false }, { "https://example.com/x", true }, { "git+ssh://host/repo", true },
    };
    for (auto const& c : cases)
        EXPECT_EQ(url_policy::is_supported_link_url(c.url), c.allowed) << c.url;
}

TEST(Author, InitialsTable)
{
    struct Case {
        char const* name;
        char const* initials;
    } cases[] = {
        { "alpha lima", "AL" }, { "  golf   bravo  hotel ", "GH" }, { "o'nine", "ON" }, { "J.", "J" }, { "123 456", "14" },
        { "- --", "?" }, { "", "?" }, { "ßeta", "SSE" }, { "élan vital", "ÉV" }, { "李 小龙", "李小" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(author::author_initials(c.name), c.initials) << c.name;
}

TEST(Author, ColourIsStableAndOnlyTheLightnessFollowsTheTheme)
{
    auto dark = author::author_color(true, "Ada Lovelace");
    EXPECT_EQ(dark, author::author_color(true, "Ada Lovelace"));
    auto light = author::author_color(false, "Ada Lovelace");
    EXPECT_NE(dark, light);
    EXPECT_EQ(dark.a, 1.0f);
    // Same hue: the ordering of the channels is kept.
    EXPECT_EQ(dark.r > dark.g, light.r > light.g);
    EXPECT_EQ(dark.g > dark.b, light.g > light.b);
    EXPECT_NE(author::author_color(true, "ada lovelace"), dark);
    // A long name exercises the 16-byte rounds.
    auto long_name = author::author_color(true, "A name that is well over sixteen bytes long");
    EXPECT_GE(long_name.r, 0.0f);
    EXPECT_LE(long_name.r, 1.0f);
}

TEST(UiScale, DefaultsClampsAndMarksItChosen)
{
    toolkit::HeadlessPlatform platform;
    toolkit::App app(platform);
    EXPECT_EQ(ui_scale::current(app).percent, 100u);
    EXPECT_FALSE(ui_scale::current(app).initialized);
    EXPECT_EQ(ui_scale::factor(ui_scale::current(app)), 1.0f);
    ui_scale::set(app, 125);
    EXPECT_TRUE(ui_scale::current(app).initialized);
    EXPECT_EQ(ui_scale::factor(ui_scale::current(app)), 1.25f);
    EXPECT_EQ(ui_scale::factor({ 50, true }), 0.8f);
    EXPECT_EQ(ui_scale::factor({ 300, true }), 2.0f);
}

TEST(Clipboard, EveryCopyRewritesTheDiagnosticFileFirst)
{
    test_support::TempDir dir;
    ScopedEnv state("XDG_STATE_HOME", dir.path().c_str()), display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", "  w-1 ");
    toolkit::HeadlessPlatform platform;
    toolkit::App app(platform);
    clipboard::write_text(app, "first", CopySource::StagedDiff);
    clipboard::write_text(app, "é", CopySource::TextInputShortcut);
    EXPECT_EQ(clipboard::read_text(app), "é");
    auto log = dir / "quillmere" / "crashes" / ("last-operation-" + std::to_string(getpid()) + ".log");
    EXPECT_EQ(foundation::file_io::read_whole_file(log).value(),
        "copy_source=text-input-shortcut\ncopy_text_bytes=2\ndisplay=<unset>\nwayland_display=  w-1 \nclipboard_backend=sdl\n");
    clipboard::write_text(app, "", CopySource::OperationFailed);
    EXPECT_EQ(clipboard::read_text(app), "");
}

TEST(Clipboard, DiagnosticsFallBackToHomeAndReportAFailure)
{
    test_support::TempDir dir;
    {
        ScopedEnv state("XDG_STATE_HOME", ""), home("HOME", dir.path().c_str());
        clipboard::write_copy_diagnostic(CopySource::ContextMenu, 3, false);
        EXPECT_TRUE(std::filesystem::exists(dir / ".local/state/quillmere/crashes"));
    }
    ScopedEnv state("XDG_STATE_HOME", nullptr), home("HOME", nullptr);
    testing::internal::CaptureStderr();
    clipboard::write_copy_diagnostic(CopySource::ContextMenu, 3, false);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
        "Failed to write Quillmere copy crash diagnostics: XDG_STATE_HOME and HOME are unset\n");
    EXPECT_EQ(clipboard::env_value("QUILLMERE_SURELY_UNSET"), "<unset>");
}

TEST(Clipboard, UnderWslgCopiesGoThroughTheX11BridgeAndReportItsFailure)
{
    test_support::TempDir dir;
    ScopedEnv state("XDG_STATE_HOME", dir.path().c_str()), wsl("WSL_DISTRO_NAME", "Debian"),
        display("DISPLAY", ":4242"), wayland("WAYLAND_DISPLAY", "wayland-0");
    toolkit::HeadlessPlatform platform;
    toolkit::App app(platform);
    testing::internal::CaptureStderr();
    clipboard::write_text(app, "abc", CopySource::ContextMenu); // no X server on :4242
    auto err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(err.starts_with("Failed to copy text through the X11 clipboard bridge: ")) << err;
    EXPECT_FALSE(clipboard::read_text(app).has_value()); // no fallback to the framework clipboard
    auto log = dir / "quillmere" / "crashes" / ("last-operation-" + std::to_string(getpid()) + ".log");
    EXPECT_NE(foundation::file_io::read_whole_file(log).value().find("clipboard_backend=x11\n"), std::string::npos);
}
