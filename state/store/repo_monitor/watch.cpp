#include "state/store/repo_monitor/watch.h"

#include "foundation/util/text_utils.h"
#include "git-backend/ignore/worktree_ignore.h"
#include "state/store/repo_load_trace.h"
#include "state/store/send_diagnostics.h"

#include <fmt/format.h>

#include <cerrno>
#include <dirent.h>
#include <fstream>
#include <sys/stat.h>

namespace state::store::repo_monitor {

namespace fs = std::filesystem;

namespace {

bool is_folder_no_follow(fs::path const& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folder entries of `folder` (not following links); empty when unreadable.
std::vector<fs::path> child_folders(fs::path const& folder)
{
    std::vector<fs::path> result;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return result;
    while (dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        fs::path child = folder / name;
        bool folder_entry = entry->d_type == DT_DIR || (entry->d_type == DT_UNKNOWN && is_folder_no_follow(child));
        if (folder_entry)
            result.push_back(std::move(child));
    }
    ::closedir(dir);
    return result;
}

std::string optional_quoted(std::optional<std::string> const& text)
{
    return text ? fmt::format("Some(\"{}\")", *text) : std::string("None");
}

}

std::optional<fs::path> locate_git_dir(fs::path const& workdir)
{
    fs::path entry = workdir / ".git";
    std::error_code ec;
    auto status = fs::status(entry, ec);
    if (ec)
        return std::nullopt;
    if (fs::is_directory(status))
        return entry;
    if (!fs::is_regular_file(status))
        return std::nullopt;
    std::ifstream file(entry);
    std::string first_line;
    if (!file || !std::getline(file, first_line))
        return std::nullopt;
    std::string line(foundation::text_utils::trim_ascii_whitespace(first_line));
    if (!line.starts_with("gitdir:"))
        return std::nullopt;
    std::string target(foundation::text_utils::trim_ascii_whitespace(std::string_view(line).substr(7)));
    if (target.empty())
        return std::nullopt;
    fs::path path(target);
    return path.is_relative() ? workdir / path : path;
}

std::optional<fs::path> configured_lfs_storage_subdir(fs::path const& git_dir)
{
    std::optional<std::string> value = git_backend::read_repository_config_string(git_dir, "lfs.storage");
    if (!value || value->empty())
        return std::nullopt;
    fs::path storage(*value);
    if (storage.is_relative())
        storage = git_dir / storage;
    if (!path_is_within(storage, git_dir))
        return std::nullopt;
    fs::path rest = storage.lexically_relative(git_dir);
    auto first = rest.begin();
    if (first == rest.end())
        return std::nullopt;
    fs::path name = *first;
    if (name.empty() || name == "." || name == "..")
        return std::nullopt;
    return git_dir / name;
}

bool is_denylisted_git_subdir(fs::path const& path, std::optional<fs::path> const& lfs_dir)
{
    fs::path name = path.filename();
    if (name.empty())
        name = path.parent_path().filename();
    if (name == "objects" || name == "lfs")
        return true;
    return lfs_dir && path_is_within(path, *lfs_dir) && path_is_within(*lfs_dir, path);
}

std::vector<fs::path> collect_watchable_dirs_capped(fs::path const& root, fs::path const& workdir,
    std::optional<fs::path> const& git_dir, GitignoreRules& rules, size_t cap)
{
    fs::path const dot_git = workdir / ".git";
    auto inside_git = [&](fs::path const& path) {
        return path_is_within(path, dot_git) || (git_dir && path_is_within(path, *git_dir));
    };
    std::vector<fs::path> result;
    if (inside_git(root))
        return result;
    bool is_root_workdir = path_is_within(root, workdir) && path_is_within(workdir, root);
    if (!is_root_workdir && is_ignored_worktree_path_with_hint(workdir, rules, root, true))
        return result;

    std::vector<fs::path> stack { root };
    while (!stack.empty()) {
        fs::path folder = std::move(stack.back());
        stack.pop_back();
        result.push_back(folder);
        if (result.size() > cap + 1)
            break;
        for (auto& child : child_folders(folder)) {
            if (inside_git(child) || is_ignored_worktree_path_with_hint(workdir, rules, child, true))
                continue;
            stack.push_back(std::move(child));
        }
    }
    return result;
}

std::optional<BuiltWatcher> build_workdir_watcher(RepoId repo_id, fs::path const& workdir,
    std::optional<fs::path> const& git_dir, GitignoreRules& rules, WatchedSet& watched,
    fs_watch::InotifyWatcher::Callback callback, std::optional<fs::path>* lfs_dir_out)
{
    auto created = fs_watch::InotifyWatcher::create(std::move(callback));
    if (!created) {
        report_monitor_failure(MonitorFailureKind::Start, "repo_monitor_thread initialize watcher",
            fmt::format("repo_id={}, workdir={}: {}", to_debug_string(repo_id), workdir.string(), created.error().display_text()));
        return std::nullopt;
    }
    BuiltWatcher built { std::move(*created), WatchMode::PerFolder, 0 };
    watched.clear();

    if (auto root = built.watcher->watch(workdir, fs_watch::Recursive::No); !root) {
        report_monitor_failure(MonitorFailureKind::Start, "repo_monitor_thread watch workdir",
            fmt::format("repo_id={}, workdir={}: {}", to_debug_string(repo_id), workdir.string(), root.error().display_text()));
        return std::nullopt;
    }

    std::vector<fs::path> folders = collect_watchable_dirs_capped(workdir, workdir, git_dir, rules, watch_budget);
    size_t folder_count = folders.empty() ? 0 : folders.size() - 1;
    if (folder_count <= watch_budget) {
        uint64_t failed = 0;
        std::optional<std::string> first_failure;
        for (size_t i = 1; i < folders.size(); ++i) {
            auto watched_one = built.watcher->watch(folders[i], fs_watch::Recursive::No);
            if (watched_one) {
                watched.insert(folders[i]);
                continue;
            }
            ++failed;
            if (!first_failure)
                first_failure = fmt::format("{}: {}", folders[i].string(), watched_one.error().display_text());
        }
        repo_load_trace::record("monitor_setup_watches repo_id={} workdir={} subdirs_watched={} subdirs_failed={} total_subdirs={} first_failure={}",
            to_debug_string(repo_id), workdir.string(), watched.size(), failed, folder_count, optional_quoted(first_failure));
        if (failed > 0) {
            write_stderr_line(fmt::format("state: repo monitor could not watch {}/{} worktree subdirectories for repo_id={} (workdir={}); "
                                          "some external changes may be missed until the next refresh. If this persists, raise "
                                          "fs.inotify.max_user_watches. first_failure={}",
                failed, folder_count, to_debug_string(repo_id), workdir.string(), optional_quoted(first_failure)));
        }
        built.mode = WatchMode::PerFolder;
        built.count = failed;
    } else {
        repo_load_trace::record("monitor_setup_watches_skipped repo_id={} workdir={} subdirs={} max={}",
            to_debug_string(repo_id), workdir.string(), folder_count, watch_budget);
        write_stderr_line(fmt::format("state: repo monitor is not watching the {} worktree folders of repo_id={} (workdir={}) because "
                                      "that exceeds the watch budget ({}); live file watching is disabled and changes refresh when "
                                      "the window regains focus. Add build/output dirs to .gitignore or raise "
                                      "fs.inotify.max_user_watches to re-enable.",
            folder_count, to_debug_string(repo_id), workdir.string(), watch_budget));
        built.mode = WatchMode::TooManyFolders;
        built.count = folder_count;
    }

    if (git_dir) {
        std::optional<fs::path> lfs_dir = configured_lfs_storage_subdir(*git_dir);
        if (lfs_dir_out)
            *lfs_dir_out = lfs_dir;
        if (auto watched_git = built.watcher->watch(*git_dir, fs_watch::Recursive::No); !watched_git) {
            report_monitor_failure(MonitorFailureKind::Start, "repo_monitor_thread watch git dir",
                fmt::format("repo_id={}, workdir={}, git_dir={}: {}", to_debug_string(repo_id), workdir.string(),
                    git_dir->string(), watched_git.error().display_text()));
        } else {
            for (auto const& child : child_folders(*git_dir)) {
                if (is_denylisted_git_subdir(child, lfs_dir))
                    continue;
                if (!built.watcher->watch(child, fs_watch::Recursive::Yes))
                    (void)built.watcher->watch(child, fs_watch::Recursive::No);
            }
        }
    }
    return built;
}

void update_watched_folders(fs_watch::FileEvent const& event, fs_watch::InotifyWatcher& watcher, WatchedSet& watched,
    fs::path const& workdir, std::optional<fs::path> const& git_dir, GitignoreRules& rules)
{
    if (fs_watch::is_remove(event.kind)) {
        for (auto const& path : event.paths)
            std::erase_if(watched, [&](fs::path const& folder) { return path_is_within(folder, path); });
        return;
    }
    if (!fs_watch::is_create(event.kind) && !fs_watch::is_rename(event.kind))
        return;
    for (auto const& path : event.paths) {
        if (!is_folder_no_follow(path))
            continue;
        if (watched.size() >= watch_budget) {
            repo_load_trace::record("monitor_runtime_watch_budget_reached watched={} max={}", watched.size(), watch_budget);
            continue;
        }
        auto folders = collect_watchable_dirs_capped(path, workdir, git_dir, rules, watch_budget - watched.size());
        for (auto const& folder : folders) {
            if (watched.size() >= watch_budget) {
                repo_load_trace::record("monitor_runtime_watch_budget_reached watched={} max={}", watched.size(), watch_budget);
                break;
            }
            if (watched.contains(folder))
                continue;
            if (watcher.watch(folder, fs_watch::Recursive::No))
                watched.insert(folder);
        }
    }
}

void update_git_dir_watches(fs_watch::FileEvent const& event, fs_watch::InotifyWatcher& watcher,
    fs::path const& git_dir, std::optional<fs::path> const& lfs_dir)
{
    if (!fs_watch::is_create(event.kind) && !fs_watch::is_rename(event.kind))
        return;
    for (auto const& path : event.paths) {
        fs::path parent = path.parent_path();
        if (!(path_is_within(parent, git_dir) && path_is_within(git_dir, parent)))
            continue;
        if (is_denylisted_git_subdir(path, lfs_dir) || !is_folder_no_follow(path))
            continue;
        if (!watcher.watch(path, fs_watch::Recursive::Yes))
            (void)watcher.watch(path, fs_watch::Recursive::No);
    }
}

}
