// Reads of chosen commits: their full messages, recent messages for reuse,
// and the replay order of a selection (ancestors first, the caller's order
// among independent commits).

#include "git-backend/repo/backend_repo.h"

#include "foundation/process/output_text.h"
#include "foundation/util/text_utils.h"
#include "git-backend/repo/history/readers.h"

#include <cstring>
#include <queue>
#include <unordered_map>
#include <unordered_set>

namespace git_backend::repo {

using namespace foundation;

namespace {

struct OidHash {
    size_t operator()(git_oid const& id) const noexcept
    {
        size_t hash = 0;
        std::memcpy(&hash, id.id, sizeof hash);
        return hash;
    }
};
struct OidEqual {
    bool operator()(git_oid const& a, git_oid const& b) const noexcept { return git_oid_equal(&a, &b); }
};

std::string full_message(git_commit* commit)
{
    char const* raw = git_commit_message_raw(commit);
    std::string text = foundation::process::output_text::bytes_to_text_preserving_utf8(raw ? raw : "");
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    return text;
}

// The parent ids in the commit's header, read without parsing the whole commit.
Result<std::vector<git_oid>> parents_of(git_repository* repo, git_oid const& id)
{
    git_commit* raw = nullptr;
    if (git_commit_lookup(&raw, repo, &id) != 0)
        return std::unexpected(Error::backend(libgit::last_message()));
    libgit::Commit commit(raw);
    std::vector<git_oid> parents;
    unsigned count = git_commit_parentcount(raw);
    for (unsigned i = 0; i < count; ++i)
        parents.push_back(*git_commit_parent_id(raw, i));
    return parents;
}

}

Result<std::vector<std::string>> BackendRepo::commit_messages(std::span<CommitId const> ids)
{
    RepoView view = TRY(m_shared.view());
    std::vector<std::string> messages;
    for (auto const& id : ids) {
        auto commit = TRY(history::commit(view, id.as_str()));
        messages.push_back(full_message(commit.get()));
    }
    return messages;
}

Result<std::vector<RecentCommitMessage>> BackendRepo::recent_commit_messages(size_t count)
{
    if (count == 0)
        return std::vector<RecentCommitMessage> {};
    size_t wanted = std::min<size_t>(count, 100);
    auto page = TRY(log_head_page(std::min<size_t>(wanted * 5, 100), std::nullopt));
    RepoView view = TRY(m_shared.view());
    std::unordered_set<std::string> seen;
    std::vector<RecentCommitMessage> taken;
    for (auto const& row : page.commits) {
        auto commit = TRY(history::commit(view, row.id.as_str()));
        std::string message = full_message(commit.get());
        if (foundation::text_utils::trim_ascii_whitespace(message).empty() || !seen.insert(message).second)
            continue;
        taken.push_back(RecentCommitMessage { row.id, row.summary, std::move(message) });
        if (taken.size() == wanted)
            break;
    }
    return taken;
}

Result<std::vector<CommitId>> BackendRepo::topologically_order_commits(std::span<CommitId const> ids)
{
    if (ids.empty())
        return std::vector<CommitId> {};
    RepoView view = TRY(m_shared.view());
    std::unordered_map<git_oid, size_t, OidHash, OidEqual> members;
    std::vector<git_oid> resolved;
    std::vector<std::vector<git_oid>> first_parents;
    first_parents.reserve(ids.size());
    for (size_t k = 0; k < ids.size(); ++k) {
        // A full id needs no revision parsing; anything else is resolved as git would.
        libgit::Commit commit;
        if (auto oid = libgit::oid_from_hex(ids[k].as_str())) {
            git_commit* raw = nullptr;
            if (git_commit_lookup(&raw, view, &*oid) == 0)
                commit.reset(raw);
        }
        if (!commit)
            commit = TRY(history::commit(view, ids[k].as_str()));
        git_oid id = *git_commit_id(commit.get());
        if (!members.emplace(id, k).second)
            return std::unexpected(Error::backend("duplicate commit in replay order: " + ids[k].to_string()));
        resolved.push_back(id);
        std::vector<git_oid> parents;
        for (unsigned i = 0; i < git_commit_parentcount(commit.get()); ++i)
            parents.push_back(*git_commit_parent_id(commit.get(), i));
        first_parents.push_back(std::move(parents));
    }
    std::vector<std::vector<size_t>> successors(ids.size());
    std::vector<size_t> in_degree(ids.size(), 0);
    for (size_t k = 0; k < ids.size(); ++k) {
        std::vector<git_oid> stack = std::move(first_parents[k]);
        std::unordered_set<git_oid, OidHash, OidEqual> visited;
        std::unordered_set<size_t> linked;
        while (!stack.empty()) {
            git_oid id = stack.back();
            stack.pop_back();
            if (!visited.insert(id).second)
                continue;
            if (auto member = members.find(id); member != members.end()) {
                size_t j = member->second;
                if (j != k && linked.insert(j).second) {
                    successors[j].push_back(k);
                    ++in_degree[k];
                }
                continue;
            }
            auto next = parents_of(view, id);
            if (!next)
                return std::unexpected(Error::backend(std::string(libgit::prefix) + "traverse ancestors of " + ids[k].to_string() + ": " + next.error().display_text()));
            stack.insert(stack.end(), next->begin(), next->end());
        }
    }
    // Always the lowest ready index next, so independent commits keep the caller's order.
    std::priority_queue<size_t, std::vector<size_t>, std::greater<>> ready;
    for (size_t k = 0; k < ids.size(); ++k)
        if (in_degree[k] == 0)
            ready.push(k);
    std::vector<CommitId> ordered;
    while (!ready.empty()) {
        size_t k = ready.top();
        ready.pop();
        ordered.push_back(ids[k]);
        for (size_t next : successors[k])
            if (--in_degree[next] == 0)
                ready.push(next);
    }
    if (ordered.size() != ids.size())
        return std::unexpected(Error::backend("commit graph contains a cycle while ordering replay commits"));
    return ordered;
}

}
