#pragma once

// The process-wide choice of the `git` executable and the result of checking
// it. Every git child is built from `git_command()`; the store reads the
// availability to answer work at once when no usable git exists.

#include "foundation/process/process_command.h"

#include <filesystem>
#include <string>
#include <variant>

namespace foundation::process {

namespace git_executable_preference {
struct SystemPath {
    bool operator==(SystemPath const&) const = default;
};
struct Custom {
    std::filesystem::path path; // empty: chosen but not picked yet
    bool operator==(Custom const&) const = default;
};
}

/// Which git to run: the one found through PATH, or a chosen file.
using GitExecutablePreference = std::variant<git_executable_preference::SystemPath, git_executable_preference::Custom>;

namespace git_executable_availability {
struct Available {
    std::string version_output;
    bool operator==(Available const&) const = default;
};
struct Unavailable {
    std::string detail;
    bool operator==(Unavailable const&) const = default;
};
}

/// Whether the chosen git answered "--version", with its text or the reason it did not.
using GitExecutableAvailability = std::variant<git_executable_availability::Available, git_executable_availability::Unavailable>;

/// The process-wide git choice with its probe result.
struct GitRuntimeState {
    GitExecutablePreference preference;
    GitExecutableAvailability availability;

    bool is_available() const { return std::holds_alternative<git_executable_availability::Available>(availability); }
    bool operator==(GitRuntimeState const&) const = default;
};

/// "System PATH", or the custom path as text.
std::string preference_label(GitExecutablePreference const& preference);

/// A copy of the installed state, probing the system git on first use.
GitRuntimeState current_git_runtime();
/// The command (program and environment, no arguments) that runs the preferred git.
ProcessCommand command_for(GitExecutablePreference const& preference);
/// `command_for` of the installed preference.
ProcessCommand git_command();
/// Runs the preferred git with "--version" and reports whether it is usable.
GitRuntimeState probe(GitExecutablePreference const& preference);
/// Probes and installs the preference process-wide; returns the new state.
GitRuntimeState install_git_executable_preference(GitExecutablePreference const& preference);
/// Like `install_git_executable_preference`, making a relative custom path absolute first.
GitRuntimeState install_git_executable_path(GitExecutablePreference const& preference);
/// A relative custom path joined to `cwd`; other preferences unchanged.
GitExecutablePreference absolute_preference(GitExecutablePreference preference, std::filesystem::path const& cwd);

}
