#include "foundation/platform/platform.h"

#include "foundation/util/text_utils.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace foundation::platform {

std::optional<std::string> read_linux_osrelease()
{
    std::ifstream file("/proc/sys/kernel/osrelease", std::ios::binary);
    if (!file)
        return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad() || !text_utils::is_utf8(text))
        return std::nullopt;
    return text;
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
