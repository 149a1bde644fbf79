#include "foundation/util/text_utils.h"

#include <stdexcept>

namespace foundation::text_utils {

std::string_view detect_line_ending_from_texts(std::initializer_list<std::string_view> texts)
{
    bool saw_cr = false;
    for (auto text : texts) {
        if (text.find("\r\n") != std::string_view::npos)
            return "\r\n";
        saw_cr = saw_cr || text.find('\r') != std::string_view::npos;
    }
    return saw_cr ? "\r" : "\n";
}

LineEndingCounts count_line_endings(std::string_view text)
{
    uint64_t crlf = 0, lf = 0, cr = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n')
            ++lf;
        else if (text[i] == '\r') {
            ++cr;
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++crlf;
        }
    }
    return { crlf, lf - crlf, cr - crlf };
}

std::string shell_single_quote(std::string_view text)
{
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\"'\"'";
        else
            out += c;
    }
    out += '\'';
    return out;
}

std::string panic_payload_to_string(std::exception_ptr const& payload, std::string_view fallback)
{
    if (!payload)
        return std::string(fallback);
    try {
        std::rethrow_exception(payload);
    } catch (std::exception const& e) {
        return e.what();
    } catch (std::string const& s) {
        return s;
    } catch (char const* s) {
        return s;
    } catch (...) {
    }
    return std::string(fallback);
}

std::string_view trim_ascii_whitespace(std::string_view text)
{
    auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!text.empty() && is_space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_space(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string_view trim_blanks_and_line_ends(std::string_view text)
{
    size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos)
        return {};
    return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

std::string ascii_lowercase(std::string_view text)
{
    std::string out(text);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}
