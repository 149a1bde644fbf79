// Commit details: message, identities, dates, parents and the changed files
// against the first parent with line counts.

#include "git-backend/repo/backend_repo.h"

#include "foundation/process/output_text.h"
#include "git-backend/repo/history/readers.h"
#include "git-backend/repo/log/commit_stats.h"

#include <fmt/format.h>

#include <ctime>

namespace git_backend::repo {

using namespace foundation;

namespace {

// "%Y-%m-%dT%H:%M:%S%:z" in the commit's own offset; the decimal seconds when that cannot be formed.
std::string format_time(int64_t seconds, int offset_minutes)
{
    std::time_t shifted = static_cast<std::time_t>(seconds + int64_t(offset_minutes) * 60);
    std::tm parts {};
    if (!gmtime_r(&shifted, &parts))
        return std::to_string(seconds);
    int magnitude = offset_minutes < 0 ? -offset_minutes : offset_minutes;
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}{}{:02}:{:02}", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
        parts.tm_min, parts.tm_sec, offset_minutes < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
}

}

Result<CommitDetails> BackendRepo::commit_details(CommitId const& id)
{
    RepoView view = TRY(m_shared.view());
    auto commit = TRY(history::commit(view, id.as_str()));
    git_commit* c = commit.get();
    CommitDetails details;
    details.id = id;
    if (git_signature const* author = git_commit_author(c)) {
        details.author_name = foundation::process::output_text::bytes_to_text_preserving_utf8(author->name ? author->name : "");
        details.author_email = foundation::process::output_text::bytes_to_text_preserving_utf8(author->email ? author->email : "");
        details.authored_at_unix = author->when.time;
    }
    git_signature const* committer = git_commit_committer(c);
    if (!committer)
        return std::unexpected(Error::backend(std::string(libgit::prefix) + "commit time " + id.to_string() + ": no committer"));
    details.committed_at_unix = committer->when.time;
    details.committed_at = format_time(committer->when.time, committer->when.offset);
    unsigned parents = git_commit_parentcount(c);
    for (unsigned i = 0; i < parents; ++i)
        details.parent_ids.emplace_back(libgit::oid_hex(*git_commit_parent_id(c, i)));
    {
        char const* raw = git_commit_message_raw(c);
        details.message = foundation::process::output_text::bytes_to_text_preserving_utf8(raw ? raw : "");
        while (!details.message.empty() && std::isspace(static_cast<unsigned char>(details.message.back())))
            details.message.pop_back();
    }
    git_tree* tree_raw = nullptr;
    if (git_commit_tree(&tree_raw, c) != 0)
        return std::unexpected(libgit::error("commit tree: "));
    libgit::Tree tree(tree_raw);
    if (parents == 0) {
        details.files = TRY(log::commit_stats::tree_changes(view, nullptr, tree.get()));
        return details;
    }
    git_object* parent_raw = nullptr;
    int rc = git_object_lookup(&parent_raw, view, git_commit_parent_id(c, 0), GIT_OBJECT_ANY);
    if (rc == GIT_ENOTFOUND)
        return details; // a shallow boundary: nothing to compare with
    if (rc != 0)
        return std::unexpected(libgit::error("parent object: "));
    libgit::Object parent(parent_raw);
    if (git_object_type(parent_raw) != GIT_OBJECT_COMMIT)
        return std::unexpected(Error::backend(std::string(libgit::prefix) + "parent commit: not a commit"));
    git_tree* parent_tree_raw = nullptr;
    if (git_commit_tree(&parent_tree_raw, reinterpret_cast<git_commit*>(parent_raw)) != 0)
        return std::unexpected(libgit::error("parent tree: "));
    libgit::Tree parent_tree(parent_tree_raw);
    details.files = TRY(log::commit_stats::tree_changes(view, parent_tree.get(), tree.get()));
    return details;
}

}
