#include "git-backend/repo/status/gitlinks.h"

#include "git-backend/repo/status/staged_lane.h"

namespace git_backend::repo::status::gitlinks {

bool may_have_gitlinks(Cache& cache, git_repository* repo, std::filesystem::path const& workdir,
    stamp::RepoFileStamp const& index_stamp)
{
    stamp::RepoFileStamp gitmodules = stamp::metadata_stamp(workdir / ".gitmodules");
    {
        std::lock_guard lock(cache.mutex);
        if (cache.entry && cache.entry->gitmodules == gitmodules && cache.entry->index == index_stamp)
            return cache.entry->may_have;
    }
    bool may_have = false;
    if (gitmodules.exists) {
        may_have = true;
    } else {
        auto index = read_index(repo);
        if (!index)
            return false;
        size_t count = git_index_entrycount(index->get());
        for (size_t i = 0; i < count && !may_have; ++i)
            may_have = git_index_get_byindex(index->get(), i)->mode == GIT_FILEMODE_COMMIT;
    }
    std::lock_guard lock(cache.mutex);
    cache.entry = CacheEntry { gitmodules, index_stamp, may_have };
    return may_have;
}

}
