#include "git-backend/repo/log/reflog.h"

#include <algorithm>

namespace git_backend::repo::log::reflog {

foundation::Result<std::vector<ReflogLine>> reflog_lines_rev(git_repository* repo, std::string const& name, std::optional<size_t> limit)
{
    std::vector<ReflogLine> lines;
    git_reflog* raw = nullptr;
    if (git_reflog_read(&raw, repo, name.c_str()) != 0)
        return std::unexpected(libgit::error("reflog " + name + ": "));
    libgit::Reflog log(raw);
    size_t count = git_reflog_entrycount(log.get());
    if (limit)
        lines.reserve(std::min<size_t>({ *limit, count, 512 }));
    // Index 0 is the newest entry.
    for (size_t i = 0; i < count; ++i) {
        if (limit && lines.size() >= *limit)
            break;
        git_reflog_entry const* entry = git_reflog_entry_byindex(log.get(), i);
        if (!entry)
            return std::unexpected(libgit::error("reflog " + name + ": "));
        ReflogLine line;
        line.old_id = *git_reflog_entry_id_old(entry);
        line.new_id = *git_reflog_entry_id_new(entry);
        if (git_signature const* who = git_reflog_entry_committer(entry)) {
            line.name = who->name ? who->name : "";
            line.email = who->email ? who->email : "";
            line.time = who->when.time;
            line.offset_minutes = who->when.offset;
        }
        if (char const* message = git_reflog_entry_message(entry))
            line.message = message;
        lines.push_back(std::move(line));
    }
    return lines;
}

foundation::Result<std::vector<ReflogLine>> stash_reflog_lines(git_repository* repo, bool limited)
{
    git_reference* raw = nullptr;
    int rc = git_reference_lookup(&raw, repo, "refs/stash");
    if (rc == GIT_ENOTFOUND)
        return std::vector<ReflogLine> {};
    if (rc != 0)
        return std::unexpected(libgit::error("try_find_reference refs/stash: "));
    git_reference_free(raw);
    return reflog_lines_rev(repo, "refs/stash", limited ? std::optional<size_t>(50) : std::nullopt);
}

}
