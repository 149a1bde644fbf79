#pragma once

// Completes and checks the difftool and mergetool inputs before any work
// starts: sides from the options or git's tool environment, the result path,
// and the conflict style and diff algorithm from the repository's git
// configuration.

#include "app/cli/command_line.h"
#include "foundation/file_diff/matching.h"
#include "foundation/merge/plan/plan.h"

#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>

namespace app::cli {

/// Reads one environment variable's raw bytes; absent when unset.
using EnvLookup = std::function<std::optional<std::string>(char const* name)>;

/// The process environment.
EnvLookup process_env();

using foundation::file_diff::DiffAlgorithm;
using foundation::merge::ConflictStyle;

/// The widest conflict markers the mergetool writes (git's limit).
inline constexpr size_t max_marker_size = 2147483647;

/// A mergetool request with every input completed and checked.
struct MergetoolConfig {
    std::filesystem::path merged;
    std::filesystem::path local;
    std::filesystem::path remote;
    std::optional<std::filesystem::path> base;
    std::optional<std::string> label_base;
    std::optional<std::string> label_local;
    std::optional<std::string> label_remote;
    size_t marker_size = 7;
    DiffAlgorithm diff_algorithm = DiffAlgorithm::Myers;
    bool auto_ = false;
    bool gui = false;
    ConflictStyle conflict_style = ConflictStyle::Merge;
};

/// What a path is, looked at once.
struct PathLook {
    enum class What { File, Directory, Other, DanglingLink, Missing, Unreadable };
    What what = What::Missing;
    bool through_link = false; // for Other: the path itself is a symbolic link
    std::error_code error;     // for Unreadable

    static PathLook of(What what, bool through_link = false) { return { what, through_link, {} }; }
    static PathLook unreadable(int code) { return { What::Unreadable, false, { code, std::generic_category() } }; }
};

PathLook look_at(std::filesystem::path const& path);

enum class InputKind { File, Directory };

std::expected<InputKind, std::string> classify_difftool_input(std::filesystem::path const& path, char const* side);
/// The kind both sides share; an error when either side is unusable or the two differ.
std::expected<InputKind, std::string> classify_difftool_sides(std::filesystem::path const& local,
    std::filesystem::path const& remote);
std::expected<void, std::string> require_a_file(std::filesystem::path const& path, char const* side);
std::expected<ConflictStyle, std::string> parse_conflict_style(std::optional<std::string> const& value);
std::expected<DiffAlgorithm, std::string> parse_diff_algorithm(std::optional<std::string> const& value);

/// The difftool request with both sides present and the display path filled in.
std::expected<DifftoolArgs, std::string> resolve_difftool_with_env(DifftoolArgs args, EnvLookup const& env);

/// The completed mergetool request.
std::expected<MergetoolConfig, std::string> resolve_mergetool_with_config(MergetoolArgs args, EnvLookup const& env);

/// A path as text for messages (invalid UTF-8 replaced).
std::string lossy(std::filesystem::path const& path);

/// The system error's text.
std::string error_text(std::error_code const& error);

namespace git_config {
/// The top-level directory of the repository holding `directory`, as git answers.
std::optional<std::filesystem::path> repository_containing(std::filesystem::path const& directory);
/// The value git's configuration of `repository` holds for `key`, trimmed.
std::optional<std::string> lookup(std::filesystem::path const& repository, std::string const& key);
}

}

namespace app::git_root {

/// The nearest directory at or above `path` with a `.git` marker, canonical.
std::optional<std::filesystem::path> find_git_root(std::filesystem::path const& path);

/// Whether `path` is a repository's `.git` directory or a worktree's `.git` file.
bool is_git_root_marker(std::filesystem::path const& path);

}
