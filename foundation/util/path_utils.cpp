#include "foundation/util/path_utils.h"

#include <system_error>

namespace foundation::path_utils {

std::filesystem::path git_dir_for_workdir(std::filesystem::path const& workdir)
{
    auto name = workdir.filename().string();
    if (name.empty() || name == "." || name == "..")
        return workdir;
    auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || name.substr(dot + 1) != "git")
        return workdir;
    auto joined = workdir / ".git";
    std::error_code error;
    if (std::filesystem::exists(joined, error) && !error)
        return joined;
    return workdir;
}

std::filesystem::path canonicalize_or_original(std::filesystem::path path)
{
    std::error_code error;
    auto canonical = std::filesystem::canonical(path, error);
    if (error)
        return strip_windows_verbatim_prefix(std::move(path));
    return strip_windows_verbatim_prefix(std::move(canonical));
}

std::filesystem::path strip_windows_verbatim_prefix(std::filesystem::path path)
{
    return path;
}

}
