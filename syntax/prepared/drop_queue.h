#pragma once

// Token lines of a document that leaves a cache: large ones are released on
// the thread "quillmere-syntax-drop" so the evicting thread does not spend
// the time; smaller ones on the spot.

#include "syntax/highlight/syntax_token.h"

#include <vector>

namespace syntax {

inline constexpr size_t drop_thread_threshold_bytes = 262'144;

struct SyntaxCacheDropPayload {
    std::vector<SyntaxTokenSlice> lines;
    size_t retained_bytes = 0;
};

/// Where a payload was released.
enum class DropPlace : uint8_t { Inline, DropThread };

DropPlace drop_line_tokens_with_mode(SyntaxCacheDropPayload payload);

}
