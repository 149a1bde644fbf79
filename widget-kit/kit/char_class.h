#pragma once

// Unicode character classes and steps shared by the widget kit: white space,
// word characters, grapheme clusters and upper-case forms (utf8proc holds
// the Unicode tables).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace widget_kit::char_class {

/// The Unicode White_Space property.
bool is_white_space(char32_t c);
/// Alphabetic, or a decimal, letter or other number (Nd, Nl, No).
bool is_alphanumeric(char32_t c);
/// Trims Unicode white space from both ends.
std::string_view trim_white_space(std::string_view text);
/// Decodes the character starting at `offset` (U+FFFD for a bad byte) and moves past it.
char32_t next_char(std::string_view text, size_t& offset);
/// Decodes the character ending at `offset` and moves before it.
char32_t previous_char(std::string_view text, size_t& offset);
/// Characters (code points) starting before `offset`.
size_t chars_before(std::string_view text, size_t offset);
/// Appends the full upper-case form of `c` (ß gives "SS").
void append_upper(std::string& out, char32_t c);
void append_utf8(std::string& out, char32_t c);

/// Whether every byte is ASCII (tested a word at a time).
bool is_ascii(std::string_view text);
/// Bytes of the UTF-8 character that starts with `lead` (1 for a stray continuation byte).
constexpr size_t utf8_char_width(uint8_t lead) { return lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1; }

/// The start of the extended grapheme cluster after the one at `offset`.
size_t next_grapheme_start(std::string_view text, size_t offset);
/// The start of the cluster before `offset` (0 when none).
size_t previous_grapheme_start(std::string_view text, size_t offset);

}
