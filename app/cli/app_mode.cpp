#include "app/cli/app_mode.h"

#include "app/cli/compat_reader.h"
#include "foundation/error/error.h"
#include "foundation/util/hex.h"
#include "foundation/util/overloaded.h"
#include "foundation/util/text_utils.h"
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
    return DifftoolMode { TRY(cli::resolve_difftool_with_env(std::move(args), env)) };
}

std::expected<AppMode, std::string> mode_from_mergetool(cli::MergetoolArgs args, cli::EnvLookup const& env)
{
    return MergetoolMode { TRY(cli::resolve_mergetool_with_config(std::move(args), env)) };
}

std::expected<void, std::string> check_extract_args(cli::ExtractMergeFixturesArgs const& args)
{
    if (args.repo.empty())
        return std::unexpected("Invalid repository path: value is empty. Use a non-empty path.");
    if (args.out.empty())
        return std::unexpected("Invalid output directory path: value is empty. Use a non-empty path.");
    if (args.max_merges == 0)
        return std::unexpected("Invalid --max-merges value '0': expected a positive integer.");
    if (args.max_files_per_merge == 0)
        return std::unexpected("Invalid --max-files-per-merge value '0': expected a positive integer.");
    return {};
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
    return std::visit(foundation::overloaded {
                          [&](cli::DifftoolArgs& command) {
                              return from_expected(mode_from_difftool(std::move(command), env));
                          },
                          [&](cli::MergetoolArgs& command) {
                              return from_expected(mode_from_mergetool(std::move(command), env));
                          },
                          [](cli::SetupArgs& command) -> ModeDecision {
                              return AppMode { SetupMode { command.dry_run, command.local } };
                          },
                          [](cli::UninstallArgs& command) -> ModeDecision {
                              return AppMode { UninstallMode { command.dry_run, command.local } };
                          },
                          [](cli::ExtractMergeFixturesArgs& command) -> ModeDecision {
                              if (auto checked = check_extract_args(command); !checked)
                                  return checked.error();
                              return AppMode { ExtractMergeFixturesMode { std::move(command) } };
                          },
                          [](cli::GitCredentialArgs& command) -> ModeDecision {
                              return AppMode { GitCredentialMode { command.profile, std::move(command.operation) } };
                          },
                      },
        *cli.command);
}

// The regular grammar refused the arguments: they may be another tool's diff or merge invocation.
ModeDecision mode_from_external_invocation(std::vector<std::string> const& normalised, cli::ParseFailed const& failed,
    cli::EnvLookup const& env)
{
    write_compat_argv_log(normalised, env);
    std::vector<std::string> rest(normalised.begin() + (normalised.empty() ? 0 : 1), normalised.end());
    auto outcome = cli::compat::read_external_invocation(rest);
    return std::visit(foundation::overloaded {
                          [&](cli::DifftoolArgs& difftool) {
                              return from_expected(mode_from_difftool(std::move(difftool), env));
                          },
                          [&](cli::MergetoolArgs& mergetool) {
                              return from_expected(mode_from_mergetool(std::move(mergetool), env));
                          },
                          [](std::string& error) -> ModeDecision { return std::move(error); },
                          [&](cli::compat::NotExternal) -> ModeDecision { return failed.text; },
                      },
        outcome);
}

}

ModeDecision parse_app_mode_from_args_and_env(std::vector<std::string> const& args, cli::EnvLookup const& env)
{
    auto normalised = cli::normalise_arguments(args);
    auto parsed = cli::parse(normalised);
    return std::visit(foundation::overloaded {
                          [](cli::HelpRequested& help) -> ModeDecision { return ShowHelp { std::move(help.text) }; },
                          [&](cli::Cli& cli) { return mode_from_cli(std::move(cli), env); },
                          [&](cli::ParseFailed& failed) { return mode_from_external_invocation(normalised, failed, env); },
                      },
        parsed);
}

bool opens_a_window(AppMode const& mode)
{
    return std::visit(foundation::overloaded {
                          [](BrowserMode const&) { return true; },
                          [](DifftoolMode const& difftool) { return difftool.args.gui; },
                          [](MergetoolMode const& mergetool) { return mergetool.config.gui; },
                          [](SetupMode const&) { return false; },
                          [](UninstallMode const&) { return false; },
                          [](ExtractMergeFixturesMode const&) { return false; },
                          [](GitCredentialMode const&) { return false; },
                      },
        mode);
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
        if (foundation::text_utils::is_utf8(arg))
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
