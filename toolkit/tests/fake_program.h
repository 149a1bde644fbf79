#pragma once

// Stand-ins for desktop programs (choosers, openers): small shell scripts
// that record their arguments and print a scripted answer, so the real
// argument vectors and output parsing are exercised without a desktop.

#include "foundation/util/text_utils.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace toolkit::testing {

/// A script at `dir/name` that records its arguments, prints `output`
/// byte for byte and exits with `exit_code`.
class FakeProgram {
public:
    FakeProgram(std::filesystem::path const& dir, std::string const& name, std::string_view output, int exit_code, std::string_view error_output = {})
        : m_path(dir / name)
        , m_args_file(dir / (name + ".args"))
    {
        std::ofstream script(m_path);
        script << "#!/bin/sh\n"
               << "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > " << foundation::text_utils::shell_single_quote(m_args_file.native()) << "\n"
               << "printf " << octal_format(output) << "\n"
               << "printf " << octal_format(error_output) << " >&2\n"
               << "exit " << exit_code << "\n";
        script.close();
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all);
    }

    std::string program() const { return m_path.native(); }
    bool ran() const { return std::filesystem::exists(m_args_file); }

    /// The arguments of the last run.
    std::vector<std::string> args() const
    {
        std::ifstream in(m_args_file, std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        auto text = buffer.str();
        std::vector<std::string> args;
        size_t start = 0;
        for (size_t end; (end = text.find('\0', start)) != std::string::npos; start = end + 1)
            args.push_back(text.substr(start, end - start));
        return args;
    }

private:
    // A printf format that prints the bytes exactly: everything but plain
    // characters as octal escapes, inside single quotes.
    static std::string octal_format(std::string_view bytes)
    {
        std::string format = "'";
        for (unsigned char c : bytes) {
            if (std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == ' ') {
                format += static_cast<char>(c);
            } else {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\%03o", c);
                format += escape;
            }
        }
        return format + "'";
    }

    std::filesystem::path m_path;
    std::filesystem::path m_args_file;
};

}
