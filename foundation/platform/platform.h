#pragma once

#include <optional>
#include <string>

namespace foundation::platform {

/// The whole of "/proc/sys/kernel/osrelease", untrimmed; none when unreadable or not UTF-8.
std::optional<std::string> read_linux_osrelease();

/// Whether the process runs under the Windows Subsystem for Linux: either WSL
/// variable set, or a kernel release naming Microsoft or WSL.
bool detect_is_wsl(bool wsl_distro_name_set, bool wsl_interop_set, std::optional<std::string> const& osrelease);

}
