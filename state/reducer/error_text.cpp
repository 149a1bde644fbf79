#include "state/reducer/error_text.h"

#include "foundation/util/text_utils.h"

#include <fmt/format.h>

#include <variant>

namespace state::reducer {

namespace {

std::string_view without_trailing_line_ends(std::string_view text)
{
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view without_trailing_whitespace(std::string_view text)
{
    while (!text.empty() && is_space(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string_view without_leading_whitespace(std::string_view text)
{
    while (!text.empty() && is_space(text.front()))
        text.remove_prefix(1);
    return text;
}

}

std::string format_error_for_user(foundation::Error const& error)
{
    return error.display_text();
}

std::optional<std::pair<std::string, std::string>> try_format_git_backend_error(foundation::Error const& error)
{
    std::string command_line;
    std::optional<std::string> detail;
    if (auto const* git = error.git_failure()) {
        command_line = foundation::text_utils::trim_ascii_whitespace(git->command);
        detail = git->detail;
    } else if (auto const* backend = std::get_if<foundation::error_kind::Backend>(&error.kind)) {
        std::string_view message = backend->text;
        static constexpr std::string_view failed_with_detail = " failed:";
        static constexpr std::string_view failed = " failed";
        if (size_t at = message.find(failed_with_detail); at != std::string_view::npos) {
            command_line = without_trailing_whitespace(message.substr(0, at));
            std::string_view rest = message.substr(at + failed_with_detail.size());
            if (rest.starts_with(' '))
                rest.remove_prefix(1);
            rest = without_trailing_line_ends(rest);
            if (!rest.empty())
                detail = std::string(rest);
        } else if (std::string_view trimmed = without_trailing_line_ends(message); trimmed.size() >= failed.size() && trimmed.ends_with(failed)) {
            command_line = without_trailing_whitespace(trimmed.substr(0, trimmed.size() - failed.size()));
        } else {
            return std::nullopt;
        }
    } else {
        return std::nullopt;
    }

    if (!without_leading_whitespace(command_line).starts_with("git "))
        return std::nullopt;

    std::string one_line = command_line;
    for (char& c : one_line) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    std::string body;
    append_indented(body, foundation::text_utils::trim_ascii_whitespace(one_line));
    if (detail) {
        std::string_view shortened = without_trailing_line_ends(*detail);
        if (!shortened.empty()) {
            body += "\n\n";
            append_indented(body, shortened);
        }
    }
    return std::pair { std::move(command_line), std::move(body) };
}

void append_indented(std::string& buffer, std::string_view text)
{
    bool first = true;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (end != std::string_view::npos && line.ends_with('\r'))
            line.remove_suffix(1);
        if (!first)
            buffer += '\n';
        first = false;
        buffer += "    ";
        buffer += line;
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
}

std::string format_failure_summary(std::string_view label, foundation::Error const& error)
{
    if (auto formatted = try_format_git_backend_error(error))
        return fmt::format("{} failed:\n\n{}", label, formatted->second);
    return fmt::format("{} failed:\n\n{}", label, format_error_for_user(error));
}

}
