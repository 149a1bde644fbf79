#include "syntax/grammars/grammar_table.h"

namespace syntax {

TSLanguage const* find_grammar(std::string_view name)
{
    for (auto const& grammar : compiled_grammars()) {
        if (grammar.name == name)
            return grammar.language();
    }
    return nullptr;
}

std::optional<std::string_view> find_query_text(std::string_view name)
{
    for (auto const& file : embedded_query_files()) {
        if (file.name == name)
            return std::string_view(reinterpret_cast<char const*>(file.bytes.data()), file.bytes.size());
    }
    return std::nullopt;
}

}
