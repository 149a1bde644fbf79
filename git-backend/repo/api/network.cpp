// Fetch, pull and push, remotes and upstreams, and the maintenance commands
// that follow a fetch (pruning merged branches, rebuilding the commit-graph).
// Every command runs git through the runner, which hands the caller's staged
// credentials to the commands that may ask for them.

#include "git-backend/repo/backend_repo.h"
#include "git-backend/repo/backend_repo_internal.h"

#include "foundation/process/output_text.h"
#include "foundation/services/pull_mode.h"
#include "foundation/services/push.h"
#include "foundation/util/text_utils.h"
#include "git-backend/repo/commands.h"
#include "git-backend/repo/git_command.h"
#include "git-backend/repo/history/readers.h"
#include "git-backend/repo/remotes.h"
#include "git-backend/util/run_wrappers.h"

#include <set>

namespace git_backend::repo {

using namespace foundation;

namespace {

using foundation::process::output_text::bytes_to_text_preserving_utf8;

std::vector<std::string_view> pull_options(PullMode mode)
{
    switch (mode) {
    case PullMode::Merge:
        return { "--no-rebase", "--ff" };
    case PullMode::FastForwardOnly:
        return { "--ff-only" };
    case PullMode::Rebase:
        return { "--rebase" };
    case PullMode::Default:
    case PullMode::FastForwardIfPossible:
        break;
    }
    return { "--ff" };
}

// The remote to use for a branch without upstream: "origin" when there is one, else the first by name.
Result<std::optional<std::string>> default_remote(BackendRepo& repo)
{
    auto remotes = TRY(repo.list_remotes());
    if (remotes.empty())
        return std::optional<std::string> {};
    for (auto const& remote : remotes)
        if (remote.name == "origin")
            return std::optional<std::string>("origin");
    return std::optional<std::string>(remotes.front().name);
}

Result<CommandOutput> fetch_all(BackendRepo& repo, bool prune, bool capture)
{
    auto command = commands::git_cmd(repo);
    command.arg_list({ "fetch", "--all" });
    if (prune)
        command.arg("--prune");
    return commands::run(std::move(command), prune ? "git fetch --all --prune" : "git fetch --all", capture);
}

Result<CommandOutput> pull(BackendRepo& repo, PullMode mode, bool capture)
{
    auto branch = TRY(checked_out_branch(repo));
    if (branch && !TRY(upstream_of(repo, *branch))) {
        if (auto remote = TRY(default_remote(repo))) {
            TRY(check_argument(*remote, "remote name"));
            TRY(check_argument(*branch, "branch name"));
            auto command = commands::git_cmd(repo);
            command.arg("pull");
            for (auto option : pull_options(mode))
                command.arg(option);
            command.arg("--");
            command.arg(*remote);
            command.arg(*branch);
            auto output = TRY(commands::run(std::move(command), "git pull " + *remote + " " + *branch, capture));
            auto upstream = commands::git_cmd(repo);
            upstream.arg_list({ "branch", "--set-upstream-to" });
            upstream.arg(*remote + "/" + *branch);
            upstream.arg("--");
            upstream.arg(*branch);
            TRY(util::run_git_simple(std::move(upstream), "git branch --set-upstream-to"));
            return output;
        }
    }
    auto command = commands::git_cmd(repo);
    command.arg("pull");
    for (auto option : pull_options(mode))
        command.arg(option);
    return commands::run(std::move(command), "git pull", capture);
}

Result<CommandOutput> push(BackendRepo& repo, bool capture)
{
    auto branch = TRY(checked_out_branch(repo));
    if (branch) {
        if (auto upstream = TRY(upstream_of(repo, *branch)))
            return push_head(repo, upstream->remote, upstream->branch, "", capture);
        if (auto remote = TRY(default_remote(repo)))
            return push_head(repo, *remote, *branch, "--set-upstream", capture);
    }
    auto command = commands::git_cmd(repo);
    command.arg("push");
    return commands::run(std::move(command), "git push", capture);
}

// Drops a remote-tracking reference the remote no longer has; failures are ignored.
void forget_ref(BackendRepo& repo, std::string const& name)
{
    auto view = repo.reopen_repo();
    if (!view)
        return;
    git_reference* raw = nullptr;
    if (git_reference_lookup(&raw, *view, name.c_str()) != 0)
        return;
    libgit::Reference reference(raw);
    git_reference_delete(reference.get());
}

Result<std::string> capture_text(BackendRepo& repo, std::initializer_list<std::string_view> args, std::string_view label)
{
    auto command = commands::git_cmd(repo);
    command.arg_list(args);
    auto bytes = TRY(util::run_git_capture_bytes(std::move(command), label));
    return bytes_to_text_preserving_utf8(bytes);
}

// Refuses to act when the checked-out branch or HEAD moved since the caller decided.
Result<void> require_still_at(BackendRepo& repo, std::string const& what, std::string const& local_branch, CommitId const& expected_head)
{
    auto current = TRY(checked_out_branch(repo));
    if (!current)
        return std::unexpected(Error::backend("stale " + what + ": expected branch " + local_branch + ", but HEAD is detached"));
    if (*current != local_branch)
        return std::unexpected(Error::backend("stale " + what + ": expected branch " + local_branch + ", but current branch is " + *current));
    auto head = TRY(commands::head_for_outcome(repo));
    if (!head)
        return std::unexpected(Error::backend("stale " + what + ": current HEAD does not point to a commit"));
    if (*head != expected_head)
        return std::unexpected(Error::backend("stale " + what + ": expected HEAD " + expected_head.to_string() + ", but current HEAD is " + head->to_string()));
    return {};
}

Result<CommandOutput> push_after_commit(BackendRepo& repo, SafePushAfterCommitTarget const& target, bool set_upstream)
{
    TRY(check_argument(target.remote, "remote name"));
    TRY(check_argument(target.branch, "branch name"));
    TRY(check_argument(target.local_branch, "local branch name"));
    TRY(util::validate_hex_commit_id(target.local_head));
    TRY(require_still_at(repo, "push-after-commit target", target.local_branch, target.local_head));
    // Without an upstream to set, exactly the decided commit is pushed.
    std::string source = set_upstream ? "refs/heads/" + target.local_branch : target.local_head.to_string();
    std::string refspec = source + ":refs/heads/" + target.branch;
    auto command = commands::git_cmd(repo);
    command.arg("push");
    if (set_upstream)
        command.arg("--set-upstream");
    command.arg("--");
    command.arg(target.remote);
    command.arg(refspec);
    return util::run_git_with_output(std::move(command), std::string("git push ") + (set_upstream ? "--set-upstream " : "") + target.remote + " " + refspec);
}

std::set<std::string> line_set(std::string_view text)
{
    std::set<std::string> lines;
    for (auto line : history::lines_of(text)) {
        auto trimmed = foundation::text_utils::trim_ascii_whitespace(line);
        if (!trimmed.empty())
            lines.emplace(trimmed);
    }
    return lines;
}

}

Result<void> BackendRepo::fetch_all()
{
    TRY(repo::fetch_all(*this, true, false));
    return {};
}

Result<CommandOutput> BackendRepo::fetch_all_with_output()
{
    return repo::fetch_all(*this, true, true);
}

Result<CommandOutput> BackendRepo::fetch_all_with_output_prune(bool prune)
{
    return repo::fetch_all(*this, prune, true);
}

Result<CommandOutput> BackendRepo::fetch_ref_with_output(std::string_view remote, std::string_view reference)
{
    TRY(check_argument(remote, "remote"));
    TRY(check_argument(reference, "reference"));
    auto command = commands::git_cmd(*this);
    command.arg_list({ "fetch", "--no-tags" });
    command.arg(remote);
    command.arg(reference);
    return util::run_git_with_output(std::move(command), "git fetch " + std::string(remote) + " " + std::string(reference));
}

Result<void> BackendRepo::pull(PullMode mode)
{
    TRY(repo::pull(*this, mode, false));
    return {};
}

Result<CommandOutput> BackendRepo::pull_with_output(PullMode mode)
{
    return repo::pull(*this, mode, true);
}

Result<CommandOutput> BackendRepo::pull_branch_with_output(std::string_view remote, std::string_view branch)
{
    TRY(check_argument(remote, "remote name"));
    TRY(check_argument(branch, "branch name"));
    auto command = commands::plain_git_cmd(*this);
    command.arg_list({ "pull", "--no-rebase", "--ff", "--" });
    command.arg(remote);
    command.arg(branch);
    return util::run_git_with_output(std::move(command), "git pull --no-rebase --ff " + std::string(remote) + " " + std::string(branch));
}

Result<void> BackendRepo::push()
{
    TRY(repo::push(*this, false));
    return {};
}

Result<CommandOutput> BackendRepo::push_with_output()
{
    return repo::push(*this, true);
}

Result<void> BackendRepo::push_set_upstream(std::string_view remote, std::string_view branch)
{
    TRY(push_head(*this, remote, branch, "--set-upstream", false));
    return {};
}

Result<CommandOutput> BackendRepo::push_set_upstream_with_output(std::string_view remote, std::string_view branch)
{
    return push_head(*this, remote, branch, "--set-upstream", true);
}

Result<CommandOutput> BackendRepo::push_branch_to_remote_with_output(std::string_view remote, std::string_view local_branch, std::string_view remote_branch)
{
    TRY(check_argument(remote, "remote name"));
    TRY(check_argument(local_branch, "local branch name"));
    TRY(check_argument(remote_branch, "remote branch name"));
    std::string refspec = std::string(local_branch) + ":refs/heads/" + std::string(remote_branch);
    auto command = commands::git_cmd(*this);
    command.arg_list({ "push", "--" });
    command.arg(remote);
    command.arg(refspec);
    return util::run_git_with_output(std::move(command), "git push " + std::string(remote) + " " + refspec);
}

Result<CommandOutput> BackendRepo::set_upstream_branch_with_output(std::string_view branch, std::string_view upstream)
{
    TRY(check_argument(branch, "branch name"));
    std::string_view trimmed = foundation::text_utils::trim_ascii_whitespace(upstream);
    size_t slash = trimmed.find('/');
    if (trimmed.ends_with("/HEAD") || slash == std::string_view::npos || slash == 0 || slash + 1 == trimmed.size())
        return std::unexpected(Error::backend("invalid upstream: expected remote/branch"));
    TRY(check_argument(trimmed.substr(0, slash), "remote name"));
    TRY(check_argument(trimmed.substr(slash + 1), "branch name"));
    auto command = commands::git_cmd(*this);
    command.arg_list({ "branch", "--set-upstream-to" });
    command.arg(upstream);
    command.arg("--");
    command.arg(branch);
    return util::run_git_with_output(std::move(command), "git branch --set-upstream-to " + std::string(upstream) + " " + std::string(branch));
}

Result<CommandOutput> BackendRepo::unset_upstream_branch_with_output(std::string_view branch)
{
    TRY(check_argument(branch, "branch name"));
    auto command = commands::git_cmd(*this);
    command.arg_list({ "branch", "--unset-upstream", "--" });
    command.arg(branch);
    return util::run_git_with_output(std::move(command), "git branch --unset-upstream " + std::string(branch));
}

Result<CommandOutput> BackendRepo::delete_remote_branch_with_output(std::string_view remote, std::string_view branch)
{
    std::string one(branch);
    return delete_remote_branches_with_output(remote, std::span<std::string const>(&one, 1));
}

Result<CommandOutput> BackendRepo::delete_remote_branches_with_output(std::string_view remote, std::span<std::string const> branches)
{
    TRY(check_argument(remote, "remote name"));
    for (auto const& branch : branches)
        TRY(check_argument(branch, "branch name"));
    if (branches.empty())
        return commands::blank_output("git push --delete");
    auto command = commands::git_cmd(*this);
    command.arg_list({ "push", "--delete", "--" });
    command.arg(remote);
    std::string names;
    for (auto const& branch : branches) {
        command.arg(branch);
        names += (names.empty() ? "" : " ") + branch;
    }
    auto output = TRY(util::run_git_with_output(std::move(command), "git push --delete " + std::string(remote) + " " + names));
    for (auto const& branch : branches)
        forget_ref(*this, "refs/remotes/" + std::string(remote) + "/" + branch);
    return output;
}

Result<CommandOutput> BackendRepo::add_remote_with_output(std::string_view name, std::string_view url)
{
    TRY(check_argument(name, "remote name"));
    TRY(check_argument(url, "remote URL"));
    auto command = commands::git_cmd(*this);
    command.arg_list({ "remote", "add", "--" });
    command.arg(name);
    command.arg(url);
    return util::run_git_with_output(std::move(command), "git remote add " + std::string(name) + " " + std::string(url));
}

Result<CommandOutput> BackendRepo::remove_remote_with_output(std::string_view name)
{
    TRY(check_argument(name, "remote name"));
    auto command = commands::git_cmd(*this);
    command.arg_list({ "remote", "remove", "--" });
    command.arg(name);
    return util::run_git_with_output(std::move(command), "git remote remove " + std::string(name));
}

Result<CommandOutput> BackendRepo::set_remote_url_with_output(std::string_view name, std::string_view url, RemoteUrlKind kind)
{
    TRY(check_argument(name, "remote name"));
    TRY(check_argument(url, "remote URL"));
    auto command = commands::git_cmd(*this);
    command.arg_list({ "remote", "set-url" });
    std::string label = "git remote set-url ";
    if (kind == RemoteUrlKind::Push) {
        command.arg("--push");
        label += "--push ";
    }
    command.arg("--");
    command.arg(name);
    command.arg(url);
    return util::run_git_with_output(std::move(command), label + std::string(name) + " " + std::string(url));
}

Result<CommandOutput> BackendRepo::prune_merged_branches_with_output()
{
    auto fetched = TRY(repo::fetch_all(*this, true, true));
    CommandOutput result = commands::blank_output("git prune merged branches");
    result.stdout_text = fetched.stdout_text;
    result.stderr_text = fetched.stderr_text;
    auto merged = line_set(TRY(capture_text(*this, { "for-each-ref", "--format=%(refname:short)", "--merged=HEAD", "refs/heads" },
        "git for-each-ref --merged=HEAD refs/heads")));
    auto upstreams = TRY(capture_text(*this, { "for-each-ref", "--format=%(refname:short)\t%(upstream)", "refs/heads" },
        "git for-each-ref --format=%(refname:short)\t%(upstream) refs/heads"));
    auto remote_refs = line_set(TRY(capture_text(*this, { "for-each-ref", "--format=%(refname)", "refs/remotes" },
        "git for-each-ref --format=%(refname) refs/remotes")));
    auto current = TRY(checked_out_branch(*this));

    std::vector<std::string> names;
    for (auto raw : history::lines_of(upstreams)) {
        auto line = foundation::text_utils::trim_ascii_whitespace(raw);
        size_t tab = line.find('\t');
        if (tab == std::string_view::npos || tab == 0)
            continue;
        std::string name(line.substr(0, tab));
        std::string upstream(line.substr(tab + 1));
        // Only branches whose remote branch is gone: never one without upstream or tracking a local branch.
        if (!upstream.starts_with("refs/remotes/") || name == current || !merged.contains(name) || remote_refs.contains(upstream))
            continue;
        names.push_back(std::move(name));
    }
    for (auto const& name : names) {
        auto command = commands::git_cmd(*this);
        command.arg_list({ "branch", "-d", "--" });
        command.arg(name);
        auto deleted = TRY(util::run_git_with_output(std::move(command), "git branch -d " + name));
        result.stdout_text += deleted.stdout_text;
        result.stderr_text += deleted.stderr_text;
    }
    if (!result.stdout_text.empty() && !result.stdout_text.ends_with('\n'))
        result.stdout_text += '\n';
    if (names.empty()) {
        result.stdout_text += "No merged local branches to prune.\n";
    } else {
        result.stdout_text += "Pruned merged local branches:\n";
        for (auto const& name : names)
            result.stdout_text += "- " + name + "\n";
    }
    return result;
}

Result<CommandOutput> BackendRepo::rebuild_commit_graph_with_output()
{
    auto common = TRY(capture_text(*this, { "rev-parse", "--path-format=absolute", "--git-common-dir" }, "git rev-parse --git-common-dir"));
    std::filesystem::path info = std::filesystem::path(std::string(foundation::text_utils::trim_ascii_whitespace(common))) / "objects" / "info";
    for (auto const& name : { "commit-graph", "commit-graphs" }) {
        std::error_code ec;
        auto path = info / name;
        if (!std::filesystem::exists(path, ec))
            continue;
        // Packs and graphs are written read-only; removal needs write permission on each file.
        if (std::filesystem::is_directory(path, ec))
            for (auto const& entry : std::filesystem::directory_iterator(path, ec))
                std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_write, std::filesystem::perm_options::add, ec);
        std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path, ec);
        if (ec)
            return std::unexpected(Error::io_from(ec));
    }
    auto command = commands::git_cmd(*this);
    command.arg_list({ "commit-graph", "write", "--reachable" });
    auto output = TRY(util::run_git_with_output(std::move(command), "git commit-graph write --reachable"));
    set_commit_graph_disabled(true);
    return output;
}

}

