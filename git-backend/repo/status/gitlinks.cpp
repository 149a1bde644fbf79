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

namespace {

std::optional<Kind> kind_of(char c)
{
    switch (c) {
    case 'A':
        return Kind::Added;
    case 'D':
        return Kind::Deleted;
    case 'M':
    case 'T':
        return Kind::Modified;
    case 'R':
        return Kind::Renamed;
    case 'U':
        return Kind::Conflicted;
    default:
        return std::nullopt;
    }
}

}

void add_porcelain_records(std::string_view output, Lane& staged, Lane& unstaged)
{
    bool skip_next = false;
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\0', start);
        if (end == std::string_view::npos)
            end = output.size();
        std::string_view record = output.substr(start, end - start);
        start = end + 1;
        if (record.empty())
            continue;
        if (skip_next) {
            skip_next = false;
            continue;
        }
        if (record[0] == '2') {
            skip_next = true;
            continue;
        }
        if (record[0] != '1')
            continue;
        // 1 XY sub mH mI mW hH hI path
        std::string_view fields[8];
        size_t pos = 0;
        bool complete = true;
        for (auto& field : fields) {
            size_t blank = record.find(' ', pos);
            if (blank == std::string_view::npos) {
                complete = false;
                break;
            }
            field = record.substr(pos, blank - pos);
            pos = blank + 1;
        }
        if (!complete || pos >= record.size() || fields[1].size() != 2)
            continue;
        if (fields[3] != "160000" && fields[4] != "160000" && fields[5] != "160000")
            continue;
        std::string path(record.substr(pos));
        if (auto kind = kind_of(fields[1][0]))
            staged.push_back(Entry { path, *kind, std::nullopt, false });
        if (auto kind = kind_of(fields[1][1]))
            unstaged.push_back(Entry { path, *kind, std::nullopt, false });
    }
}

}
