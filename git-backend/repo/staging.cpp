#include "git-backend/repo/staging.h"

#include "git-backend/repo/git_command.h"
#include "git-backend/repo/head.h"
#include "git-backend/repo/status/conflicts.h"
#include "git-backend/repo/status/lanes.h"
#include "git-backend/repo/status/staged_lane.h"
#include "git-backend/util/paths.h"
#include "git-backend/util/run_wrappers.h"

#include <algorithm>
#include <set>

namespace git_backend::repo::staging {

using foundation::Error;

namespace {

// Paths compare by components, so "a//b" and "a/b/" name "a/b".
std::string normal(std::filesystem::path const& path)
{
    std::string text = path.lexically_normal().generic_string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

std::set<std::string> unmerged_set(std::vector<std::pair<std::string, status::Conflict>> const& unmerged)
{
    std::set<std::string> set;
    for (auto const& [path, kind] : unmerged)
        set.insert(normal(path));
    return set;
}

}

foundation::Result<void> stage(std::filesystem::path const& workdir, Paths paths)
{
    return util::run_git_simple_with_paths(workdir, "git add", { "add", "-A" }, std::vector<std::filesystem::path>(paths.begin(), paths.end()));
}

foundation::Result<std::vector<std::filesystem::path>> staged_index_paths(status::StatusContext const& context)
{
    RepoView view = TRY(context.shared.view());
    auto head = TRY(history::head_id_or_none(view));
    std::vector<std::filesystem::path> paths;
    if (!head) {
        auto lanes = TRY(status::status_cancellable_impl(context, foundation::CancellationToken()));
        for (auto const& entry : lanes.staged)
            paths.push_back(entry.path);
        return paths;
    }
    std::vector<std::string> collected;
    // A rename is reset on both sides, so the old path returns to the index too.
    libgit::Index index = TRY(status::read_index(view));
    libgit::Tree tree = TRY(status::tree_of(view, head));
    git_diff_options options = GIT_DIFF_OPTIONS_INIT;
    git_diff* raw = nullptr;
    if (git_diff_tree_to_index(&raw, view, tree.get(), index.get(), &options) != 0)
        return std::unexpected(libgit::error("tree/index status: "));
    libgit::Diff diff(raw);
    git_diff_find_options find = GIT_DIFF_FIND_OPTIONS_INIT;
    find.flags = GIT_DIFF_FIND_RENAMES;
    if (git_diff_find_similar(diff.get(), &find) != 0)
        return std::unexpected(libgit::error("tree/index status: "));
    for (size_t i = 0; i < git_diff_num_deltas(diff.get()); ++i) {
        git_diff_delta const* delta = git_diff_get_delta(diff.get(), i);
        if (delta->status == GIT_DELTA_UNMODIFIED)
            continue;
        collected.push_back(delta->status == GIT_DELTA_DELETED ? delta->old_file.path : delta->new_file.path);
        if (delta->status == GIT_DELTA_RENAMED)
            collected.push_back(delta->old_file.path);
    }
    auto unmerged = unmerged_set(TRY(status::conflicts::unmerged(view)));
    std::erase_if(collected, [&](std::string const& path) { return unmerged.contains(normal(path)); });
    std::sort(collected.begin(), collected.end(), [](auto const& a, auto const& b) { return status::lanes::compare_paths(a, b) < 0; });
    collected.erase(std::unique(collected.begin(), collected.end()), collected.end());
    for (auto& path : collected)
        paths.emplace_back(std::move(path));
    return paths;
}

foundation::Result<void> unstage(status::StatusContext const& context, bool commit_graph_disabled, Paths paths)
{
    std::optional<git_oid> head;
    std::set<std::string> unmerged;
    {
        RepoView view = TRY(context.shared.view());
        head = TRY(history::head_id_or_none(view));
        unmerged = unmerged_set(TRY(status::conflicts::unmerged(view)));
    }
    if (!paths.empty()) {
        std::vector<std::filesystem::path> kept;
        for (auto const& path : paths) {
            if (!unmerged.contains(normal(path)))
                kept.push_back(path);
        }
        if (kept.empty())
            return {};
        if (head)
            return util::run_git_simple_with_paths(context.workdir, "git reset HEAD", { "reset", "HEAD" }, kept);
        return util::run_git_simple_with_paths(context.workdir, "git rm --cached", { "rm", "--cached" }, kept);
    }
    if (!head) {
        auto command = git_workdir_cmd(context.workdir, commit_graph_disabled);
        command.arg_list({ "rm", "--cached", "-r", "--", "." });
        return util::run_git_simple(std::move(command), "git rm --cached -r");
    }
    if (unmerged.empty()) {
        auto command = git_workdir_cmd(context.workdir, commit_graph_disabled);
        command.arg("reset");
        return util::run_git_simple(std::move(command), "git reset");
    }
    auto staged = TRY(staged_index_paths(context));
    if (staged.empty())
        return {};
    return util::run_git_simple_with_paths(context.workdir, "git reset HEAD", { "reset", "HEAD" }, staged);
}

foundation::Result<std::vector<std::string>> submodule_paths(git_repository* repo)
{
    libgit::Index index = TRY(status::read_index(repo));
    std::vector<std::string> paths;
    for (size_t i = 0; i < git_index_entrycount(index.get()); ++i) {
        git_index_entry const* entry = git_index_get_byindex(index.get(), i);
        if (entry->mode == GIT_FILEMODE_COMMIT)
            paths.emplace_back(entry->path);
    }
    return paths;
}

foundation::Result<void> discard_worktree_changes(status::StatusContext const& context, Paths paths)
{
    if (paths.empty())
        return {};
    auto lanes = TRY(status::status_cancellable_impl(context, foundation::CancellationToken()));
    std::set<std::string> submodules;
    {
        RepoView view = TRY(context.shared.view());
        for (auto& path : TRY(submodule_paths(view)))
            submodules.insert(normal(path));
    }
    std::set<std::string> requested;
    for (auto const& path : paths)
        requested.insert(normal(path));
    std::set<std::string> seen;
    std::vector<std::filesystem::path> remove, clean, submodule, checkout;
    bool conflicted = false;
    for (auto const& entry : lanes.unstaged) {
        std::string key = normal(entry.path);
        if (!requested.contains(key))
            continue;
        seen.insert(key);
        if (entry.kind == status::Kind::Untracked)
            clean.push_back(entry.path);
        else if (entry.kind == status::Kind::Conflicted)
            conflicted = true;
        else if (submodules.contains(key))
            submodule.push_back(entry.path);
        else
            checkout.push_back(entry.path);
    }
    for (auto const& entry : lanes.staged) {
        std::string key = normal(entry.path);
        if (!requested.contains(key))
            continue;
        if (entry.kind == status::Kind::Added && !seen.contains(key))
            remove.push_back(entry.path);
        else if (entry.kind == status::Kind::Conflicted)
            conflicted = true;
    }
    if (conflicted)
        return std::unexpected(Error::backend("Cannot discard changes for conflicted files."));
    if (!remove.empty())
        TRY(util::run_git_simple_with_paths(context.workdir, "git rm -f", { "rm", "-f" }, remove));
    if (!clean.empty())
        TRY(util::run_git_simple_with_paths(context.workdir, "git clean -fd", { "clean", "-fd" }, clean));
    if (!submodule.empty())
        TRY(util::run_git_simple_with_paths(context.workdir, "git submodule update --checkout --force",
            { "submodule", "update", "--checkout", "--force" }, submodule));
    if (!checkout.empty())
        TRY(util::run_git_simple_with_paths(context.workdir, "git checkout --", { "checkout" }, checkout));
    return {};
}

}
