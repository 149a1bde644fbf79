#include "git-backend/repo/status/tree_index_walk.h"

#include "git-backend/repo/libgit.h"

#include <cstring>
#include <string_view>

namespace git_backend::repo::status {

namespace {

// The mode git would record for a file of this mode.
uint32_t canonical_mode(uint32_t mode)
{
    switch (mode & 0170000) {
    case 0120000:
        return 0120000;
    case 0160000:
    case 0040000:
        return mode & 0170000;
    default:
        return (mode & 0100) ? 0100755 : 0100644;
    }
}

// Orders names as git orders tree entries: a folder as if its name ended in '/'.
int compare_names(std::string_view a, bool a_folder, std::string_view b, bool b_folder)
{
    size_t common = std::min(a.size(), b.size());
    if (int c = std::memcmp(a.data(), b.data(), common))
        return c;
    auto next = [&](std::string_view name, bool folder) {
        return name.size() > common ? static_cast<unsigned char>(name[common]) : (folder ? '/' : 0);
    };
    return static_cast<int>(next(a, a_folder)) - static_cast<int>(next(b, b_folder));
}

bool is_intent_to_add(git_index_entry const* entry)
{
    return (entry->flags_extended & GIT_INDEX_ENTRY_INTENT_TO_ADD) != 0;
}

// The index entries at one name of a folder: a file (all its stages) or a sub-folder.
struct IndexItem {
    std::string_view name;
    bool folder = false;
    size_t end = 0;
};

class Walk {
public:
    Walk(git_repository* repo, git_index* index, std::vector<TreeIndexChange>& out)
        : m_repo(repo)
        , m_index(index)
        , m_out(out)
    {
    }

    foundation::Result<void> folder(std::string const& prefix, git_tree const* tree, size_t lo, size_t hi, CacheTreeNode const* cached)
    {
        size_t tree_count = tree ? git_tree_entrycount(tree) : 0;
        size_t t = 0;
        size_t p = lo;
        while (t < tree_count || p < hi) {
            git_tree_entry const* entry = t < tree_count ? git_tree_entry_byindex(tree, t) : nullptr;
            bool entry_is_tree = entry && git_tree_entry_type(entry) == GIT_OBJECT_TREE;
            IndexItem item = p < hi ? item_at(prefix, p, hi) : IndexItem {};
            int order = !entry ? 1 : p >= hi ? -1 : compare_names(git_tree_entry_name(entry), entry_is_tree, item.name, item.folder);
            if (order < 0) {
                std::string path = prefix + git_tree_entry_name(entry);
                if (entry_is_tree)
                    TRY(deleted_tree(path + "/", *git_tree_entry_id(entry)));
                else
                    m_out.push_back({ std::move(path), Kind::Deleted });
                ++t;
                continue;
            }
            if (order > 0) {
                added(p, item.end);
                p = item.end;
                continue;
            }
            if (item.folder) {
                std::string name(item.name);
                CacheTreeNode const* child = cached ? cached->child(name) : nullptr;
                git_oid const* id = git_tree_entry_id(entry);
                if (!child || !child->id || !git_oid_equal(&*child->id, id)) {
                    git_tree* raw = nullptr;
                    if (git_tree_lookup(&raw, m_repo, id) != 0)
                        return std::unexpected(libgit::error("tree/index status: "));
                    libgit::Tree subtree(raw);
                    TRY(folder(prefix + name + "/", subtree.get(), p, item.end, child));
                }
            } else {
                compare_file(entry, p, item.end);
            }
            ++t;
            p = item.end;
        }
        return {};
    }

private:
    char const* path_at(size_t position) const { return git_index_get_byindex(m_index, position)->path; }

    IndexItem item_at(std::string const& prefix, size_t position, size_t hi) const
    {
        char const* path = path_at(position);
        std::string_view rest(path + prefix.size());
        size_t slash = rest.find('/');
        if (slash == std::string_view::npos) {
            size_t end = position + 1;
            while (end < hi && std::strcmp(path_at(end), path) == 0)
                ++end;
            return { rest, false, end };
        }
        // Every path under "<folder>/" sorts before "<folder>0", and nothing else does.
        std::string bound = prefix;
        bound.append(rest.substr(0, slash));
        bound.push_back('/' + 1);
        size_t first = position;
        size_t count = hi - position;
        while (count > 0) {
            size_t half = count / 2;
            if (std::strcmp(path_at(first + half), bound.c_str()) < 0) {
                first += half + 1;
                count -= half + 1;
            } else {
                count = half;
            }
        }
        return { rest.substr(0, slash), true, first };
    }

    void added(size_t lo, size_t hi)
    {
        for (size_t i = lo; i < hi; ++i) {
            git_index_entry const* entry = git_index_get_byindex(m_index, i);
            if (is_merged(lo, hi, i) && !is_intent_to_add(entry))
                m_out.push_back({ entry->path, Kind::Added });
        }
    }

    // A path with conflict stages is the conflict lane's, whatever else it holds.
    bool is_merged(size_t lo, size_t hi, size_t i) const
    {
        auto stage_of = [&](size_t at) { return GIT_INDEX_ENTRY_STAGE(git_index_get_byindex(m_index, at)); };
        if (stage_of(i) != 0)
            return false;
        char const* path = path_at(i);
        return !(i + 1 < hi && std::strcmp(path_at(i + 1), path) == 0) && !(i > lo && std::strcmp(path_at(i - 1), path) == 0);
    }

    void compare_file(git_tree_entry const* entry, size_t lo, size_t hi)
    {
        if (hi - lo != 1 || GIT_INDEX_ENTRY_STAGE(git_index_get_byindex(m_index, lo)) != 0)
            return;
        git_index_entry const* staged = git_index_get_byindex(m_index, lo);
        if (canonical_mode(staged->mode) != canonical_mode(git_tree_entry_filemode(entry))
            || !git_oid_equal(&staged->id, git_tree_entry_id(entry)))
            m_out.push_back({ staged->path, Kind::Modified });
    }

    foundation::Result<void> deleted_tree(std::string const& prefix, git_oid const& id)
    {
        git_tree* raw = nullptr;
        if (git_tree_lookup(&raw, m_repo, &id) != 0)
            return std::unexpected(libgit::error("tree/index status: "));
        libgit::Tree tree(raw);
        size_t count = git_tree_entrycount(tree.get());
        for (size_t i = 0; i < count; ++i) {
            git_tree_entry const* entry = git_tree_entry_byindex(tree.get(), i);
            std::string path = prefix + git_tree_entry_name(entry);
            if (git_tree_entry_type(entry) == GIT_OBJECT_TREE)
                TRY(deleted_tree(path + "/", *git_tree_entry_id(entry)));
            else
                m_out.push_back({ std::move(path), Kind::Deleted });
        }
        return {};
    }

    git_repository* m_repo;
    git_index* m_index;
    std::vector<TreeIndexChange>& m_out;
};

}

foundation::Result<std::vector<TreeIndexChange>> compare_tree_to_index(
    git_repository* repo, git_tree const* tree, git_index* index, CacheTreeNode const* cached)
{
    std::vector<TreeIndexChange> changes;
    if (tree && cached && cached->id && git_oid_equal(&*cached->id, git_tree_id(tree)))
        return changes;
    TRY(Walk(repo, index, changes).folder("", tree, 0, git_index_entrycount(index), cached));
    return changes;
}

}
