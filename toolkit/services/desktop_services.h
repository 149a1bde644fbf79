#pragma once

// The desktop services a view asks for through the platform: choosers for
// paths to open or save, and opening links. The desktop backend answers them
// through the desktop portal with local programs as the fallback; the
// headless backend answers them from a script.

#include "toolkit/app/entity.h"
#include "toolkit/services/openable_url.h"
#include "toolkit/services/path_prompt.h"

#include <string_view>

namespace toolkit {

class DesktopServices {
public:
    virtual ~DesktopServices() = default;

    /// Shows a chooser for existing paths; returns at once and answers `reply` later, from any thread.
    virtual void prompt_for_paths(PathPromptOptions const& options, PromptReply<std::vector<std::filesystem::path>> reply) = 0;
    /// Shows a chooser for a path to save to; returns at once and answers `reply` later, from any thread.
    virtual void prompt_for_new_path(NewPathRequest const& request, PromptReply<std::filesystem::path> reply) = 0;

    /// Opens a link with the desktop's handler once `check_openable_url` accepts it. Blocking: call it off the UI thread.
    UiResult<void> open_url(std::string_view url)
    {
        auto checked = check_openable_url(url);
        if (!checked)
            return std::unexpected(checked.error());
        return open_checked_url(*checked);
    }

protected:
    /// Opens a link that passed the check.
    virtual UiResult<void> open_checked_url(OpenableUrl const& url) = 0;
};

}
