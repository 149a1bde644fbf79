#include "git-backend/repo/changes.h"

#include "foundation/process/output_text.h"
#include "foundation/util/decimal.h"


namespace git_backend::repo::changes {

using foundation::Error;

foundation::Result<libgit::Tree> tree_of(git_repository* repo, std::string_view revision, std::string_view label)
{
    std::string text(revision);
    git_object* raw = nullptr;
    if (git_revparse_single(&raw, repo, text.c_str()) != 0)
        return std::unexpected(Error::backend(std::string(label) + " rev-parse " + text + ": " + libgit::last_message()));
    libgit::Object object(raw);
    git_object* tree = nullptr;
    if (git_object_peel(&tree, raw, GIT_OBJECT_TREE) != 0)
        return std::unexpected(Error::backend(std::string(label) + " peel " + text + ": " + libgit::last_message()));
    return libgit::Tree(reinterpret_cast<git_tree*>(tree));
}

namespace {

foundation::Result<std::vector<foundation::CommitFileChange>> collect(git_diff* diff)
{
    git_diff_find_options find = GIT_DIFF_FIND_OPTIONS_INIT;
    find.flags = GIT_DIFF_FIND_RENAMES;
    if (git_diff_find_similar(diff, &find) != 0)
        return std::unexpected(libgit::error("find renames: "));
    std::vector<foundation::CommitFileChange> changes;
    size_t count = git_diff_num_deltas(diff);
    changes.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        git_diff_delta const* delta = git_diff_get_delta(diff, i);
        foundation::CommitFileChange change;
        switch (delta->status) {
        case GIT_DELTA_ADDED:
        case GIT_DELTA_COPIED:
        case GIT_DELTA_UNTRACKED:
            change.kind = foundation::FileStatusKind::Added;
            break;
        case GIT_DELTA_DELETED:
            change.kind = foundation::FileStatusKind::Deleted;
            break;
        case GIT_DELTA_RENAMED:
            change.kind = foundation::FileStatusKind::Renamed;
            break;
        case GIT_DELTA_CONFLICTED:
            change.kind = foundation::FileStatusKind::Conflicted;
            break;
        default:
            change.kind = foundation::FileStatusKind::Modified;
            break;
        }
        char const* path = delta->status == GIT_DELTA_DELETED ? delta->old_file.path : delta->new_file.path;
        change.path = foundation::process::output_text::bytes_to_text_lossy(path);
        change.is_submodule = delta->old_file.mode == GIT_FILEMODE_COMMIT || delta->new_file.mode == GIT_FILEMODE_COMMIT;
        if (!change.is_submodule) {
            git_patch* raw = nullptr;
            if (git_patch_from_diff(&raw, diff, i) == 0 && raw) {
                size_t context = 0, additions = 0, deletions = 0;
                if (!(git_patch_get_delta(raw)->flags & GIT_DIFF_FLAG_BINARY) && git_patch_line_stats(&context, &additions, &deletions, raw) == 0) {
                    change.additions = static_cast<uint32_t>(additions);
                    change.deletions = static_cast<uint32_t>(deletions);
                }
                git_patch_free(raw);
            } else {
                git_error_clear();
            }
        }
        changes.push_back(std::move(change));
    }
    return changes;
}

}

foundation::Result<std::vector<foundation::CommitFileChange>> tree_changes(git_repository* repo, git_tree* from, git_tree* to)
{
    git_diff_options options = GIT_DIFF_OPTIONS_INIT;
    git_diff* raw = nullptr;
    if (git_diff_tree_to_tree(&raw, repo, from, to, &options) != 0)
        return std::unexpected(libgit::error("tree diff: "));
    libgit::Diff diff(raw);
    return collect(diff.get());
}

foundation::Result<std::vector<foundation::CommitFileChange>> worktree_changes(git_repository* repo, git_tree* from)
{
    git_diff_options options = GIT_DIFF_OPTIONS_INIT;
    git_diff* raw = nullptr;
    if (git_diff_tree_to_workdir_with_index(&raw, repo, from, &options) != 0)
        return std::unexpected(libgit::error("work tree diff: "));
    libgit::Diff diff(raw);
    return collect(diff.get());
}

std::vector<foundation::DiffNumstat> parse_numstat(std::string_view output)
{
    auto count = [](std::string_view field) {
        return foundation::parse_decimal<uint32_t>(field, foundation::PlusSign::Allowed).value_or(0);
    };
    std::vector<foundation::DiffNumstat> list;
    std::string text = foundation::process::output_text::bytes_to_text_lossy(output);
    std::string_view rest = text;
    while (!rest.empty()) {
        size_t end = rest.find('\0');
        std::string_view piece = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (piece.empty())
            continue;
        size_t first = piece.find('\t');
        if (first == std::string_view::npos)
            continue;
        size_t second = piece.find('\t', first + 1);
        if (second == std::string_view::npos)
            continue;
        list.push_back(foundation::DiffNumstat { std::string(piece.substr(second + 1)), count(piece.substr(0, first)),
            count(piece.substr(first + 1, second - first - 1)) });
    }
    return list;
}

}
