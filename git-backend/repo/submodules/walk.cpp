#include "git-backend/repo/submodules/walk.h"

#include "foundation/process/output_text.h"
#include "git-backend/repo/submodules/trust.h"
#include "git-backend/util/run_wrappers.h"

namespace git_backend::repo::submodules::walk {

using foundation::Error;
using foundation::Result;
namespace fs = std::filesystem;

namespace {

bool inside(fs::path const& path, fs::path const& container)
{
    auto p = path.begin();
    for (auto const& part : container) {
        if (p == path.end() || *p != part)
            return false;
        ++p;
    }
    return true;
}

struct Listed {
    std::string name;
    fs::path path;
    std::optional<std::string> url;
};

Result<std::vector<Listed>> list(git_repository* repo)
{
    std::vector<Listed> listed;
    auto collect = [](git_submodule* sm, char const*, void* payload) -> int {
        char const* url = git_submodule_url(sm);
        static_cast<std::vector<Listed>*>(payload)->push_back(
            Listed { git_submodule_name(sm), git_submodule_path(sm), url && *url ? std::optional<std::string>(url) : std::nullopt });
        return 0;
    };
    if (git_submodule_foreach(repo, collect, &listed) != 0)
        return std::unexpected(libgit::error("list submodules: "));
    return listed;
}

Result<void> act(fs::path const& root, fs::path const& declaring_base, fs::path const& full_path, Listed const& submodule, Mode mode)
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

// The repository checked out at a submodule's path, if any.
std::optional<libgit::Repository> open_nested(git_repository* repo, fs::path const& path)
{
    char const* workdir = git_repository_workdir(repo);
    if (!workdir)
        return std::nullopt;
    fs::path location = fs::path(workdir) / path;
    std::error_code ec;
    if (!fs::exists(location / ".git", ec))
        return std::nullopt;
    git_repository* raw = nullptr;
    if (git_repository_open_ext(&raw, location.c_str(), GIT_REPOSITORY_OPEN_NO_SEARCH, nullptr) != 0)
        return std::nullopt;
    return libgit::Repository(raw);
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
    auto submodules = TRY(list(repo));
    fs::path base = base_directory(repo);
    for (auto const& submodule : submodules) {
        fs::path full = prefix / submodule.path;
        if (filter && *filter != full) {
            if (inside(*filter, full)) {
                if (auto nested = open_nested(repo, submodule.path))
                    if (TRY(walk(nested->get(), root, full, filter, mode)))
                        return true;
            }
            continue;
        }
        TRY(act(root, base, full, submodule, mode));
        if (auto nested = open_nested(repo, submodule.path))
            TRY(walk(nested->get(), root, full, std::nullopt, mode));
        if (filter)
            return true;
    }
    return false;
}

foundation::CommandOutput combine(std::string command, std::vector<foundation::CommandOutput> const& outputs)
{
    auto join = [&](auto field) {
        std::string joined;
        for (auto const& output : outputs) {
            std::string text = output.*field;
            while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
                text.pop_back();
            if (text.empty())
                continue;
            if (!joined.empty())
                joined += '\n';
            joined += text;
        }
        return joined;
    };
    return foundation::CommandOutput { std::move(command), join(&foundation::CommandOutput::stdout_text),
        join(&foundation::CommandOutput::stderr_text), 0 };
}

}
