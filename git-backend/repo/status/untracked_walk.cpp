#include "git-backend/repo/status/untracked_walk.h"

#include <string_view>
#include <unordered_map>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

namespace git_backend::repo::status::untracked {

namespace {

struct Walk {
    git_repository* repo;
    std::string root; // the work tree, ending in '/'
    std::vector<std::string_view> tracked; // index paths, sorted
    std::vector<bool> submodule; // per index path
    Lane& lane;
    bool saw_attributes = false;

    // What the index holds under one name of a folder: a file (or
    // submodule), or the range of paths inside a sub-folder.
    struct Known {
        bool file = false;
        bool submodule = false;
        size_t begin = 0;
        size_t end = 0;
    };

    foundation::Result<bool> ignored(std::string const& path)
    {
        int ignored = 0;
        if (git_ignore_path_is_ignored(&ignored, repo, path.c_str()) != 0)
            return std::unexpected(libgit::error("status untracked: "));
        return ignored != 0;
    }

    bool exists(std::string const& relative)
    {
        struct stat st { };
        return ::lstat((root + relative).c_str(), &st) == 0;
    }

    // `folder` is empty for the root, else ends in '/'; the index paths
    // inside it are tracked[begin, end).
    foundation::Result<void> walk(std::string const& folder, size_t begin, size_t end)
    {
        std::unordered_map<std::string_view, Known> known;
        for (size_t i = begin; i < end; ++i) {
            std::string_view rest = tracked[i].substr(folder.size());
            size_t slash = rest.find('/');
            if (slash == std::string_view::npos) {
                Known& entry = known[rest];
                entry.file = true;
                entry.submodule = entry.submodule || submodule[i];
                continue;
            }
            auto [it, inserted] = known.try_emplace(rest.substr(0, slash));
            if (inserted || it->second.begin == it->second.end)
                it->second.begin = i;
            it->second.end = i + 1;
        }

        DIR* dir = ::opendir((root + folder).c_str());
        if (!dir)
            return {};
        std::vector<std::pair<std::string, unsigned char>> names;
        while (dirent* item = ::readdir(dir)) {
            std::string_view name = item->d_name;
            if (name == "." || name == ".." || (folder.empty() && name == ".git"))
                continue;
            names.emplace_back(name, item->d_type);
        }
        ::closedir(dir);

        for (auto& [name, type] : names) {
            std::string path = folder + name;
            if (type == DT_UNKNOWN) {
                struct stat st { };
                if (::lstat((root + path).c_str(), &st) != 0)
                    continue;
                type = S_ISDIR(st.st_mode) ? DT_DIR : DT_REG;
            }
            bool is_folder = type == DT_DIR;
            auto it = known.find(name);
            // A tracked file now a folder is deleted, and its contents untracked.
            if (it != known.end() && it->second.file && (!is_folder || it->second.submodule))
                continue;
            if (it != known.end() && is_folder && it->second.begin != it->second.end) {
                TRY(walk(path + "/", it->second.begin, it->second.end));
                continue;
            }
            if (is_folder) {
                if (TRY(ignored(path + "/")))
                    continue;
                // A repository of its own is listed as its folder, not entered.
                if (exists(path + "/.git"))
                    lane.push_back(Entry { path, Kind::Untracked, std::nullopt, false });
                else
                    TRY(walk(path + "/", 0, 0));
                continue;
            }
            if (TRY(ignored(path)))
                continue;
            saw_attributes = saw_attributes || name == ".gitattributes";
            lane.push_back(Entry { std::move(path), Kind::Untracked, std::nullopt, false });
        }
        return {};
    }
};

}

foundation::Result<bool> collect(git_repository* repo, git_index* index, std::filesystem::path const& workdir, Lane& lane)
{
    Walk walk { repo, workdir.native(), {}, {}, lane };
    if (walk.root.empty() || walk.root.back() != '/')
        walk.root.push_back('/');
    size_t count = git_index_entrycount(index);
    walk.tracked.reserve(count);
    walk.submodule.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        git_index_entry const* entry = git_index_get_byindex(index, i);
        walk.tracked.emplace_back(entry->path);
        walk.submodule.push_back((entry->mode & 0170000) == 0160000);
    }
    TRY(walk.walk(std::string(), 0, walk.tracked.size()));
    return walk.saw_attributes;
}

}
