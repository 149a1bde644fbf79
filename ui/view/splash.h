#pragma once

// The pieces of the card a window shows when no usable git executable is
// found: the install advice for this machine's distribution (read once from
// /etc/os-release), the titled sections of the card, and the shadow of the
// full-window cards.

#include "toolkit/element/div.h"
#include "toolkit/element/style.h"
#include "widget-kit/theme/app_theme.h"

#include <optional>
#include <string_view>
#include <vector>

namespace ui::view::splash {

struct GitInstallGuide {
    std::string_view intro;
    std::string_view command;
    std::string_view download_page;
};

/// The install command of one distribution identifier ("debian", "arch", ...).
std::optional<std::string_view> linux_git_install_command(std::string_view id);
/// The guide for an os-release text (the "ID=" and "ID_LIKE=" lines in file order).
GitInstallGuide git_install_guide_for(std::string_view os_release);
/// This machine's guide, computed on first use.
GitInstallGuide const& git_install_guide();

/// A section of the card: its title in capitals over the content the caller appends.
toolkit::Div git_unavailable_section(std::string_view title, widget_kit::AppTheme const& theme);
/// The drop shadow of the full-window cards.
std::vector<toolkit::BoxShadow> interstitial_card_shadow();

}
