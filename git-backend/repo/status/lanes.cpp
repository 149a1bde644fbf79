#include "git-backend/repo/status/lanes.h"

#include <algorithm>
#include <unordered_set>

namespace git_backend::repo::status::lanes {

int compare_paths(std::string_view a, std::string_view b)
{
    size_t i = 0;
    size_t j = 0;
    while (true) {
        size_t a_end = a.find('/', i);
        size_t b_end = b.find('/', j);
        std::string_view ca = a.substr(i, a_end == std::string_view::npos ? std::string_view::npos : a_end - i);
        std::string_view cb = b.substr(j, b_end == std::string_view::npos ? std::string_view::npos : b_end - j);
        int c = ca.compare(cb);
        if (c != 0)
            return c < 0 ? -1 : 1;
        bool a_done = a_end == std::string_view::npos;
        bool b_done = b_end == std::string_view::npos;
        if (a_done || b_done)
            return a_done == b_done ? 0 : (a_done ? -1 : 1);
        i = a_end + 1;
        j = b_end + 1;
    }
}

void sort_and_dedup(Lane& lane)
{
    if (lane.size() <= 1)
        return;
    std::sort(lane.begin(), lane.end(), [](Entry const& x, Entry const& y) {
        int c = compare_paths(x.path.native(), y.path.native());
        if (c != 0)
            return c < 0;
        return x.kind > y.kind;
    });
    auto last = std::unique(lane.begin(), lane.end(),
        [](Entry const& x, Entry const& y) { return compare_paths(x.path.native(), y.path.native()) == 0; });
    lane.erase(last, lane.end());
}

void drop_conflicted(Lane& lane, std::span<std::string const> paths)
{
    if (paths.empty())
        return;
    std::unordered_set<std::string_view> set(paths.begin(), paths.end());
    std::erase_if(lane, [&](Entry const& entry) { return set.contains(entry.path.native()); });
}

}
