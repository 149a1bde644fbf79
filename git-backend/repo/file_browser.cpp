#include "git-backend/repo/file_browser.h"

#include "foundation/process/output_text.h"
#include "git-backend/repo/status/staged_lane.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unordered_set>

namespace git_backend::repo::file_browser {

using foundation::process::output_text::bytes_to_text_lossy;

void Folder::add(std::string_view path, bool directory)
{
    Folder* current = this;
    while (true) {
        size_t slash = path.find('/');
        if (slash == std::string_view::npos)
            break;
        current = &current->directories[std::string(path.substr(0, slash))];
        path.remove_prefix(slash + 1);
    }
    if (path.empty())
        return;
    if (directory)
        current->directories[std::string(path)];
    else
        current->files.insert(std::string(path));
}

void Folder::flatten_into(std::string const& prefix, uint64_t depth, std::vector<foundation::FileEntry>& out) const
{
    for (auto const& [name, folder] : directories) {
        std::string path = prefix.empty() ? name : prefix + "/" + name;
        out.push_back(foundation::FileEntry { name, foundation::SharedPath(path), foundation::FileEntryKind::Directory, depth });
        folder.flatten_into(path, depth + 1, out);
    }
    for (auto const& name : files) {
        std::string path = prefix.empty() ? name : prefix + "/" + name;
        out.push_back(foundation::FileEntry { name, foundation::SharedPath(path), foundation::FileEntryKind::File, depth });
    }
}

foundation::Result<void> fill_from_tree(git_repository* repo, git_oid const& id, Folder& folder)
{
    git_object* raw = nullptr;
    if (git_object_lookup(&raw, repo, &id, GIT_OBJECT_ANY) != 0)
        return std::unexpected(libgit::error("find tree object: "));
    libgit::Object object(raw);
    git_object* peeled = nullptr;
    if (git_object_peel(&peeled, raw, GIT_OBJECT_TREE) != 0)
        return std::unexpected(libgit::error("peel to tree: "));
    libgit::Tree tree(reinterpret_cast<git_tree*>(peeled));
    size_t count = git_tree_entrycount(tree.get());
    for (size_t i = 0; i < count; ++i) {
        git_tree_entry const* entry = git_tree_entry_byindex(tree.get(), i);
        std::string name = bytes_to_text_lossy(git_tree_entry_name(entry));
        uint32_t mode = git_tree_entry_filemode_raw(entry);
        if (mode == GIT_FILEMODE_TREE) {
            TRY(fill_from_tree(repo, *git_tree_entry_id(entry), folder.directories[name]));
        } else if ((mode >> 12) == 010 || (mode >> 12) == 012) {
            folder.files.insert(name);
        }
    }
    return {};
}

namespace {

struct Walk {
    git_repository* repo;
    std::string root;
    std::unordered_set<std::string> tracked;
    std::unordered_set<std::string> tracked_dirs;
    Folder folder;

    bool ignored(std::string const& relative, bool directory)
    {
        if (tracked.contains(relative) || (directory && tracked_dirs.contains(relative)))
            return false;
        int is_ignored = 0;
        std::string probe = directory ? relative + "/" : relative;
        if (git_ignore_path_is_ignored(&is_ignored, repo, probe.c_str()) != 0) {
            git_error_clear();
            return false;
        }
        return is_ignored != 0;
    }

    void visit(std::string const& relative)
    {
        std::string dir_path = relative.empty() ? root : root + "/" + relative;
        DIR* dir = ::opendir(dir_path.c_str());
        if (!dir)
            return;
        while (dirent* entry = ::readdir(dir)) {
            std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            if (relative.empty() && name == ".git")
                continue;
            std::string child = relative.empty() ? name : relative + "/" + name;
            struct stat info {};
            if (::lstat((root + "/" + child).c_str(), &info) != 0)
                continue;
            if (S_ISDIR(info.st_mode)) {
                if (ignored(child, true))
                    continue;
                folder.add(bytes_to_text_lossy(child), true);
                struct stat dotgit {};
                bool nested = ::lstat((root + "/" + child + "/.git").c_str(), &dotgit) == 0;
                if (!nested)
                    visit(child);
            } else if (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)) {
                if (!ignored(child, false))
                    folder.add(bytes_to_text_lossy(child), false);
            }
        }
        ::closedir(dir);
    }
};

}

foundation::Result<std::vector<foundation::FileEntry>> list_worktree_files(git_repository* repo)
{
    char const* workdir = git_repository_workdir(repo);
    if (!workdir)
        return std::unexpected(foundation::Error::backend(std::string(libgit::prefix) + "file browser walk: repository has no work tree"));
    libgit::Index index = TRY(status::read_index(repo));
    Walk walk { repo, workdir, {}, {}, {} };
    if (!walk.root.empty() && walk.root.back() == '/')
        walk.root.pop_back();
    size_t count = git_index_entrycount(index.get());
    for (size_t i = 0; i < count; ++i) {
        std::string path = git_index_get_byindex(index.get(), i)->path;
        walk.tracked.insert(path);
        for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
            walk.tracked_dirs.insert(path.substr(0, slash));
    }
    walk.visit("");
    std::vector<foundation::FileEntry> rows;
    walk.folder.flatten_into("", 0, rows);
    return rows;
}

foundation::Result<std::vector<foundation::FileEntry>> list_tree_files_at_commit(git_repository* repo, std::string_view commit_id)
{
    auto id = libgit::oid_from_hex(commit_id);
    if (!id)
        return std::unexpected(foundation::Error::backend("invalid commit id: expected 40 hexadecimal characters, got \"" + std::string(commit_id) + "\""));
    git_commit* raw = nullptr;
    if (git_commit_lookup(&raw, repo, &*id) != 0)
        return std::unexpected(libgit::error("find commit: "));
    libgit::Commit commit(raw);
    Folder root;
    TRY(fill_from_tree(repo, *git_commit_tree_id(commit.get()), root));
    std::vector<foundation::FileEntry> rows;
    root.flatten_into("", 0, rows);
    return rows;
}

}
