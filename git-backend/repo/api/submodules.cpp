// Submodules: listing, summaries of pointer moves, adding, updating, moving
// the pointer and removing, with the consent checks that guard sources
// reached over git's file transport.

#include "git-backend/repo/backend_repo.h"
#include "git-backend/repo/backend_repo_internal.h"

#include "foundation/process/child_process.h"
#include "foundation/process/output_text.h"
#include "foundation/util/path_utils.h"
#include "foundation/util/text_utils.h"
#include "git-backend/repo/commands.h"
#include "git-backend/repo/log/reflog.h"
#include "git-backend/repo/submodules/add_recovery.h"
#include "git-backend/repo/submodules/edits.h"
#include "git-backend/repo/submodules/listing.h"
#include "git-backend/repo/submodules/summary.h"
#include "git-backend/repo/submodules/trust.h"
#include "git-backend/repo/submodules/walk.h"
#include "git-backend/util/run_wrappers.h"

namespace git_backend::repo {

using namespace foundation;

namespace edits = submodules::edits;
namespace listing = submodules::listing;
namespace trust = submodules::trust;
namespace walk = submodules::walk;

namespace {

Result<SubmoduleTrustDecision> check_walk(BackendRepo& repo, std::optional<std::filesystem::path> const& filter)
{
    RepoView view = TRY(repo.reopen_repo());
    std::filesystem::path root = walk::base_directory(view);
    std::map<std::string, SubmoduleTrustTarget> untrusted;
    bool found = TRY(walk::walk(view, root, {}, filter, walk::Mode { &untrusted, nullptr }));
    if (filter && !found)
        return std::unexpected(Error::backend("submodule '" + filter->string() + "' is not configured in this repository"));
    return trust::decision(untrusted);
}

// Whether the submodule's own status has staged or unstaged entries.
Result<bool> has_inner_changes(BackendRepo& inner)
{
    auto status = TRY(status_cancellable_impl(inner, CancellationToken()));
    return !status.staged.empty() || !status.unstaged.empty();
}

// Standard output of a git command run only to learn something; nothing when it fails.
std::optional<std::string> quiet_output(foundation::process::ProcessCommand command, std::string_view label)
{
    auto raw = util::run_git_raw_output(std::move(command), label);
    if (!raw || foundation::process::exit_code_of(raw->status) != 0)
        return std::nullopt;
    return foundation::process::output_text::bytes_to_text_preserving_utf8(raw->stdout_bytes);
}

// Whether a submodule's repository holds commits or stashes that no remote,
// no tag and not the recorded commit reach. Every stash is named by its id:
// older stashes live only in the stash's log, which no ref pattern reaches. A
// check that cannot run counts as holding work, so that the repository is
// kept rather than lost.
bool holds_unsaved_work(foundation::process::ProcessCommand command, git_repository* repo, std::optional<std::string> const& recorded)
{
    auto stashes = log::reflog::stash_reflog_lines(repo, false);
    if (!stashes)
        return true;
    command.arg_list({ "rev-list", "-n1", "HEAD", "--branches" });
    for (auto const& stash : *stashes)
        command.arg(libgit::oid_hex(stash.new_id));
    command.arg_list({ "--not", "--remotes", "--tags" });
    if (recorded)
        command.arg(*recorded);
    auto found = quiet_output(std::move(command), "git rev-list -n1 HEAD --branches --not --remotes --tags");
    return !found || !found->empty();
}

Result<CommandOutput> update_walk(BackendRepo& repo, std::optional<std::filesystem::path> const& filter, std::span<SubmoduleTrustTarget const> approved,
    std::string command_text)
{
    RepoView view = TRY(repo.reopen_repo());
    std::filesystem::path root = walk::base_directory(view);
    TRY(trust::remember(root, approved));
    std::vector<CommandOutput> outputs;
    bool found = TRY(walk::walk(view, root, {}, filter, walk::Mode { nullptr, &outputs }));
    if (filter && !found)
        return std::unexpected(Error::backend("submodule '" + filter->string() + "' is not configured in this repository"));
    return edits::combine(std::move(command_text), std::move(outputs));
}

}

Result<SubmoduleTrustDecision> BackendRepo::check_submodule_add_trust(std::string_view source_url, Path const& submodule_path)
{
    RepoView view = TRY(reopen_repo());
    std::filesystem::path base = walk::base_directory(view);
    auto target = TRY(trust::target_of_source(base, submodule_path, source_url, foundation::text_utils::trim_ascii_whitespace(source_url)));
    if (!target || TRY(trust::consented(base, *target)))
        return SubmoduleTrustDecision { SubmoduleTrustDecision::Proceed {} };
    return SubmoduleTrustDecision { SubmoduleTrustDecision::Prompt { { *target } } };
}

Result<SubmoduleTrustDecision> BackendRepo::check_submodule_update_trust()
{
    return check_walk(*this, std::nullopt);
}

Result<SubmoduleTrustDecision> BackendRepo::check_submodule_load_trust(Path const& submodule_path)
{
    return check_walk(*this, submodule_path);
}

Result<CommandOutput> BackendRepo::update_submodules_with_output(std::span<SubmoduleTrustTarget const> approved)
{
    return update_walk(*this, std::nullopt, approved, "git submodule update --init --recursive");
}

Result<CommandOutput> BackendRepo::load_submodule_with_output(Path const& submodule_path, std::span<SubmoduleTrustTarget const> approved)
{
    return update_walk(*this, submodule_path, approved, "Load submodule " + submodule_path.string());
}

Result<CommandOutput> BackendRepo::add_submodule_with_output(std::string_view source_url, Path const& submodule_path,
    std::optional<std::string_view> branch, std::optional<std::string_view> name, bool force, std::span<SubmoduleTrustTarget const> approved)
{
    RepoView view = TRY(reopen_repo());
    std::filesystem::path base = walk::base_directory(view);
    TRY(trust::remember(base, approved));
    auto command = commands::git_cmd(*this);
    auto target = TRY(trust::target_of_source(base, submodule_path, source_url, foundation::text_utils::trim_ascii_whitespace(source_url)));
    if (target) {
        if (!TRY(trust::consented(base, *target)))
            return std::unexpected(trust::refusal("add", *target));
        trust::allow_file_transport(command);
    }
    command.arg_list({ "submodule", "add" });
    std::string label = "git submodule add";
    if (branch) {
        command.arg("--branch");
        command.arg(*branch);
        label += " --branch " + std::string(*branch);
    }
    if (force) {
        command.arg("--force");
        label += " --force";
    }
    if (name) {
        command.arg("--name");
        command.arg(*name);
        label += " --name " + std::string(*name);
    }
    command.arg(source_url);
    command.arg(submodule_path.native());
    label += " " + std::string(source_url) + " " + submodule_path.string();
    auto added = util::run_git_with_output(std::move(command), label);
    if (added)
        return added;
    std::filesystem::path git_dir = std::filesystem::path(git_repository_path(view)).lexically_normal();
    std::string module_name = name ? std::string(*name) : submodule_path.string();
    return std::unexpected(submodules::add_recovery::recover(std::move(added).error(), base, git_dir, submodule_path, module_name));
}

Result<std::vector<Submodule>> list_submodules_cancellable_impl(BackendRepo& repo, CancellationToken const& token)
{
    if (token.is_cancelled())
        return std::unexpected(Error::cancelled());
    RepoView view = TRY(repo.reopen_repo());
    return listing::list(view, token);
}

Result<std::vector<Submodule>> BackendRepo::list_submodules()
{
    return list_submodules_cancellable_impl(*this, CancellationToken());
}

Result<std::vector<Submodule>> BackendRepo::list_submodules_cancellable(Token const& token)
{
    return list_submodules_cancellable_impl(*this, token);
}

Result<SubmoduleDiffSummary> BackendRepo::submodule_diff_summary(DiffTarget const& target)
{
    return submodules::summary::summarize(*this, target);
}

Result<CommandOutput> BackendRepo::change_submodule_pointer_with_output(Path const& submodule_path, std::string_view reference)
{
    RepoView view = TRY(reopen_repo());
    auto opened = TRY(submodules::open_gitlink(view, submodule_path));
    if (!opened)
        return std::unexpected(Error::backend("submodule '" + submodule_path.string() + "' is not initialized"));
    std::filesystem::path directory = walk::base_directory(view) / submodule_path;
    BackendRepo inner(std::move(*opened), RepoSpec { directory });
    if (TRY(has_inner_changes(inner)))
        return std::unexpected(Error::backend("submodule '" + submodule_path.string()
            + "' has inner changes. Commit, stash, or discard them before changing the pointer."));
    RepoView inner_view = TRY(inner.shared().view());
    auto target = TRY(edits::resolve_commit(inner_view, reference));

    std::string id = libgit::oid_hex(target);
    auto checkout = util::git_workdir_cmd_for(directory);
    checkout.arg_list({ "checkout", "--detach" });
    checkout.arg(id);
    std::vector<CommandOutput> outputs;
    outputs.push_back(TRY(util::run_git_with_output(std::move(checkout), "git checkout --detach " + id)));
    auto stage = commands::git_cmd(*this);
    stage.set_env("GIT_LITERAL_PATHSPECS", "1");
    stage.arg_list({ "add", "--" });
    stage.arg(submodule_path.native());
    outputs.push_back(TRY(util::run_git_with_output(std::move(stage), "git add -- " + submodule_path.string())));
    return edits::combine("Change submodule pointer " + submodule_path.string(), std::move(outputs));
}

Result<CommandOutput> BackendRepo::remove_submodule_with_output(Path const& submodule_path)
{
    RepoView view = TRY(reopen_repo());
    std::filesystem::path base = walk::base_directory(view);
    std::filesystem::path git_dir = std::filesystem::path(git_repository_path(view)).lexically_normal();
    std::string name = submodule_path.generic_string();
    for (auto const& declared : TRY(submodules::declared(view))) {
        if (foundation::path_utils::same_components(declared.path, submodule_path)) {
            name = declared.name;
            break;
        }
    }
    std::filesystem::path module_dir = git_dir / "modules" / name;

    bool unsaved = false;
    if (auto opened = TRY(submodules::open_gitlink(view, submodule_path))) {
        std::filesystem::path directory = base / submodule_path;
        BackendRepo inner(std::move(*opened), RepoSpec { directory });
        if (TRY(has_inner_changes(inner)))
            return std::unexpected(Error::backend("submodule '" + submodule_path.string()
                + "' has uncommitted changes. Commit or discard them before removing it."));
        auto rev_parse = commands::git_cmd(*this);
        rev_parse.arg_list({ "rev-parse", "-q", "--verify" });
        rev_parse.arg(":" + submodule_path.generic_string());
        std::optional<std::string> recorded = quiet_output(std::move(rev_parse), "git rev-parse -q --verify");
        if (recorded)
            recorded = std::string(foundation::text_utils::trim_ascii_whitespace(*recorded));
        RepoView inner_view = TRY(inner.shared().view());
        unsaved = holds_unsaved_work(util::git_workdir_cmd_for(directory), inner_view, recorded);
    } else {
        // A submodule deinitialised earlier keeps its repository under "modules"; it is checked the same way.
        std::error_code ec;
        git_repository* raw = nullptr;
        if (std::filesystem::is_directory(module_dir / "objects", ec)) {
            if (git_repository_open_bare(&raw, module_dir.c_str()) == 0) {
                libgit::Repository kept(raw);
                foundation::process::ProcessCommand command = util::git_workdir_cmd_for(base);
                command.arg("--git-dir=" + module_dir.string());
                unsaved = holds_unsaved_work(std::move(command), kept.get(), std::nullopt);
            } else {
                unsaved = true;
            }
        }
    }

    std::vector<CommandOutput> outputs;
    auto deinit = commands::git_cmd(*this);
    deinit.set_env("GIT_LITERAL_PATHSPECS", "1");
    deinit.arg_list({ "submodule", "deinit", "-f", "--" });
    deinit.arg(submodule_path.native());
    outputs.push_back(TRY(util::run_git_with_output(std::move(deinit), "git submodule deinit -f " + submodule_path.string())));
    auto rm = commands::git_cmd(*this);
    rm.set_env("GIT_LITERAL_PATHSPECS", "1");
    rm.arg_list({ "rm", "-f", "--" });
    rm.arg(submodule_path.native());
    outputs.push_back(TRY(util::run_git_with_output(std::move(rm), "git rm -f " + submodule_path.string())));

    Result<void> cleared;
    if (unsaved) {
        cleared = edits::remove_config_section(base, name);
        if (cleared)
            outputs.push_back(CommandOutput { "", "Kept its repository at " + module_dir.string() + ": it holds stashes or commits that no remote has.", "", 0 });
    } else {
        cleared = edits::forget_metadata(base, git_dir, name);
    }
    if (!cleared)
        return std::unexpected(Error::backend("Removed submodule '" + submodule_path.string()
            + "' from the worktree and index, but failed to clean metadata: " + cleared.error().display_text()));
    return edits::combine("Remove submodule " + submodule_path.string(), std::move(outputs));
}

}