namespace git_backend::repo {

Result<std::vector<RemoteBranch>> BackendRepo::list_remote_branches()
{
    return list_remote_branches_cancellable(CancellationToken());
}

Result<std::vector<RemoteBranch>> BackendRepo::list_remote_branches_cancellable(Token const& token)
{
    if (token.is_cancelled())
        return std::unexpected(Error::cancelled());
    RepoView view = TRY(m_shared.view());
    std::vector<RemoteBranch> branches;
    TRY(commands::for_each_reference(view, "refs/remotes/*", "remote branches", token, [&](git_reference* reference) -> Result<void> {
        std::string name = foundation::process::output_text::bytes_to_text_lossy(std::string_view(git_reference_name(reference)).substr(13));
        name = std::string(foundation::text_utils::trim_ascii_whitespace(name));
        size_t slash = name.find('/');
        if (name.ends_with("/HEAD") || slash == std::string::npos || slash == 0 || slash + 1 == name.size())
            return {};
        git_oid target;
        if (git_reference_type(reference) == GIT_REFERENCE_SYMBOLIC) {
            git_object* peeled = nullptr;
            if (git_reference_peel(&peeled, reference, GIT_OBJECT_ANY) != 0)
                return std::unexpected(libgit::error("peel remote branch " + name + ": "));
            target = *git_object_id(peeled);
            git_object_free(peeled);
        } else {
            target = *git_reference_target(reference);
        }
        branches.push_back(RemoteBranch { name.substr(0, slash), name.substr(slash + 1), CommitId(libgit::oid_hex(target)) });
        return {};
    }));
    std::ranges::stable_sort(branches, [](RemoteBranch const& a, RemoteBranch const& b) {
        return std::tie(a.remote, a.name) < std::tie(b.remote, b.name);
    });
    if (token.is_cancelled())
        return std::unexpected(Error::cancelled());
    return branches;
}

Result<CommandOutput> BackendRepo::push_force_with_lease_with_output(ForcePushLease const& lease)
{
    TRY(check_argument(lease.remote, "remote name"));
    TRY(check_argument(lease.branch, "branch name"));
    TRY(util::validate_hex_commit_id(lease.expected));
    TRY(check_argument(lease.local_branch, "local branch name"));
    TRY(util::validate_hex_commit_id(lease.local_head));
    TRY(require_still_at(*this, "force-push lease", lease.local_branch, lease.local_head));
    std::string option = "--force-with-lease=refs/heads/" + lease.branch + ":" + lease.expected.to_string();
    std::string refspec = lease.local_head.to_string() + ":refs/heads/" + lease.branch;
    auto command = commands::git_cmd(*this);
    command.arg("push");
    command.arg(option);
    command.arg("--");
    command.arg(lease.remote);
    command.arg(refspec);
    return util::run_git_with_output(std::move(command), "git push " + option + " " + lease.remote + " " + refspec);
}

}

