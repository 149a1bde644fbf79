#pragma once

#include "git-backend/repo/status/lane_types.h"

#include <span>
#include <string_view>

namespace git_backend::repo::status::lanes {

/// Orders paths component by component, each component by its bytes ("a/b" < "a.b").
int compare_paths(std::string_view a, std::string_view b);

/// Sorts by path, later kinds first, and keeps one entry per path.
void sort_and_dedup(Lane& lane);

/// Removes every entry whose path is among `paths`, keeping the order of the rest.
void drop_conflicted(Lane& lane, std::span<std::string const> paths);

}
