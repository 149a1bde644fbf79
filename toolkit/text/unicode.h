#pragma once

// Small UTF-8 and character-class helpers shared by shaping and wrapping.

#include <cstddef>
#include <string_view>

namespace toolkit::unicode {

/// Decodes the character at `offset` and advances it; invalid bytes give U+FFFD.
char32_t decode_utf8(std::string_view text, size_t& offset);
/// Whether `offset` is at a character boundary (or at the text's end).
bool is_char_boundary(std::string_view text, size_t offset);
/// The largest character boundary at or below `offset`.
size_t floor_char_boundary(std::string_view text, size_t offset);
/// Characters after which a line may break before any next character.
bool is_cjk(char32_t c);
bool is_whitespace(char32_t c);
/// Characters drawn as colour emoji by default (pictographs, emoticons, flags).
bool is_emoji_presentation(char32_t c);
/// Characters that join the cluster of the character before them.
bool is_cluster_extender(char32_t c);

}
