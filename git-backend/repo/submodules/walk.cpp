#include "git-backend/repo/submodules/walk.h"

#include "foundation/process/output_text.h"
#include "git-backend/repo/submodules/listing.h"
#include "git-backend/repo/submodules/trust.h"
#include "git-backend/util/run_wrappers.h"

namespace git_backend::repo::submodules::walk {

using foundation::Error;
using foundation::Result;
namespace fs = std::filesystem;

namespace {

Result<void> act(fs::path const& root, fs::path const& declaring_base, fs::path const& full_path, Declared const& submodule, Mode mode)
{
    if (!submodule.url)
        return std::unexpected(Error::backend(std::string(libgit::prefix) + "submodule url: no URL for submodule '" + submodule.name + "'"));
    std::string display = foundation::process::output_text::bytes_to_text_lossy(*submodule.url);
    auto target = TRY(trust::target_of_source(declaring_base, full_path, *submodule.url, display));
    if (mode.untrusted) {
        if (target && !TRY(trust::consented(root, *target)))
            (*mode.untrusted)[full_path.generic_string()] = *target;
        return {};
    }
    auto command = util::git_workdir_cmd_for(declaring_base);
    if (target) {
        if (!TRY(trust::consented(root, *target)))
            return std::unexpected(trust::refusal("update", foundation::SubmoduleTrustTarget { full_path, display, target->local_source_path }));
        trust::allow_file_transport(command);
    }
    command.arg_list({ "submodule", "update", "--init", "--" });
    command.arg(submodule.path.native());
    auto output = TRY(util::run_git_with_output(std::move(command), "git submodule update --init -- " + full_path.generic_string()));
    mode.outputs->push_back(std::move(output));
    return {};
}

}

fs::path base_directory(git_repository* repo)
{
    if (char const* workdir = git_repository_workdir(repo))
        return fs::path(workdir).lexically_normal().parent_path();
    return fs::path(git_repository_path(repo)).lexically_normal().parent_path();
}

Result<bool> walk(git_repository* repo, fs::path const& root, fs::path const& prefix, std::optional<fs::path> const& filter, Mode mode)
{
    auto submodules = TRY(declared(repo));
    fs::path base = base_directory(repo);
    for (auto const& submodule : submodules) {
        fs::path full = prefix / submodule.path;
        if (filter && *filter != full) {
            if (starts_with_components(*filter, full)) {
                if (auto nested = TRY(open_gitlink(repo, submodule.path)))
                    if (TRY(walk(nested->get(), root, full, filter, mode)))
                        return true;
            }
            continue;
        }
        TRY(act(root, base, full, submodule, mode));
        if (auto nested = TRY(open_gitlink(repo, submodule.path)))
            TRY(walk(nested->get(), root, full, std::nullopt, mode));
        if (filter)
            return true;
    }
    return false;
}

}
