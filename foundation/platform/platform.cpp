#include "foundation/platform/platform.h"

#include "foundation/util/file_io.h"
#include "foundation/util/text_utils.h"

#include <algorithm>

namespace foundation::platform {

std::optional<std::string> read_linux_osrelease()
{
    auto text = file_io::read_whole_file("/proc/sys/kernel/osrelease");
    if (!text || !text_utils::is_utf8(*text))
        return std::nullopt;
    return std::move(*text);
}

bool detect_is_wsl(bool wsl_distro_name_set, bool wsl_interop_set, std::optional<std::string> const& osrelease)
{
    if (wsl_distro_name_set || wsl_interop_set)
        return true;
    if (!osrelease)
        return false;
    auto lower = text_utils::ascii_lowercase(*osrelease);
    return lower.find("microsoft") != std::string::npos || lower.find("wsl") != std::string::npos;
}

}
