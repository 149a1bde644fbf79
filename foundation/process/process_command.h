#pragma once

// A program to start, as an argument vector with changes to the inherited
// environment. Arguments and values are byte strings: nothing is decoded, so
// paths that are not UTF-8 reach the child unchanged. Nothing here is ever
// passed through a shell.

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace foundation::process {

/// A program with its arguments and the child's environment changes.
struct ProcessCommand {
    /// The executable: a path when it contains "/", else a name looked up in PATH.
    std::string program;
    /// The arguments after the program name.
    std::vector<std::string> args;
    /// Environment changes for the child only: a value sets the variable, none removes it.
    std::map<std::string, std::optional<std::string>> env_changes;
    /// The child's working directory; none keeps this process's.
    std::optional<std::string> working_directory;

    ProcessCommand() = default;
    explicit ProcessCommand(std::string program_)
        : program(std::move(program_))
    {
    }

    ProcessCommand& arg(std::string_view value)
    {
        args.emplace_back(value);
        return *this;
    }
    ProcessCommand& arg_list(std::initializer_list<std::string_view> values)
    {
        for (auto value : values)
            args.emplace_back(value);
        return *this;
    }
    ProcessCommand& set_env(std::string_view key, std::string_view value)
    {
        env_changes.insert_or_assign(std::string(key), std::string(value));
        return *this;
    }
    ProcessCommand& remove_env(std::string_view key)
    {
        env_changes.insert_or_assign(std::string(key), std::nullopt);
        return *this;
    }

    /// The value the child will see for `key`: the change made here, else the inherited value.
    std::optional<std::string> child_env(std::string_view key) const;
    /// The program followed by the arguments.
    std::vector<std::string> argv() const;
};

}
