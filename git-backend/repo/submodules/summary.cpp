#include "git-backend/repo/submodules/summary.h"

#include "foundation/util/path_utils.h"
#include "git-backend/repo/backend_repo_internal.h"
#include "git-backend/repo/head.h"
#include "git-backend/repo/submodules/changes.h"
#include "git-backend/repo/submodules/listing.h"
#include "git-backend/repo/submodules/walk.h"

namespace git_backend::repo::submodules {

using namespace foundation;

using foundation::CommitId;
using foundation::Error;
using foundation::Result;
namespace fs = std::filesystem;

Result<std::optional<CommitId>> pointer_in(git_repository* repo, git_oid const& commit, fs::path const& path)
{
    git_object* raw = nullptr;
    if (git_object_lookup(&raw, repo, &commit, GIT_OBJECT_ANY) != 0)
        return std::unexpected(libgit::error("find object " + libgit::oid_hex(commit) + ": "));
    libgit::Object object(raw);
    git_object* tree = nullptr;
    if (git_object_peel(&tree, object.get(), GIT_OBJECT_TREE) != 0)
        return std::unexpected(libgit::error("peel tree for submodule '" + path.string() + "': "));
    libgit::Tree owned_tree(reinterpret_cast<git_tree*>(tree));
    git_tree_entry* entry = nullptr;
    int rc = git_tree_entry_bypath(&entry, owned_tree.get(), path.generic_string().c_str());
    if (rc == GIT_ENOTFOUND) {
        git_error_clear();
        return std::optional<CommitId> {};
    }
    if (rc != 0)
        return std::unexpected(libgit::error("lookup submodule '" + path.string() + "': "));
    std::unique_ptr<git_tree_entry, decltype(&git_tree_entry_free)> owned(entry, git_tree_entry_free);
    if (git_tree_entry_filemode(entry) != GIT_FILEMODE_COMMIT)
        return std::optional<CommitId> {};
    return std::optional<CommitId>(commit_id(*git_tree_entry_id(entry)));
}

Result<std::optional<CommitId>> pointer_at(git_repository* repo, std::string_view revision, fs::path const& path)
{
    std::string text(revision);
    git_object* raw = nullptr;
    if (git_revparse_single(&raw, repo, text.c_str()) != 0)
        return std::unexpected(libgit::error("resolve revision '" + text + "' for submodule '" + path.string() + "': "));
    libgit::Object object(raw);
    return pointer_in(repo, *git_object_id(object.get()), path);
}

}

