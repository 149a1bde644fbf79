#include "git-backend/repo/stamp.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace git_backend::repo::stamp {

namespace {

std::atomic<uint64_t> g_uncacheable_serial { 0 };

std::optional<std::pair<int64_t, uint32_t>> modified_of(struct stat const& info)
{
    if (info.st_mtim.tv_nsec < 0 || info.st_mtim.tv_nsec >= 1'000'000'000)
        return std::nullopt;
    return std::pair<int64_t, uint32_t>(info.st_mtim.tv_sec, static_cast<uint32_t>(info.st_mtim.tv_nsec));
}

}

RepoFileStamp RepoFileStamp::make_uncacheable()
{
    RepoFileStamp stamp;
    stamp.uncacheable = g_uncacheable_serial.fetch_add(1, std::memory_order_relaxed);
    return stamp;
}

RepoFileStamp index_stamp(std::filesystem::path const& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? RepoFileStamp::missing() : RepoFileStamp::make_uncacheable();
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return RepoFileStamp::make_uncacheable();
    }
    RepoFileStamp stamp;
    stamp.exists = true;
    stamp.len = static_cast<uint64_t>(info.st_size);
    stamp.modified = modified_of(info);
    stamp.changed = static_cast<__int128>(info.st_ctim.tv_sec) * 1'000'000'000 + info.st_ctim.tv_nsec;
    stamp.inode = static_cast<uint64_t>(info.st_ino);
    if (stamp.len >= 20) {
        std::array<unsigned char, 20> bytes {};
        ssize_t got = ::pread(fd, bytes.data(), bytes.size(), static_cast<off_t>(stamp.len - 20));
        bool all_zero = true;
        for (unsigned char byte : bytes)
            all_zero = all_zero && byte == 0;
        if (got == 20 && !all_zero)
            stamp.trailer = bytes;
    }
    ::close(fd);
    return stamp;
}

RepoFileStamp metadata_stamp(std::filesystem::path const& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return RepoFileStamp::missing();
    RepoFileStamp stamp;
    stamp.exists = true;
    stamp.len = static_cast<uint64_t>(info.st_size);
    stamp.modified = modified_of(info);
    return stamp;
}

}
