#include "git-backend/repo/status/cache_tree.h"

#include "foundation/util/decimal.h"
#include "git-backend/repo/history/readers.h"

#include <algorithm>
#include <cstring>

namespace git_backend::repo::status {

namespace {

constexpr size_t hash_size = GIT_OID_RAWSZ;
// A folder nesting deeper than this is no index git writes; stop rather
// than recurse without bound on a damaged file.
constexpr int max_depth = 4096;

uint32_t big_endian_32(std::string_view bytes, size_t at)
{
    auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])); };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

class Reader {
public:
    explicit Reader(std::string_view bytes)
        : m_bytes(bytes)
    {
    }

    // Moves past the entries to the first extension; false when the
    // entries do not fit the file.
    bool skip_entries(uint32_t version, uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i) {
            size_t start = m_at;
            // 40 bytes of stat data, the object id, 16 bits of flags.
            size_t flags_at = start + 40 + hash_size;
            if (!fits(flags_at + 2))
                return false;
            uint16_t flags = static_cast<uint16_t>(static_cast<unsigned char>(m_bytes[flags_at]) << 8
                | static_cast<unsigned char>(m_bytes[flags_at + 1]));
            size_t name_at = flags_at + 2 + ((flags & 0x4000) && version >= 3 ? 2 : 0);
            if (version >= 4) {
                m_at = name_at;
                if (!skip_varint())
                    return false;
                if (!skip_past_nul())
                    return false;
                continue;
            }
            size_t length = flags & 0x0fff;
            if (length == 0x0fff) {
                size_t nul = m_bytes.find('\0', name_at);
                if (nul == std::string_view::npos)
                    return false;
                length = nul - name_at;
            }
            // Entries are padded with one to eight NULs to a multiple of eight bytes.
            size_t size = (name_at - start + length + 8) & ~size_t { 7 };
            if (!fits(start + size))
                return false;
            m_at = start + size;
        }
        return true;
    }

    // Finds the cached-tree extension among the extensions that follow the
    // entries. Split and sparse indexes hold entries elsewhere: unknown here.
    std::optional<std::string_view> tree_extension()
    {
        size_t end = m_bytes.size() - hash_size;
        while (m_at + 8 <= end) {
            std::string_view signature = m_bytes.substr(m_at, 4);
            size_t length = big_endian_32(m_bytes, m_at + 4);
            if (length > end - m_at - 8)
                return std::nullopt;
            std::string_view data = m_bytes.substr(m_at + 8, length);
            if (signature == "TREE")
                return data;
            if (signature == "link" || signature == "sdir")
                return std::nullopt;
            m_at += 8 + length;
        }
        return std::nullopt;
    }

private:
    bool fits(size_t end) const { return end <= m_bytes.size() - hash_size; }

    bool skip_varint()
    {
        while (fits(m_at + 1)) {
            if (!(static_cast<unsigned char>(m_bytes[m_at++]) & 0x80))
                return true;
        }
        return false;
    }

    bool skip_past_nul()
    {
        size_t nul = m_bytes.find('\0', m_at);
        if (nul == std::string_view::npos || !fits(nul + 1))
            return false;
        m_at = nul + 1;
        return true;
    }

    std::string_view m_bytes;
    size_t m_at = 12;
};

// One node: "<name>\0<entry count> <subtree count>\n" then, when the entry
// count is not negative, the tree id; then its subtrees.
bool parse_node(std::string_view& data, CacheTreeNode& node, int depth)
{
    if (depth > max_depth)
        return false;
    size_t nul = data.find('\0');
    if (nul == std::string_view::npos)
        return false;
    node.name = std::string(data.substr(0, nul));
    data.remove_prefix(nul + 1);
    auto number = [&](char terminator, long& value) {
        size_t end = data.find(terminator);
        if (end == std::string_view::npos)
            return false;
        auto parsed = foundation::parse_decimal<long>(data.substr(0, end));
        if (!parsed)
            return false;
        value = *parsed;
        data.remove_prefix(end + 1);
        return true;
    };
    long entries = 0;
    long subtrees = 0;
    if (!number(' ', entries) || !number('\n', subtrees) || subtrees < 0)
        return false;
    if (entries >= 0) {
        if (data.size() < hash_size)
            return false;
        git_oid id;
        git_oid_fromraw(&id, reinterpret_cast<unsigned char const*>(data.data()));
        node.id = id;
        data.remove_prefix(hash_size);
    }
    // Each subtree takes at least a few bytes: a count beyond that is damage.
    if (static_cast<size_t>(subtrees) > data.size())
        return false;
    node.children.resize(static_cast<size_t>(subtrees));
    for (auto& child : node.children) {
        if (!parse_node(data, child, depth + 1))
            return false;
    }
    std::sort(node.children.begin(), node.children.end(),
        [](CacheTreeNode const& a, CacheTreeNode const& b) { return a.name < b.name; });
    return true;
}

}

CacheTreeNode const* CacheTreeNode::child(std::string_view name) const
{
    auto it = std::lower_bound(
        children.begin(), children.end(), name, [](CacheTreeNode const& node, std::string_view key) { return node.name < key; });
    return it != children.end() && it->name == name ? &*it : nullptr;
}

std::optional<CacheTreeNode> parse_cache_tree(std::string_view bytes)
{
    if (bytes.size() < 12 + hash_size || bytes.substr(0, 4) != "DIRC")
        return std::nullopt;
    uint32_t version = big_endian_32(bytes, 4);
    if (version < 2 || version > 4)
        return std::nullopt;
    Reader reader(bytes);
    if (!reader.skip_entries(version, big_endian_32(bytes, 8)))
        return std::nullopt;
    auto data = reader.tree_extension();
    if (!data)
        return std::nullopt;
    CacheTreeNode root;
    if (!parse_node(*data, root, 0) || !root.name.empty())
        return std::nullopt;
    return root;
}

std::optional<CacheTreeNode> read_cache_tree(std::filesystem::path const& index_file, git_oid const& expected)
{
    auto bytes = history::read_file(index_file);
    if (!bytes || bytes->size() < hash_size || std::memcmp(bytes->data() + bytes->size() - hash_size, expected.id, hash_size) != 0)
        return std::nullopt;
    return parse_cache_tree(*bytes);
}

}
