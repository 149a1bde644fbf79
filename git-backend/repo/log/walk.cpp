#include "git-backend/repo/log/walk.h"

#include "git-backend/repo/log/commit_bytes.h"

#include <algorithm>
#include <cstring>

namespace git_backend::repo::log {

size_t OidHash::operator()(git_oid const& id) const noexcept
{
    size_t value;
    std::memcpy(&value, id.id, sizeof value);
    return value;
}

foundation::Error walk_error(std::string_view words, std::string_view text)
{
    std::string message(libgit::prefix);
    message += words;
    message += text;
    return foundation::Error::backend(std::move(message));
}

CommitTimeWalk::CommitTimeWalk(CommitReader reader)
    : m_reader(std::move(reader))
{
}

foundation::Result<std::unique_ptr<CommitTimeWalk>> CommitTimeWalk::build(std::filesystem::path const& git_dir,
    std::vector<git_oid> const& tips, bool first_parent, ShallowSet shallow)
{
    auto reader = CommitReader::open(git_dir);
    if (!reader)
        return std::unexpected(walk_error("walk: ", reader.error().text));
    std::unique_ptr<CommitTimeWalk> walk(new CommitTimeWalk(std::move(*reader)));
    walk->m_first_parent = first_parent;
    walk->m_shallow = shallow ? std::move(shallow) : std::make_shared<std::vector<git_oid> const>();
    for (git_oid const& tip : tips) {
        if (auto queued = walk->enqueue(tip); !queued)
            return std::unexpected(walk_error("walk: ", queued.error().text));
    }
    return walk;
}

bool CommitTimeWalk::is_shallow(git_oid const& id) const
{
    return std::binary_search(m_shallow->begin(), m_shallow->end(), id,
        [](git_oid const& a, git_oid const& b) { return git_oid_cmp(&a, &b) < 0; });
}

std::expected<void, ReadFailure> CommitTimeWalk::enqueue(git_oid const& id)
{
    if (!m_seen.insert(id).second)
        return {};
    Queued queued { 0, m_seq++, id, {} };
    TRY(m_reader.read(id, queued.raw));
    ParsedCommit parsed;
    parse_commit_bytes(queued.raw, parsed, true);
    queued.time = parsed.committer_time.value_or(0);
    if (m_first_parent)
        m_fifo.push_back(std::move(queued));
    else
        m_heap.push(std::move(queued));
    return {};
}

std::expected<std::optional<WalkEntry>, ReadFailure> CommitTimeWalk::next()
{
    Queued current;
    if (m_first_parent) {
        if (m_fifo.empty())
            return std::optional<WalkEntry> {};
        current = std::move(m_fifo.front());
        m_fifo.pop_front();
    } else {
        if (m_heap.empty())
            return std::optional<WalkEntry> {};
        current = std::move(const_cast<Queued&>(m_heap.top()));
        m_heap.pop();
    }
    ParsedCommit parsed;
    if (!parse_commit_bytes(current.raw, parsed, m_first_parent))
        return std::unexpected(ReadFailure { ReadFailure::Cause::Other, "corrupt commit " + libgit::oid_hex(current.id) });
    WalkEntry entry;
    entry.id = current.id;
    entry.time = parsed.committer_time;
    // The parents of a shallow commit are not in the repository: the walk
    // stops there and the commit keeps the parent ids it records.
    if (!is_shallow(current.id)) {
        for (git_oid const& parent : parsed.parents)
            TRY(enqueue(parent));
    }
    entry.parents = std::move(parsed.parents);
    entry.raw = std::move(current.raw);
    return std::optional<WalkEntry>(std::move(entry));
}

}