namespace git_backend::repo::submodules::summary {

using foundation::CommitId;
using foundation::DiffTarget;
using foundation::Error;
using foundation::Result;
using foundation::SubmoduleDiffRange;
using foundation::SubmoduleDiffRangeKind;
using foundation::SubmoduleDiffSummary;
using foundation::SubmoduleDiffSummaryMode;
namespace fs = std::filesystem;

namespace {

constexpr std::string_view one_side = "Only one side of the submodule pointer is available.";
constexpr std::string_view no_history = "Submodule history is not available locally.";
constexpr std::string_view not_loaded = "Submodule is not loaded locally.";

// The submodule's own status and line counts, and a handle for reading its objects.
struct Opened {
    std::unique_ptr<BackendRepo> repo;
    std::optional<RepoView> view;
};

Result<Opened> open_submodule(git_repository* super, fs::path const& directory, fs::path const& path)
{
    Opened opened;
    auto handle = TRY(open_gitlink(super, path));
    if (!handle)
        return opened;
    opened.repo = std::make_unique<BackendRepo>(std::move(*handle), foundation::RepoSpec { directory });
    opened.view.emplace(TRY(opened.repo->shared().view()));
    return opened;
}

Result<SubmoduleDiffSummary> worktree_summary(BackendRepo& repo, git_repository* super, fs::path const& target_path)
{
    auto rows = TRY(list_submodules_cancellable_impl(repo, foundation::CancellationToken()));
    std::optional<CommitId> head_pointer;
    if (auto head = TRY(history::head_id_or_none(super)))
        head_pointer = TRY(pointer_in(super, *head, target_path));

    SubmoduleDiffSummary summary;
    summary.path = target_path;
    summary.mode = SubmoduleDiffSummaryMode::Worktree;
    std::optional<CommitId> recorded;
    auto row = std::find_if(rows.begin(), rows.end(), [&](auto const& row) { return foundation::path_utils::same_components(row.path, target_path); });
    if (row != rows.end()) {
        summary.path = row->path;
        summary.status = row->status;
        summary.checked_out_head = row->checked_out_head;
        recorded = row->recorded_head;
    } else if (!head_pointer) {
        return std::unexpected(Error::backend("submodule '" + target_path.string() + "' is not configured in this repository"));
    }

    fs::path directory = walk::base_directory(super) / summary.path;
    Opened submodule = TRY(open_submodule(super, directory, summary.path));
    git_repository* handle = submodule.view ? submodule.view->get() : nullptr;
    if (submodule.repo) {
        auto status = TRY(status_cancellable_impl(*submodule.repo, foundation::CancellationToken()));
        auto staged = TRY(changes::numstat(directory, { "--cached", "--no-renames" }, std::nullopt));
        summary.live_staged = changes::inner_changes(status.staged, staged);
        auto unstaged = TRY(changes::numstat(directory, { "--no-renames" }, std::nullopt));
        summary.live_unstaged = changes::inner_changes(status.unstaged, unstaged);
    }
    std::optional<std::string> unstaged_reason;
    if (!handle || !summary.checked_out_head)
        unstaged_reason = std::string(not_loaded);
    summary.ranges.push_back(TRY(range(directory, handle, SubmoduleDiffRangeKind::StagedPointer, head_pointer, recorded, std::nullopt)));
    summary.ranges.push_back(TRY(range(directory, handle, SubmoduleDiffRangeKind::UnstagedPointer, recorded, summary.checked_out_head, unstaged_reason)));
    return summary;
}

Result<SubmoduleDiffSummary> commit_summary(git_repository* super, CommitId const& commit, fs::path const& path)
{
    auto id = libgit::oid_from_hex(commit.as_str());
    if (commit.as_str().size() != 40 || !id)
        return std::unexpected(Error::backend("invalid commit id '" + commit.to_string() + "'"));
    git_commit* raw = nullptr;
    if (git_commit_lookup(&raw, super, &*id) != 0)
        return std::unexpected(libgit::error("find commit: "));
    libgit::Commit found(raw);

    SubmoduleDiffSummary summary;
    summary.path = path;
    summary.mode = SubmoduleDiffSummaryMode::CommitHistory;
    summary.commit_id = commit;
    std::optional<CommitId> parent_pointer;
    if (git_commit_parentcount(found.get()) > 0) {
        summary.parent_commit_id = commit_id(*git_commit_parent_id(found.get(), 0));
        parent_pointer = TRY(pointer_at(super, summary.parent_commit_id->as_str(), path));
    }
    auto commit_pointer = TRY(pointer_at(super, commit.as_str(), path));

    fs::path directory = walk::base_directory(super) / path;
    auto opened = TRY(open_gitlink(super, path));
    std::optional<std::string> reason;
    if (!opened)
        reason = std::string(no_history);
    summary.ranges.push_back(
        TRY(range(directory, opened ? opened->get() : nullptr, SubmoduleDiffRangeKind::CommitHistory, parent_pointer, commit_pointer, reason)));
    return summary;
}

}

bool available(git_repository* submodule, std::string_view id)
{
    auto oid = libgit::oid_from_hex(id);
    if (id.size() != 40 || !oid)
        return false;
    git_object* raw = nullptr;
    if (git_object_lookup(&raw, submodule, &*oid, GIT_OBJECT_COMMIT) != 0) {
        git_error_clear();
        return false;
    }
    git_object_free(raw);
    return true;
}

Result<SubmoduleDiffRange> range(fs::path const& directory, git_repository* submodule, SubmoduleDiffRangeKind kind,
    std::optional<CommitId> const& from, std::optional<CommitId> const& to, std::optional<std::string> reason)
{
    SubmoduleDiffRange result { kind, from, to, {}, std::nullopt };
    if (reason)
        result.unavailable_reason = std::move(reason);
    else if (!from || !to)
        result.unavailable_reason = std::string(one_side);
    else if (!submodule)
        result.unavailable_reason = std::string(no_history);
    else if (*from == *to)
        return result;
    else if (!available(submodule, from->as_str()) || !available(submodule, to->as_str()))
        result.unavailable_reason = std::string(no_history);
    else
        result.changes = TRY(changes::inner_range_changes(directory, *from, *to));
    return result;
}

Result<SubmoduleDiffSummary> summarize(BackendRepo& repo, DiffTarget const& target)
{
    RepoView super = TRY(repo.reopen_repo());
    if (auto const* worktree = std::get_if<DiffTarget::WorkingTree>(&target.value))
        return worktree_summary(repo, super, worktree->path);
    if (auto const* commit = std::get_if<DiffTarget::Commit>(&target.value); commit && commit->path)
        return commit_summary(super, commit->commit_id, *commit->path);
    return std::unexpected(Error::unsupported("submodule summaries require a submodule working-tree target or committed submodule path"));
}

}
