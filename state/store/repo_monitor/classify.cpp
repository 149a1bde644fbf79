#include "state/store/repo_monitor/classify.h"

namespace state::store::repo_monitor {

namespace {

bool path_equals(std::filesystem::path const& a, std::filesystem::path const& b)
{
    return path_is_within(a, b) && path_is_within(b, a);
}

bool equals_in(std::filesystem::path const& path, std::filesystem::path const& dot_git,
    std::optional<std::filesystem::path> const& git_dir, char const* name)
{
    return path_equals(path, dot_git / name) || (git_dir && path_equals(path, *git_dir / name));
}

std::optional<bool> hint_for(fs_watch::EventKind const& kind)
{
    if (auto const* create = std::get_if<fs_watch::CreateKind>(&kind)) {
        if (*create == fs_watch::CreateKind::File)
            return false;
        if (*create == fs_watch::CreateKind::Folder)
            return true;
    }
    if (auto const* remove = std::get_if<fs_watch::RemoveKind>(&kind)) {
        if (*remove == fs_watch::RemoveKind::File)
            return false;
        if (*remove == fs_watch::RemoveKind::Folder)
            return true;
    }
    return std::nullopt;
}

}

bool is_git_tags_path(std::filesystem::path const& path, std::filesystem::path const& base)
{
    return path_is_within(path, base / "refs" / "tags") || path_equals(path, base / "packed-refs");
}

Classification classify_event(fs_watch::FileEvent const& event, std::filesystem::path const& workdir,
    std::optional<std::filesystem::path> const& git_dir, GitignoreRules& rules)
{
    if (auto const* access = std::get_if<fs_watch::AccessEvent>(&event.kind)) {
        bool closed_after_write = access->kind == fs_watch::AccessKind::Close && access->mode == fs_watch::AccessMode::Write;
        if (!closed_after_write)
            return {};
    }

    std::filesystem::path const dot_git = workdir / ".git";
    for (auto const& path : event.paths) {
        bool gitignore = path_is_within(path, workdir) && path.filename() == ".gitignore";
        bool info_exclude = git_dir && path_equals(path, *git_dir / "info" / "exclude");
        if (gitignore || info_exclude) {
            rules = GitignoreRules::load(workdir);
            RepoExternalChange change;
            change.worktree = true;
            return { event.rescan ? RepoExternalChange::everything() : change, true };
        }
    }
    if (event.rescan || event.paths.empty())
        return { RepoExternalChange::everything(), false };

    std::optional<bool> hint = hint_for(event.kind);
    RepoExternalChange change;
    auto const now = Clock::now();
    for (auto const& path : event.paths) {
        bool in_git = path_is_within(path, dot_git) || (git_dir && path_is_within(path, *git_dir));
        if (equals_in(path, dot_git, git_dir, "index.lock"))
            continue;
        if (!in_git) {
            if (!is_ignored_worktree_path_with_hint(workdir, rules, path, hint, now))
                change.worktree = true;
            continue;
        }
        if (equals_in(path, dot_git, git_dir, "index")) {
            change.index = true;
            continue;
        }
        change.git_state = true;
        if (is_git_tags_path(path, dot_git) || (git_dir && is_git_tags_path(path, *git_dir)))
            change.tags = true;
        if (equals_in(path, dot_git, git_dir, "config"))
            change.remotes = true;
    }
    if (!change.any())
        return {};
    return { change, false };
}

}
