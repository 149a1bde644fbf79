#include "ui/view/splash.h"

#include "foundation/util/file_io.h"
#include "toolkit/element/text_element.h"
#include "ui/text_lines.h"

#include <unicode/unistr.h>

#include <array>
#include <utility>

namespace ui::view::splash {

namespace {

constexpr std::string_view fallback_command = "sudo apt install git";

std::string upper_case(std::string_view text)
{
    std::string out;
    icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size()))).toUpper().toUTF8String(out);
    return out;
}

}

std::optional<std::string_view> linux_git_install_command(std::string_view id)
{
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 9> commands { {
        { "debian", "sudo apt install git" },
        { "ubuntu", "sudo apt install git" },
        { "fedora", "sudo dnf install git" },
        { "centos", "sudo dnf install git" },
        { "rhel", "sudo dnf install git" },
        { "alpine", "sudo apk add git" },
        { "arch", "sudo pacman -S git" },
        { "suse", "sudo zypper install git" },
        { "opensuse", "sudo zypper install git" },
    } };
    for (auto const& [name, command] : commands)
        if (name == id)
            return command;
    return std::nullopt;
}

GitInstallGuide git_install_guide_for(std::string_view os_release)
{
    GitInstallGuide guide { "Install Git with your distribution's package manager:", fallback_command,
        "https://git-scm.com/downloads/linux" };
    bool decided = false;
    for_each_line(os_release, [&](std::string_view line) {
        if (decided || line.size() < 3)
            return;
        std::string_view value;
        if (line.starts_with("ID="))
            value = line.substr(3);
        else if (line.starts_with("ID_LIKE="))
            value = line.substr(8);
        else
            return;
        while (value.starts_with('"'))
            value.remove_prefix(1);
        while (value.ends_with('"'))
            value.remove_suffix(1);
        while (!decided) {
            size_t start = value.find_first_not_of(" \t\n\v\f\r");
            if (start == std::string_view::npos)
                break;
            value.remove_prefix(start);
            std::string_view id = value.substr(0, value.find_first_of(" \t\n\v\f\r"));
            value.remove_prefix(id.size());
            if (auto command = linux_git_install_command(id)) {
                guide.command = *command;
                decided = true;
            }
        }
    });
    return guide;
}

GitInstallGuide const& git_install_guide()
{
    static GitInstallGuide const GIT_INSTALL_GUIDE
        = git_install_guide_for(foundation::file_io::read_whole_file("/etc/os-release").value_or(std::string()));
    return GIT_INSTALL_GUIDE;
}

toolkit::Div git_unavailable_section(std::string_view title, widget_kit::AppTheme const& theme)
{
    using namespace toolkit;
    return div().flex_col().gap(rems(0.5f)).child(div().text_size(rems(0.75f)).font_weight(600)
            .text_color(theme.foreground.placeholder).child(text(upper_case(title))));
}

std::vector<toolkit::BoxShadow> interstitial_card_shadow()
{
    return { toolkit::BoxShadow { toolkit::Rgba::hsla(0, 0, 0, 82.f / 255.f), { 0, 22 }, 52, 0 } };
}

}
