#pragma once

// A cheap test of whether any reference may have moved: the metadata of
// HEAD, packed-refs, the stash log and every folder of loose references. A
// loose reference is written beside its lock and renamed into place, or
// removed, which changes its folder's times; packed-refs and HEAD are
// replaced whole. So equal stamps mean the same references, unless the
// times are too recent to tell (the stamp is then absent).

#include "git-backend/repo/libgit.h"

#include <array>
#include <optional>
#include <vector>

namespace git_backend::repo::log {

struct RefsStamp {
    std::vector<std::array<int64_t, 6>> parts;
    bool operator==(RefsStamp const&) const = default;
};

/// The stamp of the repository's references; none when one of them changed
/// within the last two seconds.
std::optional<RefsStamp> refs_stamp(git_repository* repo);

}
