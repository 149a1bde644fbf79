#include "git-backend/repo/status/untracked_walk.h"

#include "foundation/process/child_process.h"
#include "git-backend/util/run_wrappers.h"

#include <string_view>
#include <unordered_map>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

namespace git_backend::repo::status::untracked {

namespace {

// From this many untracked files on, one git process answers the ignore rules.
constexpr size_t check_ignore_threshold = 64;

struct Walk {
    git_repository* repo;
    std::string root; // the work tree, ending in '/'
    std::vector<std::string_view> tracked; // index paths, sorted
    std::vector<bool> submodule; // per index path
    std::vector<std::string> nested; // folders holding a repository of their own
    std::vector<std::string> files; // untracked files in folders no rule excludes, not asked about yet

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

    // Which of the files the ignore rules name: many are asked of one git
    // process, which keeps its rules loaded, a few of libgit2, which reads
    // the rules of every folder on the way for each path it is asked about.
    foundation::Result<std::vector<bool>> ignored_files(std::filesystem::path const& workdir)
    {
        std::vector<bool> answers(files.size(), false);
        if (files.size() >= check_ignore_threshold) {
            std::string input;
            for (auto const& path : files)
                input.append(path).push_back('\0');
            auto command = util::git_workdir_cmd_for(workdir);
            // The files are untracked: the index need not be looked at, which makes git check each path in constant time.
            command.arg_list({ "check-ignore", "--no-index", "--stdin", "-z" });
            auto options = util::default_run_options();
            options.stdin_bytes = std::move(input);
            options.stream_stdout = false;
            auto output = util::run(std::move(command), "git check-ignore --no-index --stdin", options, util::collect());
            // Exit 1: nothing is ignored.
            if (output && (output->status == 0 || foundation::process::exit_code_of(output->status) == 1)) {
                std::unordered_map<std::string_view, size_t> position;
                for (size_t i = 0; i < files.size(); ++i)
                    position.emplace(files[i], i);
                std::string_view text = output->stdout_bytes;
                while (!text.empty()) {
                    size_t end = text.find('\0');
                    std::string_view path = text.substr(0, end);
                    if (auto it = position.find(path); it != position.end())
                        answers[it->second] = true;
                    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
                }
                return answers;
            }
        }
        for (size_t i = 0; i < files.size(); ++i)
            answers[i] = TRY(ignored(files[i]));
        return answers;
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
                    nested.push_back(path);
                else
                    TRY(walk(path + "/", 0, 0));
                continue;
            }
            files.push_back(std::move(path));
        }
        return {};
    }
};

}

foundation::Result<bool> collect(git_repository* repo, git_index* index, std::filesystem::path const& workdir, Lane& lane)
{
    Walk walk { repo, workdir.native(), {}, {}, {}, {} };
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

    for (auto& path : walk.nested)
        lane.push_back(Entry { std::move(path), Kind::Untracked, std::nullopt, false });
    std::vector<bool> ignored = TRY(walk.ignored_files(workdir));
    bool saw_attributes = false;
    for (size_t i = 0; i < walk.files.size(); ++i) {
        if (ignored[i])
            continue;
        std::string_view path = walk.files[i];
        saw_attributes = saw_attributes || path == ".gitattributes" || path.ends_with("/.gitattributes");
        lane.push_back(Entry { std::move(walk.files[i]), Kind::Untracked, std::nullopt, false });
    }
    return saw_attributes;
}

}
