#include "syntax/heuristic/heuristic_highlighter.h"

#include <array>
#include <string>

namespace syntax {

namespace {

struct KeywordSet {
    bool ignore_case;
    std::string_view words; // space separated
};

#define K(set, ignore_case, words) constexpr KeywordSet set { ignore_case, words };
#define U(set, language)
#include "syntax/heuristic/keyword_tables.inc"
#undef K
#undef U

constexpr std::array<KeywordSet const*, diff_syntax_language_count> SET_BY_LANGUAGE = [] {
    std::array<KeywordSet const*, diff_syntax_language_count> sets {};
#define K(set, ignore_case, words)
#define U(set, language) sets[size_t(DiffSyntaxLanguage::language)] = &set;
#include "syntax/heuristic/keyword_tables.inc"
#undef K
#undef U
    return sets;
}();

bool contains_word(std::string_view words, std::string_view word)
{
    size_t at = 0;
    while (at < words.size()) {
        auto end = words.find(' ', at);
        if (end == std::string_view::npos)
            end = words.size();
        if (end - at == word.size() && words.compare(at, word.size(), word) == 0)
            return true;
        at = end + 1;
    }
    return false;
}

}

bool is_keyword(DiffSyntaxLanguage language, std::string_view word)
{
    auto const* set = SET_BY_LANGUAGE[size_t(language)];
    if (!set || word.empty() || word.size() > 24)
        return false;
    if (!set->ignore_case)
        return contains_word(set->words, word);
    char lowered[24];
    for (size_t i = 0; i < word.size(); ++i)
        lowered[i] = (word[i] >= 'A' && word[i] <= 'Z') ? char(word[i] - 'A' + 'a') : word[i];
    return contains_word(set->words, std::string_view(lowered, word.size()));
}

}
