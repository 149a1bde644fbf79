#pragma once

// The command-line grammar: the top level (windowed mode with an optional
// repository and --background) and the six subcommands with their records.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace app::cli {

/// Arguments of `difftool`; also the completed request after input resolution.
struct DifftoolArgs {
    std::optional<std::filesystem::path> local;
    std::optional<std::filesystem::path> remote;
    std::optional<std::string> path;
    std::optional<std::string> label_left;
    std::optional<std::string> label_right;
    bool gui = false;
    bool operator==(DifftoolArgs const&) const = default;
};

/// Arguments of `mergetool` as given.
struct MergetoolArgs {
    std::optional<std::filesystem::path> merged;
    std::optional<std::filesystem::path> local;
    std::optional<std::filesystem::path> remote;
    std::optional<std::filesystem::path> base;
    std::optional<std::string> label_base;
    std::optional<std::string> label_local;
    std::optional<std::string> label_remote;
    std::optional<std::string> conflict_style;
    std::optional<std::string> diff_algorithm;
    std::optional<size_t> marker_size;
    bool auto_ = false; // `--auto`
    bool gui = false;
    bool operator==(MergetoolArgs const&) const = default;
};

struct SetupArgs {
    bool dry_run = false;
    bool local = false;
    bool operator==(SetupArgs const&) const = default;
};

struct UninstallArgs {
    bool dry_run = false;
    bool local = false;
    bool operator==(UninstallArgs const&) const = default;
};

struct ExtractMergeFixturesArgs {
    std::filesystem::path repo;
    std::filesystem::path out;
    size_t max_merges = 20;
    size_t max_files_per_merge = 5;
    bool operator==(ExtractMergeFixturesArgs const&) const = default;
};

struct GitCredentialArgs {
    uint64_t profile = 0;
    std::string operation;
    bool operator==(GitCredentialArgs const&) const = default;
};

/// The subcommand given, with its record.
using Command = std::variant<DifftoolArgs, MergetoolArgs, SetupArgs, UninstallArgs, ExtractMergeFixturesArgs,
    GitCredentialArgs>;

/// The parsed top level.
struct Cli {
    std::optional<std::filesystem::path> repository_path;
    bool background = false;
    std::optional<Command> command;
};

/// Help or version was asked for: the text to print on standard output.
struct HelpRequested {
    std::string text;
};

/// The parser refused the arguments: its error as plain text.
struct ParseFailed {
    std::string text;
};

using ParseOutcome = std::variant<Cli, HelpRequested, ParseFailed>;

/// Drops the empty "--base" forms that git's mergetool passes when a conflict has no base.
std::vector<std::string> normalise_arguments(std::vector<std::string> args);

/// Parses the arguments (program name first) by the grammar.
ParseOutcome parse(std::vector<std::string> const& args);

}
