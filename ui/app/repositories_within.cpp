#include "ui/app/repositories_within.h"

#include <algorithm>

namespace ui::app {

namespace fs = std::filesystem;

namespace {

// ".git" may be a folder or a file (a linked worktree, a submodule); links are followed.
bool holds_git(fs::path const& folder)
{
    std::error_code ec;
    auto status = fs::status(folder / ".git", ec);
    return !ec && fs::exists(status);
}

}

std::vector<fs::path> repositories_within(fs::path const& folder)
{
    if (holds_git(folder))
        return { folder };
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec)
        return { folder };
    std::vector<fs::path> found;
    for (fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec)
            break;
        fs::path child = folder / it->path().filename();
        std::error_code status_error;
        if (fs::is_directory(fs::status(child, status_error)) && !status_error && holds_git(child))
            found.push_back(std::move(child));
    }
    if (found.empty())
        return { folder };
    std::stable_sort(found.begin(), found.end());
    return found;
}

}
