#include "git-backend/repo/branches.h"

#include "foundation/process/output_text.h"
#include "foundation/util/decimal.h"
#include "foundation/util/file_io.h"
#include "foundation/util/hex.h"
#include "foundation/util/text_utils.h"

#include <algorithm>
#include <array>
#include <sys/stat.h>

namespace git_backend::repo::branches {

using foundation::Error;
using foundation::process::output_text::bytes_to_text_lossy;

namespace {

std::filesystem::path common_dir(git_repository* repo)
{
    return git_repository_commondir(repo);
}

}

foundation::CommitId TipIds::get(git_oid const& id)
{
    if (m_last && git_oid_equal(&m_last->first, &id))
        return m_last->second;
    std::string key(reinterpret_cast<char const*>(id.id), GIT_OID_RAWSZ);
    auto it = m_map.find(key);
    if (it == m_map.end())
        it = m_map.emplace(std::move(key), foundation::CommitId(libgit::oid_hex(id))).first;
    m_last = std::pair(id, it->second);
    return it->second;
}

std::optional<foundation::Upstream> parse_upstream_short(std::string_view text)
{
    text = foundation::text_utils::trim_ascii_whitespace(text);
    size_t slash = text.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    return foundation::Upstream { std::string(text.substr(0, slash)), std::string(text.substr(slash + 1)) };
}

std::optional<foundation::UpstreamDivergence> parse_track(std::string_view text)
{
    text = foundation::text_utils::trim_ascii_whitespace(text);
    if (text.empty())
        return foundation::UpstreamDivergence { 0, 0 };
    if (text == "gone" || text == "[gone]")
        return std::nullopt;
    if (text.size() > 1 && text.front() == '[' && text.back() == ']')
        text = text.substr(1, text.size() - 2);
    std::optional<uint64_t> ahead;
    std::optional<uint64_t> behind;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string_view::npos)
            comma = text.size();
        std::string_view piece = foundation::text_utils::trim_ascii_whitespace(text.substr(start, comma - start));
        start = comma + 1;
        if (piece.empty())
            continue;
        if (piece.size() < 6)
            return std::nullopt;
        if (piece.starts_with("ahead ")) {
            ahead = foundation::parse_decimal<uint64_t>(piece.substr(6));
            if (!ahead)
                return std::nullopt;
        } else if (piece.starts_with("behind ")) {
            behind = foundation::parse_decimal<uint64_t>(piece.substr(7));
            if (!behind)
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    if (!ahead && !behind)
        return std::nullopt;
    return foundation::UpstreamDivergence { ahead.value_or(0), behind.value_or(0) };
}

foundation::Result<std::optional<std::pair<foundation::Upstream, git_oid>>> upstream_of(git_repository* repo, git_reference* branch)
{
    using Answer = std::optional<std::pair<foundation::Upstream, git_oid>>;
    libgit::Buf tracking;
    if (git_branch_upstream_name(&tracking.buf, repo, git_reference_name(branch)) != 0) {
        git_error_clear();
        return Answer {};
    }
    std::string full(tracking.view());
    std::string_view short_name = full;
    if (short_name.starts_with("refs/remotes/"))
        short_name.remove_prefix(13);
    else if (short_name.starts_with("refs/heads/"))
        short_name.remove_prefix(11);
    auto upstream = parse_upstream_short(bytes_to_text_lossy(short_name));
    if (!upstream)
        return Answer {};
    git_reference* raw = nullptr;
    int rc = git_reference_lookup(&raw, repo, full.c_str());
    if (rc == GIT_ENOTFOUND || rc == GIT_EINVALIDSPEC)
        return Answer {};
    if (rc != 0)
        return std::unexpected(libgit::error("try_find_reference: "));
    libgit::Reference ref(raw);
    git_reference* resolved_raw = nullptr;
    if (git_reference_resolve(&resolved_raw, ref.get()) != 0) {
        git_error_clear();
        return Answer {};
    }
    libgit::Reference resolved(resolved_raw);
    return Answer(std::pair(std::move(*upstream), *git_reference_target(resolved.get())));
}

foundation::Result<uint64_t> divergence(git_repository* repo, git_oid const& a, git_oid const& b)
{
    size_t ahead = 0;
    size_t behind = 0;
    // The graph walk counts both sides at once and stops at the merge base.
    if (git_graph_ahead_behind(&ahead, &behind, repo, &a, &b) != 0)
        return std::unexpected(libgit::error("rev_walk: "));
    return static_cast<uint64_t>(ahead);
}

foundation::Result<std::vector<foundation::Branch>> branches_with_library(git_repository* repo, bool with_upstreams)
{
    std::vector<foundation::Branch> list;
    TipIds tips;
    git_branch_iterator* raw_iter = nullptr;
    if (git_branch_iterator_new(&raw_iter, repo, GIT_BRANCH_LOCAL) != 0)
        return std::unexpected(libgit::error("local_branches: "));
    std::unique_ptr<git_branch_iterator, decltype(&git_branch_iterator_free)> iter(raw_iter, git_branch_iterator_free);
    while (true) {
        git_reference* raw_ref = nullptr;
        git_branch_t type;
        int rc = git_branch_next(&raw_ref, &type, iter.get());
        if (rc == GIT_ITEROVER)
            break;
        if (rc != 0)
            return std::unexpected(libgit::error("ref iter: "));
        libgit::Reference ref(raw_ref);
        git_oid tip;
        if (git_reference_type(ref.get()) == GIT_REFERENCE_SYMBOLIC) {
            git_reference* resolved = nullptr;
            if (git_reference_resolve(&resolved, ref.get()) != 0)
                return std::unexpected(libgit::error("peel branch: "));
            tip = *git_reference_target(resolved);
            git_reference_free(resolved);
        } else {
            tip = *git_reference_target(ref.get());
        }
        std::string_view full = git_reference_name(ref.get());
        if (full.starts_with("refs/heads/"))
            full.remove_prefix(11);
        foundation::Branch branch { bytes_to_text_lossy(full), tips.get(tip), std::nullopt, std::nullopt };
        if (with_upstreams) {
            auto upstream = TRY(upstream_of(repo, ref.get()));
            if (upstream) {
                branch.upstream = upstream->first;
                size_t ahead = 0;
                size_t behind = 0;
                if (git_graph_ahead_behind(&ahead, &behind, repo, &tip, &upstream->second) == 0)
                    branch.divergence = foundation::UpstreamDivergence { ahead, behind };
                else
                    git_error_clear();
            }
        }
        list.push_back(std::move(branch));
    }
    return list;
}

namespace {

foundation::Result<bool> read_loose_refs(std::filesystem::path const& root, std::filesystem::path const& dir,
    std::string& buffer, TipIds& tips, std::vector<foundation::Branch>& list)
{
    std::error_code ec;
    std::filesystem::directory_iterator it(dir, ec);
    if (ec)
        return std::unexpected(Error::backend("read refs dir " + dir.string() + ": " + ec.message()));
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (ec)
            return std::unexpected(Error::backend("read refs dir entry " + dir.string() + ": " + ec.message()));
        std::filesystem::path path = it->path();
        auto status = it->symlink_status(ec);
        if (ec)
            return std::unexpected(Error::backend("read refs file type " + path.string() + ": " + ec.message()));
        if (std::filesystem::is_directory(status)) {
            if (!TRY(read_loose_refs(root, path, buffer, tips, list)))
                return false;
        } else if (std::filesystem::is_regular_file(status)) {
            auto content = foundation::file_io::read_whole_file(path);
            if (!content)
                return std::unexpected(Error::backend("read branch ref " + path.string() + ": cannot open"));
            buffer = std::move(*content);
            if (!buffer.empty() && buffer.back() == '\n')
                buffer.pop_back();
            if (!buffer.empty() && buffer.back() == '\r')
                buffer.pop_back();
            auto id = libgit::oid_from_hex(buffer);
            if (!id)
                return false;
            std::string name = bytes_to_text_lossy(path.lexically_relative(root).generic_string());
            list.push_back(foundation::Branch { std::move(name), tips.get(*id), std::nullopt, std::nullopt });
        }
    }
    return true;
}

}

