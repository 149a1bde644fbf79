// Making, dropping and applying stashes. A refused apply says why in a form
// the interface can act on: local changes in the way, untracked files in the
// way (which are then marked with both contents for the user to resolve), or
// a plain conflict.

#include "git-backend/repo/backend_repo.h"
#include "git-backend/repo/backend_repo_internal.h"

#include "foundation/util/text_utils.h"
#include "git-backend/repo/commands.h"
#include "git-backend/repo/history/readers.h"
#include "git-backend/util/run_wrappers.h"

#include <fmt/format.h>

#include <fstream>
#include <map>
#include <set>

namespace git_backend::repo {

using namespace foundation;

namespace fs = std::filesystem;

namespace {

std::string stash_name(size_t index)
{
    return fmt::format("stash@{{{}}}", index);
}

bool overlaps(fs::path const& a, fs::path const& b)
{
    auto ia = a.begin();
    auto ib = b.begin();
    for (; ia != a.end() && ib != b.end(); ++ia, ++ib)
        if (*ia != *ib)
            return false;
    return true;
}

// Paths the stash's tracked changes touch: its work-tree commit against its base.
std::optional<std::vector<fs::path>> changed_paths(git_repository* repo, git_commit* stash)
{
    if (git_commit_parentcount(stash) == 0)
        return std::vector<fs::path> {};
    git_commit* base_raw = nullptr;
    if (git_commit_parent(&base_raw, stash, 0) != 0)
        return std::nullopt;
    libgit::Commit base(base_raw);
    git_tree* a = nullptr;
    git_tree* b = nullptr;
    if (git_commit_tree(&a, base_raw) != 0)
        return std::nullopt;
    libgit::Tree older(a);
    if (git_commit_tree(&b, stash) != 0)
        return std::nullopt;
    libgit::Tree newer(b);
    git_diff* raw = nullptr;
    if (git_diff_tree_to_tree(&raw, repo, a, b, nullptr) != 0)
        return std::nullopt;
    libgit::Diff diff(raw);
    std::vector<fs::path> paths;
    for (size_t i = 0; i < git_diff_num_deltas(raw); ++i)
        paths.emplace_back(git_diff_get_delta(raw, i)->new_file.path);
    return paths;
}

// The stashed untracked files: path and bytes.
std::optional<std::map<fs::path, std::string>> untracked_files(git_repository* repo, git_commit* stash)
{
    std::map<fs::path, std::string> files;
    if (git_commit_parentcount(stash) < 3)
        return files;
    git_commit* raw = nullptr;
    if (git_commit_parent(&raw, stash, 2) != 0)
        return std::nullopt;
    libgit::Commit untracked(raw);
    git_tree* tree_raw = nullptr;
    if (git_commit_tree(&tree_raw, raw) != 0)
        return std::nullopt;
    libgit::Tree tree(tree_raw);
    struct Walk {
        git_repository* repo;
        std::map<fs::path, std::string>* files;
        bool failed = false;
    } walk { repo, &files };
    auto visit = [](char const* root, git_tree_entry const* entry, void* payload) -> int {
        auto* state = static_cast<Walk*>(payload);
        if (git_tree_entry_type(entry) != GIT_OBJECT_BLOB)
            return 0;
        git_blob* blob = nullptr;
        if (git_blob_lookup(&blob, state->repo, git_tree_entry_id(entry)) != 0) {
            state->failed = true;
            return -1;
        }
        libgit::Blob owned(blob);
        (*state->files)[fs::path(root) / git_tree_entry_name(entry)]
            = std::string(static_cast<char const*>(git_blob_rawcontent(blob)), static_cast<size_t>(git_blob_rawsize(blob)));
        return 0;
    };
    if (git_tree_walk(tree_raw, GIT_TREEWALK_PRE, visit, &walk) != 0 || walk.failed)
        return std::nullopt;
    return files;
}

bool blocked(fs::path const& workdir, fs::path const& relative)
{
    fs::path current = workdir;
    for (auto const& part : relative) {
        current /= part;
        std::error_code ec;
        auto status = fs::symlink_status(current, ec);
        if (ec || !fs::exists(status))
            return false;
        if (current != workdir / relative && !fs::is_directory(status))
            return true;
    }
    return true;
}

// Rewrites each blocked file with both contents between conflict markers; stops at the first it cannot mark.
void mark_blocked(fs::path const& workdir, std::map<fs::path, std::string> const& blocked_files)
{
    for (auto const& [path, stashed] : blocked_files) {
        fs::path file = workdir / path;
        std::error_code ec;
        if (!fs::is_regular_file(file, ec))
            continue;
        auto current = history::read_file(file);
        if (!current)
            return;
        if (*current == stashed)
            continue;
        if (!foundation::text_utils::is_utf8(*current) || !foundation::text_utils::is_utf8(stashed))
            return;
        auto ended = [](std::string text) {
            if (!text.ends_with('\n'))
                text += '\n';
            return text;
        };
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << "<<<<<<< Current file\n" << ended(*current) << "=======\n" << ended(stashed) << ">>>>>>> Stashed file\n";
        if (!out)
            return;
    }
}

}

Result<void> BackendRepo::stash_create(std::string_view message, bool include_untracked)
{
    auto command = commands::git_cmd(*this);
    command.arg_list({ "stash", "push" });
    if (include_untracked)
        command.arg("-u");
    if (!message.empty()) {
        command.arg("-m");
        command.arg(message);
    }
    return util::run_git_simple(std::move(command), "git stash push");
}

Result<void> BackendRepo::stash_drop(size_t index)
{
    auto command = commands::git_cmd(*this);
    command.arg_list({ "stash", "drop" });
    command.arg(stash_name(index));
    return util::run_git_simple(std::move(command), "git stash drop");
}

Result<void> BackendRepo::stash_apply(size_t index)
{
    // Advice only: any failure here leaves the classification to what git reports.
    bool overlap = false;
    std::optional<std::map<fs::path, std::string>> untracked;
    if (auto status = status_cancellable_impl(*this, CancellationToken())) {
        std::vector<fs::path> dirty;
        for (auto const& entry : status->unstaged)
            if (entry.kind != FileStatusKind::Conflicted)
                dirty.push_back(entry.path);
        if (auto view = reopen_repo()) {
            if (auto stash = history::commit(*view, stash_name(index))) {
                if (!dirty.empty())
                    if (auto changed = changed_paths(*view, stash->get()))
                        for (auto const& path : *changed)
                            for (auto const& local : dirty)
                                overlap = overlap || overlaps(path, local);
                untracked = untracked_files(*view, stash->get());
            }
        }
    }
    std::string label = "git stash apply";
    auto command = commands::git_cmd(*this);
    command.arg_list({ "-c", "core.quotePath=false", "stash", "apply" });
    command.arg(stash_name(index));
    auto raw = TRY(util::run_git_raw_output(std::move(command), label));
    if (raw.status == 0)
        return {};
    auto failure = util::git_command_failed_error(label, raw);
    if (overlap) {
        failure.id = GitFailureId::WorktreeWouldBeOverwritten;
    } else if (untracked && !untracked->empty()) {
        std::map<fs::path, std::string> in_the_way;
        for (auto const& [path, bytes] : *untracked)
            if (blocked(workdir(), path))
                in_the_way.emplace(path, bytes);
        if (in_the_way.empty()) {
            failure.id = GitFailureId::StashApplyConflict;
        } else {
            mark_blocked(workdir(), in_the_way);
            failure.id = GitFailureId::UntrackedRestoreConflict;
        }
    } else {
        failure.id = GitFailureId::StashApplyConflict;
    }
    return std::unexpected(Error::git(std::move(failure)));
}

}
