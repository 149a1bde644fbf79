// Squashing the top of the branch into one commit with git's plumbing: the
// new commit gets HEAD's tree and the oldest commit's author, and HEAD moves
// only if it is still where the squash was prepared.

#include "git-backend/repo/backend_repo.h"

#include "foundation/process/output_text.h"
#include "foundation/squash/squash.h"
#include "foundation/util/text_utils.h"
#include "git-backend/repo/commands.h"
#include "git-backend/repo/head.h"
#include "git-backend/repo/history/readers.h"
#include "git-backend/util/run_wrappers.h"

#include <fmt/format.h>

namespace git_backend::repo {

using namespace foundation;

namespace {

struct SquashRun {
    std::vector<std::string> commits;
    std::vector<std::string> merges;
    std::string base;
};

std::string lower(std::string_view id)
{
    std::string text(id);
    for (char& c : text)
        if (c >= 'A' && c <= 'F')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The one commit among the candidate and the side parents that all others descend into, if any.
Result<std::optional<std::string>> single_base(BackendRepo& repo, std::string const& candidate, std::vector<std::string> const& sides)
{
    auto command = commands::git_cmd(repo);
    command.arg_list({ "merge-base", "--independent" });
    command.arg(candidate);
    for (auto const& side : sides)
        command.arg(side);
    auto bytes = TRY(util::run_git_capture_bytes(std::move(command), "git merge-base --independent"));
    std::string text = foundation::process::output_text::bytes_to_text_preserving_utf8(bytes);
    std::vector<std::string> ids;
    for (auto raw : history::lines_of(text)) {
        auto line = foundation::text_utils::trim_ascii_whitespace(raw);
        if (!line.empty())
            ids.emplace_back(line);
    }
    if (ids.size() == 1)
        return std::optional<std::string>(ids.front());
    return std::optional<std::string> {};
}

Result<SquashRun> squash_run(BackendRepo& repo, git_repository* handle, std::string_view head_id, std::string_view oldest_id)
{
    std::string head = lower(head_id);
    std::string oldest = lower(oldest_id);
    SquashRun run;
    std::vector<std::string> sides;
    std::string current = head;
    std::string candidate;
    while (true) {
        auto parents = TRY(history::parents(handle, current));
        if (parents.empty())
            return std::unexpected(Error::backend("squash: commit " + current + " has no parent to squash onto"));
        if (parents.size() >= 2) {
            run.merges.push_back(current);
            sides.insert(sides.end(), parents.begin() + 1, parents.end());
        }
        run.commits.push_back(current);
        if (current == oldest) {
            candidate = parents.front();
            break;
        }
        if (run.commits.size() > 9999)
            return std::unexpected(Error::backend("squash: " + oldest + " is not a first-parent ancestor of " + head));
        current = parents.front();
    }
    if (sides.empty()) {
        run.base = candidate;
        return run;
    }
    if (auto single = TRY(single_base(repo, candidate, sides))) {
        run.base = *single;
        return run;
    }
    std::string c = candidate;
    while (true) {
        auto parents = TRY(history::parents(handle, c));
        if (parents.empty())
            return std::unexpected(Error::backend("squash: the merge in the selection joins a line that shares no history with the branch, so one commit cannot stand in for the selection\nSquash the commits on one side of the merge instead."));
        if (TRY(single_base(repo, parents.front(), sides))) {
            auto commit = TRY(history::commit(handle, c));
            std::string_view summary = git_commit_summary(commit.get()) ? git_commit_summary(commit.get()) : "";
            return std::unexpected(Error::backend(fmt::format(
                "squash: select down to {} \"{}\" to squash over this merge\nThe merge brings in a line the selection does not reach down to, so one commit cannot stand in for the selection until it reaches where the lines met.",
                commands::short_id(c), foundation::text_utils::trim_ascii_whitespace(summary))));
        }
        c = parents.front();
    }
}

struct Author {
    std::string name;
    std::string email;
    std::string date;
};

Result<Author> author_of(git_repository* handle, std::string_view oldest)
{
    auto commit = TRY(history::commit(handle, oldest));
    git_signature const* signature = git_commit_author(commit.get());
    if (!signature)
        return std::unexpected(Error::backend("author " + std::string(oldest) + ": unreadable signature"));
    int offset = signature->when.offset;
    int magnitude = offset < 0 ? -offset : offset;
    return Author {
        foundation::process::output_text::bytes_to_text_lossy(signature->name ? signature->name : ""),
        foundation::process::output_text::bytes_to_text_lossy(signature->email ? signature->email : ""),
        fmt::format("{} {}{:02}{:02}", static_cast<int64_t>(signature->when.time), offset < 0 ? '-' : '+', magnitude / 60, magnitude % 60),
    };
}

}

Result<std::string> BackendRepo::squash_message_preview(CommitId const& oldest, CommitId const& head)
{
    TRY(util::validate_hex_commit_id(oldest));
    TRY(util::validate_hex_commit_id(head));
    RepoView view = TRY(m_shared.view());
    auto run = TRY(squash_run(*this, view, head.as_str(), oldest.as_str()));
    std::vector<std::string> messages;
    for (auto it = run.commits.rbegin(); it != run.commits.rend(); ++it) {
        if (std::ranges::find(run.merges, *it) != run.merges.end())
            continue;
        auto commit = TRY(history::commit(view, *it));
        std::string text = foundation::process::output_text::bytes_to_text_preserving_utf8(git_commit_message_raw(commit.get()));
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
            text.pop_back();
        messages.push_back(std::move(text));
    }
    return foundation::squash::build_squash_message(messages);
}

Result<CommandOutput> BackendRepo::squash_commits_with_output(CommitId const& oldest, CommitId const& expected_head, std::string_view message)
{
    TRY(util::validate_hex_commit_id(oldest));
    TRY(util::validate_hex_commit_id(expected_head));
    if (foundation::text_utils::trim_ascii_whitespace(message).empty())
        return std::unexpected(Error::backend("squash: commit message must not be empty"));
    RepoView view = TRY(reopen_repo());
    auto head = TRY(history::head_id_or_none(view));
    if (!head)
        return std::unexpected(Error::backend("squash: HEAD is unborn"));
    if (!commands::same_id(libgit::oid_hex(*head), expected_head.as_str()))
        return std::unexpected(Error::backend("squash aborted: HEAD moved since the squash was prepared"));
    auto run = TRY(squash_run(*this, view, expected_head.as_str(), oldest.as_str()));
    if (run.commits.size() < 2)
        return std::unexpected(Error::backend("squash: needs at least two commits"));
    auto author = TRY(author_of(view, oldest.as_str()));

    bool sign = false;
    {
        git_config* raw = nullptr;
        if (git_repository_config_snapshot(&raw, view) == 0) {
            libgit::Config config(raw);
            int value = 0;
            if (git_config_get_bool(&value, config.get(), "commit.gpgsign") == 0)
                sign = value != 0;
        }
    }
    auto tree = commands::git_cmd(*this);
    tree.arg("commit-tree");
    if (sign)
        tree.arg("-S");
    tree.arg(expected_head.to_string() + "^{tree}");
    tree.arg("-p");
    tree.arg(run.base);
    tree.arg("-m");
    tree.arg(message);
    tree.set_env("GIT_AUTHOR_NAME", author.name);
    tree.set_env("GIT_AUTHOR_EMAIL", author.email);
    tree.set_env("GIT_AUTHOR_DATE", author.date);
    auto created = TRY(util::run_git_capture(std::move(tree), "git commit-tree"));
    std::string new_id(foundation::text_utils::trim_ascii_whitespace(created));
    if (new_id.empty())
        return std::unexpected(Error::backend("squash: git commit-tree produced no commit id"));

    auto move = commands::git_cmd(*this);
    move.arg_list({ "update-ref", "-m" });
    move.arg(fmt::format("squash: {} commits", run.commits.size()));
    move.arg("HEAD");
    move.arg(new_id);
    move.arg(expected_head.as_str());
    return util::run_git_with_output(std::move(move), "git update-ref HEAD " + new_id);
}

}
