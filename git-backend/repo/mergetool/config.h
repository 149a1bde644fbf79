#pragma once

// The merge-tool settings as git's configuration holds them, each definition
// with the kind of file it came from, so that a command defined by the
// repository itself can be told apart from one the user set globally.

#include "foundation/error/error.h"
#include "git-backend/repo/libgit.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace git_backend::repo::mergetool::config {

/// Which configuration files a lookup accepts.
enum class ConfigScope : uint8_t {
    Any, // every file
    Global, // the user's global files (the XDG one and ~/.gitconfig, or GIT_CONFIG_GLOBAL)
    Local, // the repository's own configuration file
};

/// A read-only view of a repository's configuration, in the order git reads it.
class Settings {
public:
    /// Reads every file the library reads for the repository.
    static foundation::Result<Settings> load(git_repository* repo);

    /// The last non-empty value of `key` among the files the scope accepts.
    std::optional<std::string> text(std::string_view key, ConfigScope scope) const;
    /// The last definition of `key` as a boolean (a bare name is true); an error for a value git rejects.
    foundation::Result<std::optional<bool>> flag(std::string_view key, bool global_only) const;

private:
    struct Entry {
        std::string name; // section and value name lower-cased, subsection as written
        std::optional<std::string> value; // none for a bare name
        git_config_level_t level;
    };
    /// The last definition of `key` that has a value or, when `bare_counts`, any definition.
    Entry const* last_definition(std::string_view key, ConfigScope scope, bool bare_counts) const;

    std::vector<Entry> m_entries;
};

/// The configuration key under which the user consents to a repository-local
/// merge-tool command for this repository (by its canonical path) and tool.
std::string consent_key(std::filesystem::path const& repository_path, std::string_view tool);

}