foundation::Result<std::pair<std::vector<foundation::Branch>, bool>> loose_branches(std::filesystem::path const& heads)
{
    std::vector<foundation::Branch> list;
    TipIds tips;
    std::string buffer;
    bool complete = TRY(read_loose_refs(heads, heads, buffer, tips, list));
    if (!complete)
        return std::pair(std::vector<foundation::Branch> {}, false);
    std::sort(list.begin(), list.end(), [](auto const& a, auto const& b) { return a.name < b.name; });
    return std::pair(std::move(list), true);
}

foundation::Result<bool> has_branch_sections(SharedRepo const& shared, BranchConfigCache& cache)
{
    std::filesystem::path common;
    std::filesystem::path git_dir = shared.git_dir();
    {
        RepoView view = TRY(shared.view());
        common = common_dir(view);
    }
    stamp::RepoFileStamp config = stamp::metadata_stamp(common / "config");
    stamp::RepoFileStamp worktree_config = stamp::metadata_stamp(git_dir / "config.worktree");
    {
        std::lock_guard lock(cache.mutex);
        if (cache.entry && cache.entry->config_stamp == config && cache.entry->worktree_config_stamp == worktree_config)
            return cache.entry->has_branch_sections;
    }
    RepoView fresh = TRY(shared.fresh_view());
    git_config* raw = nullptr;
    if (git_repository_config_snapshot(&raw, fresh) != 0)
        return std::unexpected(libgit::error("config: "));
    libgit::Config snapshot(raw);
    bool found = false;
    git_config_foreach_match(snapshot.get(), "^branch\\.", [](git_config_entry const*, void* payload) {
        *static_cast<bool*>(payload) = true;
        return 1;
    }, &found);
    git_error_clear();
    std::lock_guard lock(cache.mutex);
    cache.entry = BranchConfigCacheEntry { config, worktree_config, found };
    return found;
}

