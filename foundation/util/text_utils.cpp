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

std::vector<std::string_view> split_lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

size_t utf8_sequence_length(std::string_view bytes, size_t& invalid_length)
{
    auto at = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
    unsigned char lead = at(0);
    if (lead < 0x80)
        return 1;
    size_t need = 0;
    unsigned char lo = 0x80, hi = 0xBF; // range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF)
        need = 2;
    else if (lead == 0xE0)
        need = 3, lo = 0xA0;
    else if (lead >= 0xE1 && lead <= 0xEC)
        need = 3;
    else if (lead == 0xED)
        need = 3, hi = 0x9F;
    else if (lead >= 0xEE && lead <= 0xEF)
        need = 3;
    else if (lead == 0xF0)
        need = 4, lo = 0x90;
    else if (lead >= 0xF1 && lead <= 0xF3)
        need = 4;
    else if (lead == 0xF4)
        need = 4, hi = 0x8F;
    else {
        invalid_length = 1;
        return 0;
    }
    for (size_t k = 1; k < need; ++k) {
        if (k >= bytes.size()) {
            invalid_length = bytes.size();
            return 0;
        }
        unsigned char b = at(k);
        bool ok = k == 1 ? (b >= lo && b <= hi) : (b & 0xC0) == 0x80;
        if (!ok) {
            invalid_length = k;
            return 0;
        }
    }
    return need;
}

size_t valid_utf8_prefix(std::string_view bytes)
{
    size_t i = 0;
    size_t invalid = 0;
    while (i < bytes.size()) {
        // Runs of ASCII, the common case, need no decoding.
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        size_t len = utf8_sequence_length(bytes.substr(i), invalid);
        if (!len)
            break;
        i += len;
    }
    return i;
}

bool is_utf8(std::string_view bytes) { return valid_utf8_prefix(bytes) == bytes.size(); }

std::string ascii_lowercase(std::string_view text)
{
    std::string out(text);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}
