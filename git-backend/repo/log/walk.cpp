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

foundation::Result<std::unique_ptr<LogWalk>> LogWalk::build(std::filesystem::path const& git_dir,
    std::vector<git_oid> const& tips, Order order, bool first_parent, ShallowSet shallow)
{
    libgit::ensure_initialised();
    std::unique_ptr<LogWalk> walk(new LogWalk());
    walk->m_order = order;
    walk->m_first_parent = first_parent;
    walk->m_shallow = shallow ? std::move(shallow) : std::make_shared<std::vector<git_oid> const>();
    git_repository* repo = nullptr;
    if (git_repository_open_ext(&repo, git_dir.c_str(), GIT_REPOSITORY_OPEN_NO_SEARCH | GIT_REPOSITORY_OPEN_NO_DOTGIT, nullptr) != 0)
        return std::unexpected(libgit::error("walk: "));
    walk->m_repo.reset(repo);
    git_odb* odb = nullptr;
    if (git_repository_odb(&odb, repo) != 0)
        return std::unexpected(libgit::error("walk: "));
    walk->m_odb.reset(odb);
    for (git_oid const& tip : tips)
        TRY(walk->enqueue(tip, true));
    return walk;
}

bool LogWalk::is_shallow(git_oid const& id) const
{
    return std::binary_search(m_shallow->begin(), m_shallow->end(), id,
        [](git_oid const& a, git_oid const& b) { return git_oid_cmp(&a, &b) < 0; });
}

foundation::Result<bool> LogWalk::read(git_oid const& id, std::string& raw)
{
    git_odb_object* object = nullptr;
    int rc = git_odb_read(&object, m_odb.get(), &id);
    if (rc == GIT_ENOTFOUND)
        return false;
    if (rc != 0)
        return std::unexpected(libgit::error("walk: "));
    libgit::OdbObject owned(object);
    if (git_odb_object_type(object) != GIT_OBJECT_COMMIT) {
        git_error_set_str(GIT_ERROR_INVALID, "object is not a commit");
        return std::unexpected(libgit::error("walk: "));
    }
    raw.assign(static_cast<char const*>(git_odb_object_data(object)), git_odb_object_size(object));
    return true;
}

foundation::Result<void> LogWalk::enqueue(git_oid const& id, bool is_tip)
{
    if (!m_seen.insert(id).second)
        return {};
    Queued queued { 0, m_seq++, id, {} };
    bool found = TRY(read(id, queued.raw));
    if (!found) {
        git_error_set_str(GIT_ERROR_ODB, ("object not found - no match for id (" + libgit::oid_hex(id) + ")").c_str());
        return std::unexpected(libgit::error("walk: "));
    }
    (void)is_tip;
    ParsedCommit parsed;
    parse_commit_bytes(queued.raw, parsed, true);
    queued.time = parsed.committer_time.value_or(0);
    if (m_first_parent)
        m_fifo.push_back(std::move(queued));
    else
        m_heap.push(std::move(queued));
    return {};
}

foundation::Result<std::optional<WalkEntry>> LogWalk::next()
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
    if (!parse_commit_bytes(current.raw, parsed, m_first_parent)) {
        git_error_set_str(GIT_ERROR_INVALID, ("corrupt commit " + libgit::oid_hex(current.id)).c_str());
        return std::unexpected(libgit::error("walk: "));
    }
    WalkEntry entry;
    entry.id = current.id;
    entry.time = parsed.committer_time;
    // The parents of a shallow commit are not in the repository: the walk
    // stops there and the commit keeps the parent ids it records.
    if (!is_shallow(current.id)) {
        for (git_oid const& parent : parsed.parents)
            TRY(enqueue(parent, false));
    }
    entry.parents = std::move(parsed.parents);
    entry.raw = std::move(current.raw);
    return std::optional<WalkEntry>(std::move(entry));
}

}
