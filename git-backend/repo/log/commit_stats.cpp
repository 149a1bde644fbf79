#include "git-backend/repo/log/commit_stats.h"

#include "foundation/file_diff/matching.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace git_backend::repo::log::commit_stats {

using foundation::CommitFileChange;
using foundation::FileStatusKind;
using foundation::Result;

namespace {

constexpr size_t counted_changes_limit = 400;
constexpr size_t huge_side = 4 * 1024 * 1024;

bool countable(std::string_view bytes)
{
    return bytes.size() <= huge_side && bytes.substr(0, 8000).find('\0') == std::string_view::npos;
}

uint32_t lines_in(std::string_view text)
{
    size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    if (!text.empty() && text.back() != '\n')
        ++lines;
    return static_cast<uint32_t>(std::min<size_t>(lines, std::numeric_limits<uint32_t>::max()));
}

// Lines keeping their line feed, so a last line without one differs from the same line with one.
std::vector<std::string_view> lines_with_ends(std::string_view text)
{
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == std::string_view::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

// The bytes of one side: empty for an absent side, nothing when unreadable.
std::optional<std::string> side_bytes(git_repository* repo, git_diff_file const& file)
{
    if (!(file.flags & GIT_DIFF_FLAG_EXISTS) || git_oid_is_zero(&file.id))
        return std::string();
    git_blob* raw = nullptr;
    if (git_blob_lookup(&raw, repo, &file.id) != 0)
        return std::nullopt;
    libgit::Blob blob(raw);
    return std::string(static_cast<char const*>(git_blob_rawcontent(raw)), static_cast<size_t>(git_blob_rawsize(raw)));
}

}

std::optional<std::pair<uint32_t, uint32_t>> line_counts(std::string_view older, std::string_view newer)
{
    if (!countable(older) || !countable(newer))
        return std::nullopt;
    if (older.empty())
        return std::pair<uint32_t, uint32_t>(lines_in(newer), 0);
    if (newer.empty())
        return std::pair<uint32_t, uint32_t>(0, lines_in(older));
    auto old_lines = lines_with_ends(older);
    auto new_lines = lines_with_ends(newer);
    std::vector<foundation::file_diff::LineEdit> edits;
    foundation::file_diff::histogram(old_lines, new_lines, 0, edits);
    uint32_t added = 0;
    uint32_t deleted = 0;
    for (auto const& edit : edits) {
        added += edit.kind == foundation::file_diff::LineEditKind::Insert;
        deleted += edit.kind == foundation::file_diff::LineEditKind::Delete;
    }
    return std::pair<uint32_t, uint32_t>(added, deleted);
}

Result<std::vector<CommitFileChange>> tree_changes(git_repository* repo, git_tree* older, git_tree* newer)
{
    git_diff* raw = nullptr;
    if (git_diff_tree_to_tree(&raw, repo, older, newer, nullptr) != 0)
        return std::unexpected(libgit::error("diff_tree_to_tree: "));
    libgit::Diff diff(raw);
    git_diff_find_options find = GIT_DIFF_FIND_OPTIONS_INIT;
    find.flags = GIT_DIFF_FIND_BY_CONFIG;
    if (git_diff_find_similar(raw, &find) != 0)
        return std::unexpected(libgit::error("diff_tree_to_tree: "));
    size_t count = git_diff_num_deltas(raw);
    bool counts = count <= counted_changes_limit;
    std::vector<CommitFileChange> changes;
    changes.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        git_diff_delta const* delta = git_diff_get_delta(raw, i);
        if (delta->old_file.mode == GIT_FILEMODE_TREE || delta->new_file.mode == GIT_FILEMODE_TREE)
            continue;
        CommitFileChange change;
        switch (delta->status) {
        case GIT_DELTA_ADDED:
        case GIT_DELTA_COPIED:
            change.kind = FileStatusKind::Added;
            break;
        case GIT_DELTA_DELETED:
            change.kind = FileStatusKind::Deleted;
            break;
        case GIT_DELTA_RENAMED:
            change.kind = FileStatusKind::Renamed;
            break;
        default:
            change.kind = FileStatusKind::Modified;
            break;
        }
        char const* path = delta->status == GIT_DELTA_DELETED ? delta->old_file.path : delta->new_file.path;
        change.path = path;
        change.is_submodule = delta->old_file.mode == GIT_FILEMODE_COMMIT || delta->new_file.mode == GIT_FILEMODE_COMMIT;
        if (counts && !change.is_submodule) {
            auto a = side_bytes(repo, delta->old_file);
            auto b = side_bytes(repo, delta->new_file);
            if (a && b) {
                if (auto lines = line_counts(*a, *b)) {
                    change.additions = lines->first;
                    change.deletions = lines->second;
                }
            }
        }
        changes.push_back(std::move(change));
    }
    return changes;
}

}
