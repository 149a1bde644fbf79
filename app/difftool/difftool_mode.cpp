#include "app/difftool/difftool_mode.h"

#include "app/cli/input_resolution.h"
#include "app/difftool/staging.h"
#include "app/launch/windowed_launch.h"
#include "app/util/git_process.h"
#include "app/util/text.h"
#include "foundation/error/error.h"
#include "foundation/process/output_text.h"

#include <fmt/format.h>

#include <iostream>

namespace app {

namespace fs = std::filesystem;

namespace difftool_mode {

void push_header(std::string& out, std::string_view prefix, std::string_view label, std::string_view git_line)
{
    out += prefix;
    out += ' ';
    out += label;
    if (git_line.ends_with('\n'))
        out += '\n';
}

std::string relabel_headers(std::string_view output, std::string_view left_label, std::string_view right_label)
{
    std::string out;
    int header_state = 0;
    bool in_hunk = false;
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        end = end == std::string_view::npos ? output.size() : end + 1;
        auto line = output.substr(start, end - start);
        start = end;
        if (line.size() >= 11 && line.starts_with("diff --git ")) {
            header_state = 0;
            in_hunk = false;
            out += line;
        } else if (line.size() >= 3 && line.starts_with("@@ ")) {
            header_state = 2;
            in_hunk = true;
            out += line;
        } else if (in_hunk) {
            out += line;
        } else if (header_state == 0) {
            if (line.size() >= 4 && line.starts_with("--- ")) {
                push_header(out, "---", left_label, line);
                header_state = 1;
            } else {
                out += line;
            }
        } else if (header_state == 1) {
            if (line.size() >= 4 && line.starts_with("+++ ")) {
                push_header(out, "+++", right_label, line);
                header_state = 2;
            } else {
                out += line;
            }
        } else {
            out += line;
        }
    }
    if ((output.empty() || !output.ends_with('\n')) && out.ends_with('\n'))
        out.pop_back();
    return out;
}

}

namespace {

bool has_error_line(std::string_view err)
{
    size_t start = 0;
    while (start < err.size()) {
        size_t end = err.find('\n', start);
        auto line = err.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        start = end == std::string_view::npos ? err.size() : end + 1;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        auto first = line.find_first_not_of(" \t\r\n\f\v");
        if (first == std::string_view::npos)
            continue;
        line.remove_prefix(first);
        if (line.starts_with("error:") || line.starts_with("fatal:"))
            return true;
    }
    return false;
}


std::expected<difftool_mode::Prepared, std::string> prepare(cli::DifftoolArgs const& args)
{
    if (TRY(cli::classify_difftool_sides(*args.local, *args.remote)) == cli::InputKind::File)
        return difftool_mode::Prepared::as_they_are(args);
    bool any_link = TRY(difftool_mode::staging::contains_a_link(*args.local))
        || TRY(difftool_mode::staging::contains_a_link(*args.remote));
    if (!any_link)
        return difftool_mode::Prepared::as_they_are(args);
    return difftool_mode::staging::stage(*args.local, *args.remote);
}

}

ModeResult<DifftoolRunResult> difftool_result(cli::DifftoolArgs const& args)
{
    if (!args.local || !args.remote)
        return std::unexpected(std::string("Missing required input: --local flag or LOCAL environment variable"));
    auto prepared = TRY(prepare(args));

    auto outcome = git_process::run(
        { "diff", "--no-index", "--no-ext-diff", "--", prepared.left().native(), prepared.right().native() },
        { std::nullopt, { "GIT_EXTERNAL_DIFF" } });
    if (!outcome.finished)
        return std::unexpected(fmt::format("Failed to launch `git diff --no-index`: {}", outcome.start_error));
    auto& finished = *outcome.finished;
    using foundation::process::output_text::bytes_to_text_preserving_utf8;
    auto out = bytes_to_text_preserving_utf8(finished.out);
    auto err = bytes_to_text_preserving_utf8(finished.err);

    if (args.label_left || args.label_right || args.path) {
        // An empty side of an added or deleted file keeps git's own name for it.
        auto left = args.label_left ? *args.label_left
            : *args.local == "/dev/null" ? std::string("/dev/null")
            : args.path                  ? "a/" + *args.path
                                         : cli::lossy(*args.local);
        auto right = args.label_right ? *args.label_right
            : *args.remote == "/dev/null" ? std::string("/dev/null")
            : args.path                   ? "b/" + *args.path
                                          : cli::lossy(*args.remote);
        // Quoted as git quotes names: a line feed in a label must not start a header line of its own.
        out = difftool_mode::relabel_headers(out, text::quote_like_git(left), text::quote_like_git(right));
    }

    if (!finished.exit_code)
        return std::unexpected(std::string("`git diff --no-index` terminated by signal"));
    int code = *finished.exit_code;
    if (code == 0 || (code == 1 && !has_error_line(err)))
        return DifftoolRunResult { std::move(out), std::move(err), 0 };
    auto complaint = text::trim(err);
    if (complaint.empty())
        return std::unexpected(fmt::format("`git diff --no-index` failed with exit code {}", code));
    return std::unexpected(fmt::format("`git diff --no-index` failed with exit code {}: {}", code, complaint));
}

void run_difftool(cli::DifftoolArgs const& args)
{
    auto result = difftool_result(args);
    if (args.gui && result)
        refuse_focused_window("focused diff");
    run_and_exit(std::move(result));
}

}
