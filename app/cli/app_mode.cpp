#include "app/cli/app_mode.h"

#include "app/cli/compat_reader.h"
#include "foundation/process/output_text.h"
#include "foundation/util/hex.h"
#include "foundation/util/write_all.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace app {

namespace fs = std::filesystem;

namespace {

std::expected<AppMode, std::string> mode_from_difftool(cli::DifftoolArgs args, cli::EnvLookup const& env)
{
    auto resolved = cli::resolve_difftool_with_env(std::move(args), env);
    if (!resolved)
        return std::unexpected(resolved.error());
    return DifftoolMode { std::move(*resolved) };
}

std::expected<AppMode, std::string> mode_from_mergetool(cli::MergetoolArgs args, cli::EnvLookup const& env)
{
    auto resolved = cli::resolve_mergetool_with_config(std::move(args), env);
    if (!resolved)
        return std::unexpected(resolved.error());
    return MergetoolMode { std::move(*resolved) };
}

std::optional<std::string> invalid_extract_args(cli::ExtractMergeFixturesArgs const& args)
{
    if (args.repo.empty())
        return "Invalid repository path: value is empty. Use a non-empty path.";
    if (args.out.empty())
        return "Invalid output directory path: value is empty. Use a non-empty path.";
    if (args.max_merges == 0)
        return "Invalid --max-merges value '0': expected a positive integer.";
    if (args.max_files_per_merge == 0)
        return "Invalid --max-files-per-merge value '0': expected a positive integer.";
    return std::nullopt;
}

ModeDecision from_expected(std::expected<AppMode, std::string> mode)
{
    if (!mode)
        return mode.error();
    return std::move(*mode);
}

ModeDecision mode_from_cli(cli::Cli cli, cli::EnvLookup const& env)
{
    if (!cli.command)
        return AppMode { BrowserMode { cli.repository_path, cli.background } };
    return std::visit(
        [&](auto& command) -> ModeDecision {
            using T = std::decay_t<decltype(command)>;
            if constexpr (std::is_same_v<T, cli::DifftoolArgs>) {
                return from_expected(mode_from_difftool(std::move(command), env));
            } else if constexpr (std::is_same_v<T, cli::MergetoolArgs>) {
                return from_expected(mode_from_mergetool(std::move(command), env));
            } else if constexpr (std::is_same_v<T, cli::SetupArgs>) {
                return AppMode { SetupMode { command.dry_run, command.local } };
            } else if constexpr (std::is_same_v<T, cli::UninstallArgs>) {
                return AppMode { UninstallMode { command.dry_run, command.local } };
            } else if constexpr (std::is_same_v<T, cli::ExtractMergeFixturesArgs>) {
                if (auto error = invalid_extract_args(command))
                    return *error;
                return AppMode { ExtractMergeFixturesMode { std::move(command) } };
            } else {
                return AppMode { GitCredentialMode { command.profile, std::move(command.operation) } };
            }
        },
        *cli.command);
}

}

ModeDecision parse_app_mode_from_args_and_env(std::vector<std::string> const& args, cli::EnvLookup const& env)
{
    auto normalised = cli::normalise_arguments(args);
    auto parsed = cli::parse(normalised);
    if (auto* help = std::get_if<cli::HelpRequested>(&parsed))
        return ShowHelp { std::move(help->text) };
    if (auto* cli = std::get_if<cli::Cli>(&parsed))
        return mode_from_cli(std::move(*cli), env);

    auto const& parse_error = std::get<cli::ParseFailed>(parsed).text;
    write_compat_argv_log(normalised, env);
    std::vector<std::string> rest(normalised.begin() + (normalised.empty() ? 0 : 1), normalised.end());
    auto external = cli::compat::read_external_invocation(rest);
    if (auto* difftool = std::get_if<cli::DifftoolArgs>(&external))
        return from_expected(mode_from_difftool(std::move(*difftool), env));
    if (auto* mergetool = std::get_if<cli::MergetoolArgs>(&external))
        return from_expected(mode_from_mergetool(std::move(*mergetool), env));
    if (auto* error = std::get_if<std::string>(&external))
        return *error;
    return parse_error;
}

bool opens_a_window(AppMode const& mode)
{
    if (std::holds_alternative<BrowserMode>(mode))
        return true;
    if (auto* difftool = std::get_if<DifftoolMode>(&mode))
        return difftool->args.gui;
    if (auto* mergetool = std::get_if<MergetoolMode>(&mode))
        return mergetool->config.gui;
    return false;
}

void write_compat_argv_log(std::vector<std::string> const& normalised_args, cli::EnvLookup const& env)
{
    auto value = env("QUILLMERE_COMPAT_ARGV_LOG");
    if (!value || value->empty())
        return;
    // Only a single plain file name: the log must not be steerable elsewhere.
    if (value->find('/') != std::string::npos || *value == "." || *value == "..")
        return;
    std::error_code ec;
    auto dir = fs::temp_directory_path(ec);
    if (ec)
        return;
    dir /= "quillmere-compat-argv";
    // The temporary folder is shared: the log's folder must be ours and closed to
    // others, and a link planted in place of the log is not followed.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return;
    struct stat info { };
    if (::lstat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return;
    if ((info.st_mode & 0077) != 0 && ::chmod(dir.c_str(), 0700) != 0)
        return;
    std::string content;
    for (size_t i = 1; i < normalised_args.size(); ++i) {
        auto const& arg = normalised_args[i];
        if (foundation::process::output_text::valid_utf8_prefix(arg) == arg.size())
            content += arg;
        else
            content += "quillmere-argv-bytes:" + foundation::hex::encode(arg);
        content += '\n';
    }
    int fd = ::open((dir / *value).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    if (::fchmod(fd, 0600) == 0)
        foundation::write_all(fd, content);
    ::close(fd);
}

}
