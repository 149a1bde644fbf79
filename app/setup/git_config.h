#pragma once

// Reads and changes git configuration keys of one scope for setup and
// uninstall; every failure is one message text.

#include "app/util/git_process.h"

#include <expected>
#include <string>
#include <vector>

namespace app::git_config {

/// Which configuration file: "--global" or "--local".
struct Scope {
    char const* option;
    char const* name; // "global" or "local"
};

inline constexpr Scope GLOBAL { "--global", "global" };
inline constexpr Scope LOCAL { "--local", "local" };

std::expected<std::vector<std::string>, std::string> read(Scope scope, std::string const& key);
std::expected<void, std::string> unset(Scope scope, std::string const& key);
std::expected<void, std::string> write(Scope scope, std::string const& key, std::vector<std::string> const& values);
/// Runs `git config <scope> <args...>`; `action` names the option in messages ("" for a plain set).
std::expected<void, std::string> run(Scope scope, std::vector<std::string> const& args, std::string const& key,
    std::string const& action);
/// git's standard error trimmed, or "<non-utf8 stderr>".
std::string complaint(git_process::Finished const& finished);

}