foundation::Result<std::vector<foundation::Branch>> parse_for_each_ref(std::string_view text)
{
    std::vector<foundation::Branch> list;
    TipIds tips;
    size_t start = 0;
    size_t number = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            continue;
        std::vector<std::string_view> fields;
        size_t pos = 0;
        while (true) {
            size_t tab = line.find('\t', pos);
            fields.push_back(line.substr(pos, tab == std::string_view::npos ? std::string_view::npos : tab - pos));
            if (tab == std::string_view::npos)
                break;
            pos = tab + 1;
        }
        if (fields.size() < 2 || fields.size() > 4 || fields[0].empty() || fields[1].empty())
            return std::unexpected(Error::backend("git for-each-ref branches line " + std::to_string(number) + " malformed: " + std::string(line)));
        auto id = libgit::oid_from_hex(fields[1]);
        if (!id) {
            std::string why = fields[1].size() != 40 ? "invalid length " + std::to_string(fields[1].size()) : "invalid character";
            return std::unexpected(Error::backend("git for-each-ref branch target " + std::string(fields[1]) + " invalid: " + why));
        }
        foundation::Branch branch { std::string(fields[0]), tips.get(*id), std::nullopt, std::nullopt };
        branch.upstream = parse_upstream_short(fields.size() > 2 ? fields[2] : std::string_view());
        if (branch.upstream)
            branch.divergence = parse_track(fields.size() > 3 ? fields[3] : std::string_view());
        list.push_back(std::move(branch));
    }
    return list;
}

foundation::Result<std::optional<foundation::UpstreamDivergence>> head_upstream_divergence(git_repository* repo)
{
    using Answer = std::optional<foundation::UpstreamDivergence>;
    git_reference* raw = nullptr;
    int rc = git_repository_head(&raw, repo);
    if (rc == GIT_EUNBORNBRANCH || rc == GIT_ENOTFOUND)
        return Answer {};
    if (rc != 0)
        return std::unexpected(libgit::error("head: "));
    libgit::Reference head(raw);
    if (!git_reference_is_branch(head.get()))
        return Answer {};
    auto upstream = TRY(upstream_of(repo, head.get()));
    if (!upstream)
        return Answer {};
    git_oid tip = *git_reference_target(head.get());
    size_t ahead = 0;
    size_t behind = 0;
    if (git_graph_ahead_behind(&ahead, &behind, repo, &tip, &upstream->second) != 0)
        return std::unexpected(libgit::error("rev_walk: "));
    return Answer(foundation::UpstreamDivergence { ahead, behind });
}

}

namespace git_backend::repo::branches {

namespace {

// A signed decimal with an optional sign and nothing else; none when out of range.
std::optional<int64_t> parse_signed_decimal(std::string_view text)
{
    return foundation::parse_decimal<int64_t>(text, foundation::PlusSign::Allowed);
}

}

std::vector<std::pair<std::string, foundation::RefMetadata>> parse_ref_metadata(std::string_view text)
{
    std::vector<std::pair<std::string, foundation::RefMetadata>> pairs;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        // At most four fields: a subject holding a NUL keeps it.
        std::array<std::optional<std::string_view>, 4> fields;
        for (size_t i = 0; i < fields.size(); ++i) {
            size_t nul = i + 1 < fields.size() ? line.find('\0') : std::string_view::npos;
            fields[i] = line.substr(0, nul);
            if (nul == std::string_view::npos)
                break;
            line.remove_prefix(nul + 1);
        }
        if (fields[0]->empty() || !fields[2])
            continue;
        auto time = parse_signed_decimal(foundation::text_utils::trim_ascii_whitespace(*fields[2]));
        if (!time)
            continue;
        pairs.emplace_back(std::string(*fields[0]),
            foundation::RefMetadata { std::string(fields[1].value_or("")), *time, std::string(fields[3].value_or("")) });
    }
    return pairs;
}

}
