#include "git-backend/repo/log/refs_stamp.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>

#include <dirent.h>
#include <sys/stat.h>

namespace git_backend::repo::log {

namespace {

constexpr int64_t racy_window_ns = 2'000'000'000;

int64_t nanoseconds(struct timespec const& time)
{
    return int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

struct Stamper {
    RefsStamp stamp;
    int64_t now = 0;
    bool racy = false;

    void add(std::string const& path, bool folders_below)
    {
        struct stat st { };
        if (::lstat(path.c_str(), &st) != 0) {
            stamp.parts.push_back({ -1, 0, 0, 0, 0, 0 });
            return;
        }
        int64_t changed = nanoseconds(st.st_ctim);
        int64_t modified = nanoseconds(st.st_mtim);
        racy = racy || now - changed < racy_window_ns || now - modified < racy_window_ns;
        stamp.parts.push_back({ changed, modified, int64_t(st.st_ino), int64_t(st.st_size), int64_t(st.st_dev), 1 });
        if (!folders_below || !S_ISDIR(st.st_mode))
            return;
        DIR* dir = ::opendir(path.c_str());
        if (!dir)
            return;
        std::vector<std::string> folders;
        while (dirent* item = ::readdir(dir)) {
            std::string_view name = item->d_name;
            if (name == "." || name == "..")
                continue;
            if (item->d_type == DT_DIR || item->d_type == DT_UNKNOWN)
                folders.push_back(path + "/" + item->d_name);
        }
        ::closedir(dir);
        std::sort(folders.begin(), folders.end());
        for (auto const& folder : folders) {
            struct stat inner { };
            if (::lstat(folder.c_str(), &inner) == 0 && S_ISDIR(inner.st_mode))
                add(folder, true);
        }
    }
};

}

std::optional<RefsStamp> refs_stamp(git_repository* repo)
{
    struct timespec now { };
    clock_gettime(CLOCK_REALTIME, &now);
    Stamper stamper;
    stamper.now = nanoseconds(now);
    std::string git_dir = git_repository_path(repo);
    std::string common_dir = git_repository_commondir(repo);
    for (std::string* dir : { &git_dir, &common_dir }) {
        if (!dir->empty() && dir->back() == '/')
            dir->pop_back();
    }
    stamper.add(git_dir + "/HEAD", false);
    stamper.add(common_dir + "/packed-refs", false);
    stamper.add(common_dir + "/logs/refs/stash", false);
    stamper.add(common_dir + "/refs", true);
    if (stamper.racy)
        return std::nullopt;
    return std::move(stamper.stamp);
}

}
