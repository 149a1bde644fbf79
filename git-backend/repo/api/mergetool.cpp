// Opening a conflicted file in the user's merge tool, the way `git mergetool`
// does for one file: the three stages are written out, the configured command
// (or a built-in tool) runs until it exits, and a resolved result is staged.
// Cancelling the operation that launched the tool ends the tool.
// A command the repository's own configuration defines runs only with the
// user's consent, recorded in the global configuration.

#include "git-backend/repo/backend_repo.h"

#include "foundation/git_operation/git_operation.h"
#include "foundation/process/child_process.h"
#include "foundation/process/output_text.h"
#include "foundation/util/debug_text.h"
#include "foundation/util/file_io.h"
#include "foundation/util/text_utils.h"
#include "git-backend/repo/commands.h"
#include "git-backend/repo/conflict_stages.h"
#include "git-backend/repo/mergetool/config.h"
#include "git-backend/repo/mergetool/stages.h"
#include "git-backend/repo/mergetool_builtin.h"
#include "git-backend/util/process.h"
#include "git-backend/util/run_wrappers.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace git_backend::repo {

using namespace foundation;

namespace mergetool {

namespace fs = std::filesystem;
using config::ConfigScope;
using config::Settings;

namespace {

/// The resolved settings of one launch.
struct MergetoolSettings {
    std::string tool;
    std::optional<std::string> cmd;
    std::optional<std::string> path;
    bool trust_exit_code = false;
    bool write_to_temp = false;
    bool keep_temporaries = false;
};

/// A file's bytes; none when it does not exist.
Result<std::optional<std::string>> worktree_file(fs::path const& path)
{
    auto bytes = foundation::file_io::read_whole_file(path);
    if (bytes)
        return std::optional<std::string>(std::move(*bytes));
    if (bytes.error() == std::errc::no_such_file_or_directory || bytes.error() == std::errc::not_a_directory)
        return std::optional<std::string> {};
    return std::unexpected(Error::io_from_errno(bytes.error().value()));
}

enum class GuiPreference { Off, On, Auto };

bool env_is_set(char const* name)
{
    return std::getenv(name) != nullptr;
}

Result<GuiPreference> gui_preference(Settings const& settings)
{
    auto value = settings.text("mergetool.guiDefault", ConfigScope::Any);
    if (!value)
        return GuiPreference::Off;
    if (foundation::text_utils::ascii_lowercase(*value) == "auto")
        return GuiPreference::Auto;
    std::string word = foundation::text_utils::ascii_lowercase(foundation::text_utils::trim_ascii_whitespace(*value));
    if (word == "true" || word == "yes" || word == "on" || word == "1")
        return GuiPreference::On;
    if (word == "false" || word == "no" || word == "off" || word == "0")
        return GuiPreference::Off;
    return std::unexpected(Error::backend("Invalid value for mergetool.guiDefault: " + foundation::debug::quoted(*value) + ". Expected true/false or auto."));
}

Result<std::string> choose_tool(Settings const& settings)
{
    auto preference = TRY(gui_preference(settings));
    bool display = env_is_set("DISPLAY") || env_is_set("WAYLAND_DISPLAY");
    auto tool = settings.text("merge.tool", ConfigScope::Any);
    auto gui_tool = settings.text("merge.guitool", ConfigScope::Any);
    bool prefer_gui = preference == GuiPreference::On || (preference == GuiPreference::Auto && display);
    auto chosen = prefer_gui ? (gui_tool ? gui_tool : tool) : (tool ? tool : gui_tool);
    if (!chosen)
        return std::unexpected(Error::backend(
            "No merge.tool or merge.guitool configured. Set one with: git config merge.tool <toolname> or git config merge.guitool <toolname>"));
    return *chosen;
}

// Reads the settings of one launch. A repository-local command, or program
// path, is taken only with the user's global consent for this repository and
// tool; otherwise the global one is used, and without one the launch is refused.
Result<MergetoolSettings> read_settings(Settings const& settings, fs::path const& repository_path)
{
    MergetoolSettings out;
    out.tool = TRY(choose_tool(settings));
    std::string const prefix = "mergetool." + out.tool + ".";
    auto trust = TRY(settings.flag(prefix + "trustExitCode", false));
    if (!trust)
        trust = TRY(settings.flag("mergetool.trustExitCode", false));
    out.trust_exit_code = trust.value_or(false);

    std::string const key = config::consent_key(repository_path, out.tool);
    auto consented = [&]() -> Result<bool> { return TRY(settings.flag(key, true)) == std::optional<bool>(true); };
    auto refusal = [&](std::string_view what, std::string const& value) {
        return Error::backend(fmt::format("Refusing to execute repository-local mergetool {} for '{}' without explicit consent.\n"
                                          "Blocked {} from repository config:\n{}\n"
                                          "To allow this {} for this repository and tool, run:\ngit config --global {} true",
            what, out.tool, what, value, what, key));
    };

    auto global_cmd = settings.text(prefix + "cmd", ConfigScope::Global);
    if (auto local_cmd = settings.text(prefix + "cmd", ConfigScope::Local)) {
        if (TRY(consented()))
            out.cmd = local_cmd;
        else if (global_cmd)
            out.cmd = global_cmd;
        else
            return std::unexpected(refusal("command", *local_cmd));
    } else {
        out.cmd = global_cmd;
    }

    // A program path names what runs as surely as a command does.
    if (auto local_path = settings.text(prefix + "path", ConfigScope::Local); local_path && !out.cmd) {
        auto global_path = settings.text(prefix + "path", ConfigScope::Global);
        if (TRY(consented()))
            out.path = settings.text(prefix + "path", ConfigScope::Any);
        else if (global_path)
            out.path = global_path;
        else
            return std::unexpected(refusal("path", *local_path));
    } else {
        out.path = settings.text(prefix + "path", ConfigScope::Any);
    }
    out.write_to_temp = TRY(settings.flag("mergetool.writeToTemp", false)).value_or(false);
    out.keep_temporaries = TRY(settings.flag("mergetool.keepTemporaries", false)).value_or(false);
    return out;
}

// A path that stays inside the work tree: relative, without "..".
Result<void> check_inside(fs::path const& path, fs::path const& workdir)
{
    bool outside = path.empty() || path.is_absolute();
    for (auto const& part : path)
        if (part == "..")
            outside = true;
    if (outside)
        return std::unexpected(Error::backend(fmt::format("path '{}' is outside repository workdir '{}'", path.native(), workdir.native())));
    return {};
}

// The tool gets a process group of its own, so that cancelling the operation ends the tool and whatever it started.
// It has no time-out: the user may take as long as the merge needs.
template<typename SpawnError>
Result<foundation::process::CompletedProcess> run_until_exit_or_cancel(foundation::process::ProcessCommand const& command, SpawnError spawn_error)
{
    auto spawned = foundation::process::spawn_or_errno(command, { .process_group = foundation::process::NewProcessGroup::Yes });
    if (!spawned)
        return std::unexpected(spawn_error(spawned.error()));
    foundation::process::Child& child = *spawned;
    foundation::process::CompletedProcess done;
    std::thread reader([&done, out = child.take_stdout(), err = child.take_stderr()]() mutable {
        foundation::process::read_outputs_to_end(std::move(out), std::move(err), done);
    });
    std::optional<CancellationToken> operation;
    if (auto context = foundation::git_operation::current())
        operation = context->cancellation();
    auto waited = util::process::wait(child, std::chrono::nanoseconds::max(), std::nullopt, operation);
    // Ending the group closes the pipes the reader waits on.
    if (!waited)
        (void)util::process::end_group(child);
    reader.join();
    if (!waited)
        return std::unexpected(waited.error());
    if (waited->was_cancelled)
        return std::unexpected(Error::cancelled());
    done.status = waited->status;
    return done;
}

Result<foundation::process::CompletedProcess> run_tool(MergetoolSettings const& settings, stages::StageFiles const& files,
    fs::path const& merged, bool base_present, std::string_view conflict_path, fs::path const& workdir)
{
    if (settings.cmd) {
        foundation::process::ProcessCommand command("sh");
        command.working_directory = workdir.native();
        command.arg("-c");
        command.arg(*settings.cmd);
        command.set_env("BASE", files.base.native());
        command.set_env("LOCAL", files.local.native());
        command.set_env("REMOTE", files.remote.native());
        command.set_env("MERGED", merged.native());
        return run_until_exit_or_cancel(command, [](int code) { return Error::io_from_errno(code); });
    }
    auto key = mergetool_builtin::builtin_tool_key(settings.tool);
    mergetool_builtin::LaunchPaths paths { files.base, files.local, files.remote, merged };
    auto invocation = TRY(mergetool_builtin::builtin_invocation(settings.tool, key, paths, base_present, conflict_path, settings.path));
    foundation::process::ProcessCommand command(invocation.program);
    command.working_directory = workdir.native();
    for (auto const& arg : invocation.args)
        command.arg(arg);
    return run_until_exit_or_cancel(command, [&](int code) {
        return Error::backend(
            fmt::format("Failed to launch mergetool '{}' ({}): {}", settings.tool, invocation.program, foundation::process::os_error_text(code)));
    });
}

Result<void> stage_result(BackendRepo& repo, std::string_view path, bool removed)
{
    auto command = commands::git_cmd(repo);
    command.set_env("GIT_LITERAL_PATHSPECS", "1");
    command.arg(removed ? "rm" : "add");
    command.arg("--");
    command.arg(path);
    std::string label = removed ? "git rm (after mergetool)" : "git add (after mergetool)";
    return util::run_git_simple(std::move(command), label);
}

}

Result<MergetoolResult> launch(BackendRepo& repo, fs::path const& conflict_path)
{
    using foundation::process::output_text::bytes_to_text_preserving_utf8;
    RepoView view = TRY(repo.reopen_repo());
    auto settings = TRY(Settings::load(view));
    char const* workdir_text = git_repository_workdir(view);
    fs::path repository_path = workdir_text ? fs::path(workdir_text) : fs::path(git_repository_path(view));
    auto chosen = TRY(read_settings(settings, repository_path));

    fs::path const& workdir = repo.workdir();
    TRY(check_inside(conflict_path, workdir));
    std::string const path_text = conflict_path.generic_string();
    fs::path rebuilt = stages::platform_path(conflict_path);
    auto files = TRY(stages::plan_stage_files(workdir, rebuilt, chosen.write_to_temp, chosen.keep_temporaries, static_cast<long>(::getpid())));

    std::optional<git_oid> ids[3];
    for (int stage = 1; stage <= 3; ++stage)
        ids[stage - 1] = TRY(conflict_stages::index_stage_object_id(view, path_text, stage));
    std::optional<std::string> contents[3];
    for (int stage = 1; stage <= 3; ++stage)
        contents[stage - 1] = TRY(conflict_stages::stage_contents(view, path_text, stage, ids[stage - 1]));
    bool base_present = ids[0].has_value();
    TRY(stages::write_stage_files(files, contents[0], contents[1], contents[2]));

    fs::path merged = workdir / rebuilt;
    std::optional<std::string> before;
    if (!chosen.trust_exit_code)
        before = TRY(worktree_file(merged));
    auto process = TRY(run_tool(chosen, files, merged, base_present, path_text, workdir));
    MergetoolResult result;
    result.tool_name = chosen.tool;
    result.command = "mergetool (" + chosen.tool + ")";
    result.stdout_text = bytes_to_text_preserving_utf8(process.stdout_bytes);
    result.stderr_text = bytes_to_text_preserving_utf8(process.stderr_bytes);
    result.exit_code = foundation::process::exit_code_of(process.status);

    auto after = TRY(worktree_file(merged));
    bool resolved = chosen.trust_exit_code ? result.exit_code == std::optional<int32_t>(0) : after != before;
    if (!resolved)
        return result;
    if (after && foundation::text_utils::is_utf8(*after)) {
        auto markers = foundation::validate_conflict_resolution_text(*after);
        if (markers.has_markers)
            return std::unexpected(Error::backend(fmt::format("Mergetool '{}' left unresolved conflict markers in {} ({} marker lines); refusing to stage",
                chosen.tool, path_text, markers.marker_lines)));
    }
    TRY(stage_result(repo, path_text, !after));
    result.resolved = true;
    result.merged = std::move(after);
    return result;
}

}

Result<MergetoolResult> BackendRepo::launch_mergetool(Path const& path)
{
    return mergetool::launch(*this, path);
}

}
