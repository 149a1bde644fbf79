// Adding and updating submodules, with the consent checks that guard sources
// reached over git's file transport.

#include "git-backend/repo/backend_repo.h"

#include "foundation/util/text_utils.h"
#include "git-backend/repo/commands.h"
#include "git-backend/repo/submodules/trust.h"
#include "git-backend/repo/submodules/walk.h"
#include "git-backend/util/run_wrappers.h"

namespace git_backend::repo {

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
    return walk::combine(std::move(command_text), outputs);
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
    return util::run_git_with_output(std::move(command), label);
}

}