namespace git_backend::repo {

Result<CommandOutput> BackendRepo::push_after_commit_with_output(SafePushAfterCommitTarget const& target)
{
    return push_after_commit(*this, target, false);
}

Result<CommandOutput> BackendRepo::push_after_commit_set_upstream_with_output(SafePushAfterCommitTarget const& target)
{
    return push_after_commit(*this, target, true);
}

}

namespace git_backend::repo::remotes::push {

namespace {

/// A decision not to push, with the user text saying why and no lease.
SafePushAfterCommitDecision blocked(std::string summary)
{
    return SafePushAfterCommitDecision { SafePushAfterCommitDecision::Blocked { std::nullopt, std::move(summary) } };
}

}

}

namespace git_backend::repo {

Result<std::optional<CommitId>> remote_tip(BackendRepo& repo, std::string_view remote, std::string_view branch)
{
    TRY(check_argument(remote, "remote name"));
    TRY(check_argument(branch, "branch name"));
    std::string source = "refs/heads/" + std::string(branch);
    std::string label = "git fetch --refmap= " + std::string(remote) + " " + source;
    // An empty refmap keeps every remote-tracking reference as it is; the tip lands in FETCH_HEAD only.
    auto command = commands::git_cmd(repo);
    command.arg_list({ "fetch", "--no-tags", "--refmap=", "--" });
    command.arg(remote);
    command.arg(source);
    auto output = TRY(util::run_git_raw_output(std::move(command), label));
    if (output.status == 0)
        return std::optional<CommitId>(TRY(resolve_commit(repo, "FETCH_HEAD")));
    std::string text = bytes_to_text_preserving_utf8(output.stderr_bytes) + "\n" + bytes_to_text_preserving_utf8(output.stdout_bytes);
    for (auto missing : { "couldn't find remote ref", "could not find remote ref", "couldn't find remote branch", "could not find remote branch" })
        if (text.find(missing) != std::string::npos)
            return std::optional<CommitId> {};
    return std::unexpected(Error::git(util::git_command_failed_error(label, output)));
}

Result<SafePushAfterCommitDecision> BackendRepo::safe_push_after_commit(SafePushAfterCommitContext const& context)
{
    using remotes::push::blocked;
    using Decision = SafePushAfterCommitDecision;
    if (!context.post_head)
        return blocked("No commit was created to push.");
    if (!context.local_branch)
        return blocked("Push after commit needs a checked-out branch.");
    std::string const& local = *context.local_branch;
    CommitId const& post_head = *context.post_head;
    TRY(check_argument(local, "local branch name"));
    TRY(util::validate_hex_commit_id(post_head));

    auto current = TRY(checked_out_branch(*this));
    if (!current)
        return blocked("Current branch changed from " + local + " to detached HEAD after committing. Check out " + local + " and push manually.");
    if (*current != local)
        return blocked("Current branch changed from " + local + " to " + *current + " after committing. Check out " + local + " and push manually.");
    auto head = TRY(commands::head_for_outcome(*this));
    if (!head)
        return blocked("Current HEAD no longer points to the commit created on " + local + ". Push manually.");
    if (head->as_str() != post_head.as_str())
        return blocked("Current HEAD changed after committing on " + local + ". Expected " + post_head.to_string() + ", but current HEAD is "
            + head->to_string() + ". Push manually.");

    auto upstream = TRY(upstream_of(*this, local));
    SafePushAfterCommitTarget target { "", local, local, post_head };
    if (upstream) {
        target.remote = upstream->remote;
        target.branch = upstream->branch;
    } else {
        auto remote = TRY(default_remote(*this));
        if (!remote)
            return blocked("No git remote is configured for push after commit.");
        target.remote = *remote;
    }
    std::string upstream_text = target.remote + "/" + target.branch;

    auto tip = TRY(remote_tip(*this, target.remote, target.branch));
    if (!tip) {
        if (upstream)
            return blocked("The configured upstream branch " + upstream_text + " was not found on the remote.");
        return Decision { Decision::PushSetUpstream { std::move(target) } };
    }
    if (TRY(commit_is_ancestor_of(*tip, post_head))) {
        if (upstream)
            return Decision { Decision::Push { std::move(target) } };
        return Decision { Decision::PushSetUpstream { std::move(target) } };
    }
    if (context.amend && context.pre_head && context.pre_head->as_str() == tip->as_str()) {
        ForcePushLease lease { target.remote, target.branch, *tip, target.local_branch, post_head };
        return Decision { Decision::Blocked { std::move(lease),
            "The amended commit appears to be published at " + upstream_text + ". Use Force push with lease to update it without overwriting newer remote work." } };
    }
    return blocked("Remote branch " + upstream_text + " changed while committing. Pull or rebase manually, then push again.");
}

}
