#include "git-backend/repo/status/worktree.h"

#include "git-backend/repo/status/conflicts.h"
#include "git-backend/repo/status/gitlinks.h"
#include "git-backend/repo/status/staged_lane.h"
#include "git-backend/repo/status/untracked_walk.h"

#include <algorithm>
#include <sys/stat.h>

#include <git2/sys/diff.h>

namespace git_backend::repo::status::worktree {

namespace {

std::string without_trailing_slash(std::string path)
{
    if (!path.empty() && path.back() == '/')
        path.pop_back();
    return path;
}

// A folder reported as ignored that holds a repository of its own and that
// no ignore rule names: libgit2 found nothing untracked beside its .git.
bool is_unignored_nested_repository(git_repository* repo, std::string_view path)
{
    if (!path.ends_with('/'))
        return false;
    struct stat info { };
    auto marker = std::string(git_repository_workdir(repo)).append(path).append(".git");
    if (::lstat(marker.c_str(), &info) != 0)
        return false;
    int ignored = 0;
    return git_ignore_path_is_ignored(&ignored, repo, std::string(path).c_str()) == 0 && !ignored;
}

// libgit2's comparison, for repositories whose settings the own scan does not follow.
foundation::Result<bool> collect_with_library(git_repository* repo, Lane& lane, size_t* hashed)
{
    git_status_options options = GIT_STATUS_OPTIONS_INIT;
    options.show = GIT_STATUS_SHOW_WORKDIR_ONLY;
    // Submodule work-tree changes come from their own check (gitlinks);
    // libgit2 must not open submodule work trees here.
    // Ignored entries are asked for too (ignored folders stay one entry each):
    // libgit2 does not enter a nested repository, but when it finds nothing
    // untracked beside its .git it reports the folder as ignored, where git
    // lists it as untracked.
    options.flags = GIT_STATUS_OPT_INCLUDE_UNTRACKED | GIT_STATUS_OPT_RECURSE_UNTRACKED_DIRS
        | GIT_STATUS_OPT_INCLUDE_IGNORED | GIT_STATUS_OPT_EXCLUDE_SUBMODULES;

    git_status_list* raw = nullptr;
    if (git_status_list_new(&raw, repo, &options) != 0)
        return std::unexpected(libgit::error("status index/worktree: "));
    libgit::StatusList list(raw);
    if (hashed) {
        git_diff_perfdata perf = GIT_DIFF_PERFDATA_INIT;
        *hashed = git_status_list_get_perfdata(&perf, list.get()) == 0 ? perf.oid_calculations : 0;
    }

    std::vector<std::string> intent;
    if (auto index = read_index(repo))
        intent = intent_to_add_paths(index->get());

    bool saw_conflict = false;
    std::optional<std::vector<std::pair<std::string, Conflict>>> unmerged_paths;
    size_t count = git_status_list_entrycount(list.get());
    lane.reserve(lane.size() + count);
    for (size_t i = 0; i < count; ++i) {
        git_status_entry const* entry = git_status_byindex(list.get(), i);
        git_diff_delta const* delta = entry->index_to_workdir;
        unsigned flags = entry->status;
        if (flags & GIT_STATUS_CONFLICTED) {
            if (!unmerged_paths)
                unmerged_paths = TRY(conflicts::unmerged(repo));
            char const* path = delta ? (delta->old_file.path ? delta->old_file.path : delta->new_file.path) : nullptr;
            if (!path && entry->head_to_index)
                path = entry->head_to_index->new_file.path;
            if (!path)
                continue;
            std::optional<Conflict> kind;
            for (auto const& [unmerged_path, unmerged_kind] : *unmerged_paths) {
                if (unmerged_path == path) {
                    kind = unmerged_kind;
                    break;
                }
            }
            lane.push_back(Entry { path, Kind::Conflicted, kind, false });
            saw_conflict = true;
            continue;
        }
        if (!delta)
            continue;
        if (flags & GIT_STATUS_IGNORED) {
            if (is_unignored_nested_repository(repo, delta->new_file.path))
                lane.push_back(Entry { without_trailing_slash(delta->new_file.path), Kind::Untracked, std::nullopt, false });
            continue;
        }
        if (flags & GIT_STATUS_WT_NEW) {
            // A nested repository is listed as its folder.
            lane.push_back(Entry { without_trailing_slash(delta->new_file.path), Kind::Untracked, std::nullopt, false });
        } else if (flags & GIT_STATUS_WT_DELETED) {
            lane.push_back(Entry { delta->old_file.path, Kind::Deleted, std::nullopt, false });
        } else if (!intent.empty() && std::find(intent.begin(), intent.end(), delta->new_file.path) != intent.end()) {
            lane.push_back(Entry { delta->new_file.path, Kind::Added, std::nullopt, false });
        } else if (flags & (GIT_STATUS_WT_MODIFIED | GIT_STATUS_WT_TYPECHANGE)) {
            lane.push_back(Entry { delta->new_file.path, Kind::Modified, std::nullopt, false });
        }
    }
    return saw_conflict;
}

}

foundation::Result<bool> collect(git_repository* repo, Lane& lane, bool may_have_gitlinks, Report* report)
{
    if (git_repository_is_bare(repo) || !git_repository_workdir(repo))
        return std::unexpected(foundation::Error::backend(std::string(libgit::prefix) + "status missing workdir"));
    std::filesystem::path workdir = git_repository_workdir(repo);
    libgit::Index index = TRY(read_index(repo));
    if (may_have_gitlinks)
        TRY(gitlinks::add_worktree_changes(workdir, index.get(), lane));
    if (!tracked::supported(repo, index.get()))
        return collect_with_library(repo, lane, report ? &report->hashed : nullptr);

    struct stat index_stat { };
    ::stat((std::filesystem::path(git_repository_path(repo)) / "index").c_str(), &index_stat);
    Lane untracked;
    auto scan = TRY(tracked::scan(repo, index.get(), workdir, index_stat.st_mtim,
        [&] { return untracked::collect(repo, index.get(), workdir, untracked); }));
    lane.insert(lane.end(), std::make_move_iterator(scan.changes.begin()), std::make_move_iterator(scan.changes.end()));
    lane.insert(lane.end(), std::make_move_iterator(untracked.begin()), std::make_move_iterator(untracked.end()));
    if (report) {
        report->hashed = scan.hashed;
        report->refreshable = std::move(scan.refreshable);
    }
    return scan.saw_conflict;
}

}
