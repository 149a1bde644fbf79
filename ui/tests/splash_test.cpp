// The git-missing card: the install advice read from os-release, and what a
// window draws when no git executable can be used.

#include "ui_fixture.h"

#include "foundation/process/git_runtime.h"
#include "ui/view/splash.h"

using namespace ui_tests;
using namespace ui::view::splash;

TEST(GitInstallGuide, TheCommandFollowsTheFirstKnownIdentifier)
{
    struct Case {
        char const* os_release;
        std::string_view command;
    };
    Case const cases[] = {
        { "NAME=\"Arch Linux\"\nID=arch\n", "sudo pacman -S git" },
        { "ID=linuxmint\r\nID_LIKE=\"ubuntu debian\"\r\n", "sudo apt install git" },
        { "ID_LIKE=\"rhel centos fedora\"\nID=\"rocky\"\n", "sudo dnf install git" },
        { "ID=\"\"opensuse-tumbleweed\"\"\nID_LIKE=\"suse opensuse\"\n", "sudo zypper install git" },
        { "ID=Alpine\nID=alpine\n", "sudo apk add git" },
        { " ID=arch\nid=arch\nID='arch'\n", "sudo apt install git" },
        { "", "sudo apt install git" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.os_release);
        auto guide = git_install_guide_for(c.os_release);
        EXPECT_EQ(guide.command, c.command);
        EXPECT_EQ(guide.intro, "Install Git with your distribution's package manager:");
    }
}

TEST(GitInstallGuide, AWindowWithoutGitShowsTheCardAndTheCommand)
{
    setenv("QUILLMERE_DISABLE_SESSION_PERSIST", "1", 1);
    namespace process = foundation::process;
    auto runtime = process::install_git_executable_path(process::git_executable_preference::Custom { "/nonexistent/quillmere/git" });
    ASSERT_FALSE(runtime.is_available());
    UiFixture ui;
    auto handle = ui.open(ui::app::normal_launch_config(std::nullopt));
    auto texts = ui.texts(handle.id);
    for (std::string wanted : std::vector<std::string> { "Git executable unavailable", "INSTALL GIT", "GIT EXECUTABLE", std::string(git_install_guide().command) })
        EXPECT_NE(std::find(texts.begin(), texts.end(), wanted), texts.end()) << wanted;
}
