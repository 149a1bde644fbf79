#pragma once

// The desktop backend's services. A chooser is asked of the desktop portal
// first; when no portal answers (no session bus, no portal on it, or no reply
// in time) a chooser program runs instead. Links go to the portal's OpenURI,
// else to the opener programs. Each chooser waits on its own thread, since
// the user may take any time to answer.

#include "toolkit/services/desktop_services.h"
#include "toolkit/services/dialog_programs.h"
#include "toolkit/services/portal/desktop_portal.h"

#include <string>
#include <vector>

namespace toolkit {

struct SystemServicesSettings {
    portal::PortalSettings portal;
    std::vector<DialogProgram> dialog_programs = default_dialog_programs();
    /// Opener commands tried in turn; the link is appended as the last argument.
    std::vector<std::vector<std::string>> openers { { "xdg-open" }, { "gio", "open" } };
};

/// Asks the portal for existing paths, else the chooser programs. Blocking.
PathPromptAnswer choose_paths_blocking(SystemServicesSettings const& settings, PathPromptOptions const& options);
/// Asks the portal for a path to save to, else the chooser programs. Blocking.
NewPathAnswer choose_new_path_blocking(SystemServicesSettings const& settings, NewPathRequest const& request);
/// Opens a checked link through the portal, else the first opener program that exists. Blocking.
UiResult<void> open_url_blocking(SystemServicesSettings const& settings, OpenableUrl const& url);

/// The text of a link no portal and no opener program could take.
inline constexpr char const* no_opener_text
    = "Unable to open external resources: no supported desktop opener was found. Install `xdg-utils` or make `gio open` available.";

class SystemDesktopServices final : public DesktopServices {
public:
    SystemDesktopServices();
    explicit SystemDesktopServices(SystemServicesSettings settings);

    void prompt_for_paths(PathPromptOptions const& options, PromptReply<std::vector<std::filesystem::path>> reply) override;
    void prompt_for_new_path(NewPathRequest const& request, PromptReply<std::filesystem::path> reply) override;

protected:
    UiResult<void> open_checked_url(OpenableUrl const& url) override { return open_url_blocking(m_settings, url); }

private:
    SystemServicesSettings m_settings;
};

}
