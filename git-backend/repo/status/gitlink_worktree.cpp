#include "git-backend/repo/status/gitlinks.h"

#include "git-backend/util/run_wrappers.h"

#include <sys/stat.h>

namespace git_backend::repo::status::gitlinks {

namespace {

constexpr uint32_t gitlink_mode = 0160000;

// The commit the checked-out submodule's HEAD points to; none when it has none.
std::optional<git_oid> submodule_head(std::filesystem::path const& folder)
{
    git_repository* raw = nullptr;
    if (git_repository_open_ext(&raw, folder.c_str(), GIT_REPOSITORY_OPEN_NO_SEARCH, nullptr) != 0)
        return std::nullopt;
    libgit::Repository repo(raw);
    git_oid id;
    if (git_reference_name_to_id(&id, repo.get(), "HEAD") != 0)
        return std::nullopt;
    return id;
}

// Whether the submodule's own work tree has changes or untracked files, as
// the child status git runs for each checked-out submodule tells.
foundation::Result<bool> submodule_dirty(std::filesystem::path const& folder)
{
    auto command = util::git_workdir_cmd_for(folder);
    command.arg_list({ "--no-optional-locks", "status", "--porcelain=v2", "-z", "--ignore-submodules=none" });
    auto output = util::run_git_raw_output(std::move(command), "git status --porcelain=v2");
    if (!output) {
        // git's own failures (a time-out too) only leave the submodule out.
        if (output.error().git_failure())
            return false;
        return std::unexpected(output.error());
    }
    return output->status == 0 && !output->stdout_bytes.empty();
}

}

foundation::Result<void> add_worktree_changes(std::filesystem::path const& workdir, git_index* index, Lane& unstaged)
{
    size_t count = git_index_entrycount(index);
    for (size_t i = 0; i < count; ++i) {
        git_index_entry const* entry = git_index_get_byindex(index, i);
        if ((entry->mode & 0170000) != gitlink_mode || git_index_entry_stage(entry) != 0)
            continue;
        std::filesystem::path folder = workdir / entry->path;
        struct stat st { };
        if (::lstat(folder.c_str(), &st) != 0) {
            unstaged.push_back(Entry { entry->path, Kind::Deleted, std::nullopt, false });
            continue;
        }
        if (!S_ISDIR(st.st_mode)) {
            unstaged.push_back(Entry { entry->path, Kind::Modified, std::nullopt, false });
            continue;
        }
        // A submodule that is not checked out is an empty folder: nothing to compare.
        if (::lstat((folder / ".git").c_str(), &st) != 0)
            continue;
        auto head = submodule_head(folder);
        bool modified = !head || !git_oid_equal(&*head, &entry->id) || TRY(submodule_dirty(folder));
        if (modified)
            unstaged.push_back(Entry { entry->path, Kind::Modified, std::nullopt, false });
    }
    return {};
}

}
