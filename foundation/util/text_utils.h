#pragma once

#include <cstdint>
#include <exception>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace foundation::text_utils {

/// The line ending conflict markers are written with: "\r\n" when any text has
/// a CR LF, else "\r" when any has a CR, else "\n".
std::string_view detect_line_ending_from_texts(std::initializer_list<std::string_view> texts);

struct LineEndingCounts {
    uint64_t crlf = 0;
    uint64_t lf = 0; // line feeds not preceded by a carriage return
    uint64_t cr = 0; // carriage returns not followed by a line feed
    bool operator==(LineEndingCounts const&) const = default;
};

LineEndingCounts count_line_endings(std::string_view text);

/// A view of the text lent to a call that takes an optional view; absent stays absent, never empty.
inline std::optional<std::string_view> optional_view(std::optional<std::string> const& text)
{
    if (!text)
        return std::nullopt;
    return std::string_view(*text);
}

/// The text as one single-quoted POSIX shell word.
std::string shell_single_quote(std::string_view text);

/// The text without ASCII white space at either end.
std::string_view trim_ascii_whitespace(std::string_view text);

/// The text without spaces, tabs, carriage returns or line feeds at either end
/// (the padding around fields of git's output).
std::string_view trim_blanks_and_line_ends(std::string_view text);

/// The lines of a text, each without its "\n" or "\r\n"; a last line without a break counts, an empty text has none.
std::vector<std::string_view> split_lines(std::string_view text);

/// Whether the bytes are valid UTF-8 throughout (no overlong forms, surrogates
/// or code points past U+10FFFF).
bool is_utf8(std::string_view bytes);

/// The length of the longest valid UTF-8 prefix of `bytes`.
size_t valid_utf8_prefix(std::string_view bytes);

/// The length of the valid UTF-8 sequence that starts `bytes` (which is not
/// empty); 0 when it is invalid, with `invalid_length` set to the length of
/// its maximal invalid subpart (at least 1; all that remains when the bytes
/// end inside a sequence).
size_t utf8_sequence_length(std::string_view bytes, size_t& invalid_length);

/// The text with the ASCII letters A to Z made lower case; other bytes unchanged.
std::string ascii_lowercase(std::string_view text);

/// The message of an exception caught on a worker thread, or the fallback.
std::string panic_payload_to_string(std::exception_ptr const& payload, std::string_view fallback);

}
