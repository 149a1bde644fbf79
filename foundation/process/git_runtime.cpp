#include "foundation/process/git_runtime.h"

#include "foundation/process/child_process.h"
#include "foundation/process/output_text.h"
#include "foundation/util/text_utils.h"

#include <cstdlib>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <unistd.h>

namespace foundation::process {

using git_executable_availability::Available;
using git_executable_availability::Unavailable;
using git_executable_preference::Custom;
using git_executable_preference::SystemPath;

namespace {

struct Runtime {
    std::shared_mutex lock;
    GitRuntimeState state;
};

Runtime& runtime()
{
    // Initialised once; other first users wait for the system probe. Never destroyed: the stores' detached
    // pool threads may still be running git when the process exits.
    static Runtime& instance = *new Runtime { {}, probe(SystemPath {}) };
    return instance;
}

}

std::string preference_label(GitExecutablePreference const& preference)
{
    if (auto const* custom = std::get_if<Custom>(&preference))
        return output_text::bytes_to_text_lossy(custom->path.native());
    return "System PATH";
}

ProcessCommand command_for(GitExecutablePreference const& preference)
{
    auto const* custom = std::get_if<Custom>(&preference);
    if (!custom)
        return ProcessCommand("git");
    ProcessCommand command(custom->path.native());
    auto const& text = custom->path.native();
    auto slash = text.rfind('/');
    if (slash == std::string::npos)
        return command;
    // The parent of "/git" is "/", which is a parent like any other; a path
    // that is only "/" has none.
    std::string parent = slash == 0 ? (text.size() > 1 ? "/" : "") : text.substr(0, slash);
    if (parent.empty() || parent.find(':') != std::string::npos)
        return command;
    char const* inherited = ::getenv("PATH");
    std::string value = parent;
    if (inherited && *inherited)
        value += std::string(":") + inherited;
    command.set_env("PATH", value);
    return command;
}

GitRuntimeState current_git_runtime()
{
    auto& instance = runtime();
    std::shared_lock guard(instance.lock);
    return instance.state;
}

ProcessCommand git_command()
{
    return command_for(current_git_runtime().preference);
}

GitRuntimeState probe(GitExecutablePreference const& preference)
{
    auto unavailable = [&](std::string detail) {
        return GitRuntimeState { preference, Unavailable { std::move(detail) } };
    };
    auto const* custom = std::get_if<Custom>(&preference);
    if (custom && custom->path.empty())
        return unavailable("Custom Git executable is not configured. Choose an executable or switch back to System PATH.");

    auto label = preference_label(preference);
    auto command = command_for(preference);
    command.arg("--version");
    auto ran = run_to_completion(command);
    if (!ran) {
        auto text = os_error_text(ran.error());
        if (custom)
            return unavailable("Configured Git executable at " + label + " is unavailable: " + text);
        return unavailable("Git executable was not found in System PATH: " + text);
    }
    if (ran->status != 0) {
        auto err = output_text::bytes_to_text_preserving_utf8(ran->stderr_bytes);
        auto trimmed = text_utils::trim_ascii_whitespace(err);
        if (!trimmed.empty())
            return unavailable("Git executable at " + label + " failed: " + std::string(trimmed));
        return unavailable("Git executable at " + label + " exited with " + exit_status_text(ran->status) + ".");
    }
    for (auto const* bytes : { &ran->stdout_bytes, &ran->stderr_bytes }) {
        auto text = output_text::bytes_to_text_preserving_utf8(*bytes);
        auto trimmed = text_utils::trim_ascii_whitespace(text);
        if (!trimmed.empty())
            return { preference, Available { std::string(trimmed) } };
    }
    return unavailable("Git executable at " + label + " returned no version text.");
}

GitRuntimeState install_git_executable_preference(GitExecutablePreference const& preference)
{
    auto& instance = runtime();
    auto state = probe(preference);
    std::unique_lock guard(instance.lock);
    instance.state = state;
    return state;
}

GitExecutablePreference absolute_preference(GitExecutablePreference preference, std::filesystem::path const& cwd)
{
    if (auto* custom = std::get_if<Custom>(&preference)) {
        auto const& text = custom->path.native();
        if (!text.empty() && text.front() != '/')
            custom->path = (cwd.empty() ? std::filesystem::path(".") : cwd) / custom->path;
    }
    return preference;
}

GitRuntimeState install_git_executable_path(GitExecutablePreference const& preference)
{
    std::error_code ec;
    auto cwd = std::filesystem::current_path(ec);
    if (ec)
        cwd = ".";
    return install_git_executable_preference(absolute_preference(preference, cwd));
}

}
