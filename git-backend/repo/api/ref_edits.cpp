// Checkouts, branch renames and forced deletions, and tags: listing through
// the library, creating, deleting and pushing them.

#include "git-backend/repo/backend_repo.h"

#include "foundation/process/output_text.h"
#include "git-backend/repo/commands.h"
#include "git-backend/repo/git_command.h"
#include "git-backend/util/run_wrappers.h"

#include <algorithm>

namespace git_backend::repo {

using namespace foundation;

namespace {

Result<void> run_simple(BackendRepo& repo, std::initializer_list<std::string_view> args, std::string_view label)
{
    auto command = commands::git_cmd(repo);
    command.arg_list(args);
    return util::run_git_simple(std::move(command), label);
}

bool ref_exists(git_repository* repo, std::string const& name)
{
    git_reference* raw = nullptr;
    if (git_reference_lookup(&raw, repo, name.c_str()) != 0)
        return false;
    git_reference_free(raw);
    return true;
}

Result<CommandOutput> push_tag_ref(BackendRepo& repo, std::string_view remote, std::string_view name, std::string_view mode)
{
    TRY(check_argument(remote, "remote name"));
    TRY(check_argument(name, "tag name"));
    std::string full = "refs/tags/" + std::string(name);
    auto command = commands::git_cmd(repo);
    command.arg("push");
    if (!mode.empty())
        command.arg(mode);
    command.arg("--");
    command.arg(remote);
    command.arg(full);
    std::string label = "git push " + std::string(remote) + (mode.empty() ? "" : " " + std::string(mode)) + " " + full;
    return util::run_git_with_output(std::move(command), label);
}

}

Result<void> BackendRepo::checkout_branch(std::string_view name)
{
    TRY(check_argument(name, "branch name"));
    return run_simple(*this, { "checkout", name }, "git checkout");
}

Result<void> BackendRepo::checkout_commit(CommitId const& id)
{
    TRY(util::validate_hex_commit_id(id));
    return run_simple(*this, { "checkout", id.as_str() }, "git checkout <commit>");
}

Result<void> BackendRepo::rename_branch(std::string_view old_name, std::string_view new_name)
{
    TRY(check_argument(old_name, "branch name"));
    TRY(check_argument(new_name, "branch name"));
    return run_simple(*this, { "branch", "-m", "--", old_name, new_name }, "git branch -m");
}

Result<void> BackendRepo::checkout_remote_branch(std::string_view remote, std::string_view remote_branch, std::string_view local_branch)
{
    TRY(check_argument(remote, "remote name"));
    TRY(check_argument(remote_branch, "branch name"));
    TRY(check_argument(local_branch, "branch name"));
    std::string upstream = std::string(remote) + "/" + std::string(remote_branch);
    auto reusable = [&]() -> Result<bool> {
        RepoView view = TRY(reopen_repo());
        return ref_exists(view, "refs/heads/" + std::string(local_branch)) && ref_exists(view, "refs/remotes/" + upstream);
    };
    auto track = [&]() -> Result<void> {
        TRY(run_simple(*this, { "checkout", local_branch }, "git checkout"));
        return run_simple(*this, { "branch", "--set-upstream-to", upstream, "--", local_branch }, "git branch --set-upstream-to");
    };
    if (TRY(reusable()))
        return track();
    auto created = run_simple(*this, { "checkout", "--track", "-b", local_branch, upstream }, "git checkout --track");
    if (created)
        return created;
    if (TRY(reusable()))
        return track();
    return created;
}

Result<void> BackendRepo::delete_branch_force(std::string_view name)
{
    TRY(check_argument(name, "branch name"));
    // git refuses a branch checked out in any worktree and removes the branch's configuration with it.
    return run_simple(*this, { "branch", "-D", "--", name }, "git branch -D");
}

Result<std::vector<Tag>> BackendRepo::list_tags()
{
    return list_tags_cancellable(CancellationToken());
}

Result<std::vector<Tag>> BackendRepo::list_tags_cancellable(Token const& token)
{
    if (token.is_cancelled())
        return std::unexpected(Error::cancelled());
    RepoView view = TRY(m_shared.view());
    std::vector<Tag> tags;
    TRY(commands::for_each_reference(view, "refs/tags/*", "tags", token, [&](git_reference* reference) -> Result<void> {
        git_object* peeled = nullptr;
        if (git_reference_peel(&peeled, reference, GIT_OBJECT_ANY) != 0)
            return std::unexpected(libgit::error("peel tag: "));
        libgit::Object target(peeled);
        char const* shorthand = git_reference_shorthand(reference);
        tags.push_back(Tag { foundation::process::output_text::bytes_to_text_lossy(shorthand ? shorthand : git_reference_name(reference)),
            CommitId(libgit::oid_hex(*git_object_id(peeled))) });
        return {};
    }));
    std::ranges::sort(tags, [](Tag const& a, Tag const& b) { return a.name < b.name; });
    return tags;
}

Result<CommandOutput> BackendRepo::create_tag_with_output(std::string_view name, std::string_view target, std::optional<std::string_view> message, bool annotated)
{
    TRY(check_argument(name, "tag name"));
    TRY(check_argument(target, "tag target"));
    auto command = commands::git_cmd(*this);
    command.arg_list({ "-c", "alias.tag=" });
    std::string label;
    if (annotated) {
        command.arg_list({ "tag", "-m" });
        command.arg(message.value_or(""));
        label = "git tag -m <message> -- ";
    } else {
        command.arg_list({ "-c", "tag.gpgsign=false", "tag" });
        label = "git tag -c tag.gpgsign=false -- ";
    }
    command.arg("--");
    command.arg(name);
    command.arg(target);
    return util::run_git_with_output(std::move(command), label + std::string(name) + " " + std::string(target));
}

Result<CommandOutput> BackendRepo::delete_tag_with_output(std::string_view name)
{
    TRY(check_argument(name, "tag name"));
    RepoView view = TRY(m_shared.view());
    std::string full = "refs/tags/" + std::string(name);
    git_reference* raw = nullptr;
    if (git_reference_lookup(&raw, view, full.c_str()) != 0)
        return std::unexpected(libgit::error("tag lookup: "));
    libgit::Reference reference(raw);
    if (git_reference_delete(raw) != 0)
        return std::unexpected(libgit::error("tag delete " + std::string(name) + ": "));
    return commands::blank_output("git tag -d " + std::string(name));
}

Result<CommandOutput> BackendRepo::push_tag_with_output(std::string_view remote, std::string_view tag, bool force)
{
    return push_tag_ref(*this, remote, tag, force ? "--force" : "");
}

Result<CommandOutput> BackendRepo::delete_remote_tag_with_output(std::string_view remote, std::string_view tag)
{
    return push_tag_ref(*this, remote, tag, "--delete");
}

Result<CommandOutput> BackendRepo::push_tags_with_output(std::string_view remote)
{
    TRY(check_argument(remote, "remote name"));
    auto command = commands::git_cmd(*this);
    command.arg_list({ "push", "--tags", "--" });
    command.arg(remote);
    return util::run_git_with_output(std::move(command), "git push --tags " + std::string(remote));
}

}
