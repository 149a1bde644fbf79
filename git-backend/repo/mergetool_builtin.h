#pragma once

// The merge tools that can run without a configured command: which names are
// built in, which program each starts and the arguments it gets with and
// without a merge base. Nothing here runs a process or reads the repository.

#include "foundation/error/error.h"

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace git_backend::repo::mergetool_builtin {

/// The files of one launch that an argument can name.
enum class ToolPath : uint8_t { Base, Local, Remote, Merged };

/// One element of an argument template.
struct ToolArg {
    enum class Kind : uint8_t {
        Literal, // the text as one argument
        Path, // the path as one argument
        PrefixedPath, // the text immediately followed by the path
        MergedLabel, // the conflict path immediately followed by the text
        MergedFileName, // the final component of the merged path
    };
    Kind kind = Kind::Literal;
    std::string_view text;
    ToolPath path = ToolPath::Merged;
};

/// The three stage files as the launch named them, and the merged file's absolute path.
struct LaunchPaths {
    std::filesystem::path base;
    std::filesystem::path local;
    std::filesystem::path remote;
    std::filesystem::path merged;
};

/// A program to start and its arguments.
struct Invocation {
    std::string program;
    std::vector<std::string> args;
};

/// The canonical key of a built-in tool name ("VimDiff1" gives "vimdiff"); none for other tools.
std::optional<std::string_view> builtin_tool_key(std::string_view tool);

/// The program and arguments for a tool; a refusal for tools that cannot merge this conflict.
/// `program_path` is the configured `mergetool.<tool>.path`, which replaces any program.
foundation::Result<Invocation> builtin_invocation(std::string_view tool, std::optional<std::string_view> key, LaunchPaths const& paths,
    bool base_present, std::string_view conflict_path, std::optional<std::string> const& program_path);

/// The first candidate found as an executable file on PATH, else the last candidate.
std::string resolve_tool_program(std::span<std::string_view const> candidates);

}
