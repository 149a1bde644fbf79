#include "git-backend/repo/status/staged_lane.h"

#include "git-backend/repo/status/cache_tree.h"
#include "git-backend/repo/status/tree_index_walk.h"

#include <algorithm>
#include <string_view>

namespace git_backend::repo::status {

namespace {

struct RenameSettings {
    bool renames = true;
    bool copies = false;
    size_t limit = 1000;
};

// Status reads its own keys first, then the diff keys, as git does.
RenameSettings rename_settings(git_repository* repo)
{
    RenameSettings settings;
    git_config* raw = nullptr;
    if (git_repository_config_snapshot(&raw, repo) != 0)
        return settings;
    libgit::Config config(raw);
    for (char const* key : { "status.renames", "diff.renames" }) {
        git_config_entry* entry = nullptr;
        if (git_config_get_entry(&entry, config.get(), key) != 0)
            continue;
        std::string value = entry->value ? entry->value : "";
        git_config_entry_free(entry);
        if (value == "copy" || value == "copies") {
            settings.renames = true;
            settings.copies = true;
        } else {
            int boolean = 1;
            if (git_config_parse_bool(&boolean, value.c_str()) == 0)
                settings.renames = boolean != 0;
        }
        break;
    }
    for (char const* key : { "status.renameLimit", "diff.renameLimit" }) {
        int32_t limit = 0;
        if (git_config_get_int32(&limit, config.get(), key) == 0) {
            settings.limit = limit > 0 ? static_cast<size_t>(limit) : 0;
            break;
        }
    }
    return settings;
}

}

foundation::Result<libgit::Index> read_index(git_repository* repo)
{
    git_index* raw = nullptr;
    if (git_repository_index(&raw, repo) != 0)
        return std::unexpected(libgit::error("index: "));
    libgit::Index index(raw);
    // A pooled view keeps its index object; pick up what git wrote since.
    if (git_index_read(index.get(), 0) != 0)
        return std::unexpected(libgit::error("index: "));
    return index;
}

std::vector<std::string> intent_to_add_paths(git_index* index)
{
    std::vector<std::string> paths;
    size_t count = git_index_entrycount(index);
    for (size_t i = 0; i < count; ++i) {
        git_index_entry const* entry = git_index_get_byindex(index, i);
        if (entry->flags_extended & GIT_INDEX_ENTRY_INTENT_TO_ADD)
            paths.emplace_back(entry->path);
    }
    return paths;
}

foundation::Result<libgit::Tree> tree_of(git_repository* repo, std::optional<git_oid> const& head)
{
    git_tree* tree = nullptr;
    if (!head) {
        if (git_tree_lookup(&tree, repo, &libgit::empty_tree_id()) != 0)
            return std::unexpected(libgit::error("commit lookup: "));
        return libgit::Tree(tree);
    }
    git_commit* raw = nullptr;
    if (git_commit_lookup(&raw, repo, &*head) != 0)
        return std::unexpected(libgit::error("commit lookup: "));
    libgit::Commit commit(raw);
    if (git_commit_tree(&tree, commit.get()) != 0)
        return std::unexpected(libgit::error("commit tree id: "));
    return libgit::Tree(tree);
}

namespace {

void receive_delta(git_diff_delta const* delta, ChangeReceiver const& receive)
{
    switch (delta->status) {
    case GIT_DELTA_ADDED:
        receive(delta->new_file.path, Kind::Added);
        break;
    case GIT_DELTA_DELETED:
        receive(delta->old_file.path, Kind::Deleted);
        break;
    case GIT_DELTA_MODIFIED:
    case GIT_DELTA_TYPECHANGE:
        receive(delta->new_file.path, Kind::Modified);
        break;
    case GIT_DELTA_RENAMED:
        receive(delta->new_file.path, Kind::Renamed);
        break;
    case GIT_DELTA_COPIED:
        receive(delta->new_file.path, Kind::Added);
        break;
    default:
        break;
    }
}

// Renames and copies pair changed paths only, so a walk's changes need
// pairing only when they hold both ends of one.
bool may_pair(std::vector<TreeIndexChange> const& changes, RenameSettings const& settings)
{
    if (!settings.renames)
        return false;
    auto has = [&](Kind kind) {
        return std::any_of(changes.begin(), changes.end(), [&](TreeIndexChange const& change) { return change.kind == kind; });
    };
    return has(Kind::Added) && (has(Kind::Deleted) || (settings.copies && has(Kind::Modified)));
}

}

foundation::Result<void> tree_index(git_repository* repo, std::optional<git_oid> const& head, ChangeReceiver const& receive)
{
    libgit::Index index = TRY(read_index(repo));
    libgit::Tree tree = TRY(tree_of(repo, head));
    RenameSettings settings = rename_settings(repo);

    // Our own walk needs git's case-sensitive index order; it skips the
    // folders the index's cached trees show unchanged.
    std::vector<std::string> changed_paths;
    bool walked = !(git_index_caps(index.get()) & GIT_INDEX_CAPABILITY_IGNORE_CASE);
    if (walked) {
        std::optional<CacheTreeNode> cached;
        char const* index_file = git_index_path(index.get());
        if (git_oid const* checksum = git_index_checksum(index.get()); index_file && checksum)
            cached = read_cache_tree(index_file, *checksum);
        auto changes = TRY(compare_tree_to_index(repo, tree.get(), index.get(), cached ? &*cached : nullptr));
        if (!may_pair(changes, settings)) {
            for (auto& change : changes)
                receive(std::move(change.path), change.kind);
            return {};
        }
        for (auto& change : changes)
            changed_paths.push_back(std::move(change.path));
    }

    git_diff_options options = GIT_DIFF_OPTIONS_INIT;
    options.flags = GIT_DIFF_INCLUDE_TYPECHANGE;
    // Only the changed paths can pair; libgit2 compares nothing else.
    std::vector<char*> pointers;
    if (walked) {
        pointers.reserve(changed_paths.size());
        for (auto& path : changed_paths)
            pointers.push_back(path.data());
        options.flags |= GIT_DIFF_DISABLE_PATHSPEC_MATCH;
        options.pathspec = { pointers.data(), pointers.size() };
    }
    git_diff* raw = nullptr;
    if (git_diff_tree_to_index(&raw, repo, tree.get(), index.get(), &options) != 0)
        return std::unexpected(libgit::error("tree/index status: "));
    libgit::Diff diff(raw);

    if (settings.renames) {
        git_diff_find_options find = GIT_DIFF_FIND_OPTIONS_INIT;
        find.flags = GIT_DIFF_FIND_RENAMES | (settings.copies ? GIT_DIFF_FIND_COPIES : 0);
        find.rename_threshold = 50;
        find.copy_threshold = 50;
        find.rename_limit = settings.limit;
        if (git_diff_find_similar(diff.get(), &find) != 0)
            return std::unexpected(libgit::error("tree/index status: "));
    }

    // An intent-to-add entry is no staged change: git shows it in the work-tree lane.
    std::vector<std::string> intent = intent_to_add_paths(index.get());
    size_t count = git_diff_num_deltas(diff.get());
    for (size_t i = 0; i < count; ++i) {
        git_diff_delta const* delta = git_diff_get_delta(diff.get(), i);
        if (!intent.empty() && delta->status == GIT_DELTA_ADDED
            && std::find(intent.begin(), intent.end(), delta->new_file.path) != intent.end())
            continue;
        receive_delta(delta, receive);
    }
    return {};
}

foundation::Result<Lane> staged_lane(git_repository* repo, std::optional<git_oid> const& head)
{
    Lane lane;
    TRY(tree_index(repo, head, [&](std::string path, Kind kind) {
        lane.push_back(Entry { std::move(path), kind, std::nullopt, false });
    }));
    return lane;
}

}
