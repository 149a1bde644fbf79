#include "foundation/conflict_session/rules.h"

#include "foundation/util/decimal.h"

#include <algorithm>

namespace foundation::conflict_session {

AutosolveConfidence confidence_of(AutosolveRule rule)
{
    switch (rule) {
    case AutosolveRule::IdenticalSides:
    case AutosolveRule::OnlyOursChanged:
    case AutosolveRule::OnlyTheirsChanged:
        return AutosolveConfidence::High;
    case AutosolveRule::HistoryMerged:
        return AutosolveConfidence::Low;
    default:
        return AutosolveConfidence::Medium;
    }
}

RegexAutosolveOptions RegexAutosolveOptions::whitespace_insensitive()
{
    return RegexAutosolveOptions { { RegexAutosolvePattern { "\\s+", "" } } };
}

namespace {

// The engine's \s is ASCII only; rules are written with Unicode white space in mind.
constexpr std::string_view unicode_space_items = "\\t\\n\\x0B\\f\\r\\x{85}\\p{Z}";

std::string with_unicode_white_space(std::string_view pattern)
{
    std::string out;
    out.reserve(pattern.size());
    bool in_class = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == '\\' && i + 1 < pattern.size()) {
            char next = pattern[i + 1];
            if (next == 's') {
                if (in_class)
                    out.append(unicode_space_items);
                else
                    out.append("[").append(unicode_space_items).append("]");
            } else if (next == 'S' && !in_class) {
                out.append("[^").append(unicode_space_items).append("]");
            } else {
                out.push_back(c);
                out.push_back(next);
            }
            ++i;
            continue;
        }
        if (c == '[' && !in_class) {
            in_class = true;
            out.push_back(c);
            // A ']' right after '[' or '[^' is a literal member.
            if (i + 1 < pattern.size() && pattern[i + 1] == '^') {
                out.push_back('^');
                ++i;
            }
            if (i + 1 < pattern.size() && pattern[i + 1] == ']') {
                out.push_back(']');
                ++i;
            }
            continue;
        }
        if (c == ']' && in_class)
            in_class = false;
        out.push_back(c);
    }
    return out;
}

bool is_name_char(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

void append_group(std::string& out, re2::RE2 const& expression, std::vector<re2::StringPiece> const& groups, std::string_view name)
{
    if (name.empty())
        return;
    bool numeric = std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
    int index = -1;
    if (numeric) {
        if (name.size() > 9)
            return;
        index = *parse_decimal<int>(name); // nine digits always fit
    } else {
        auto const& named = expression.NamedCapturingGroups();
        auto it = named.find(std::string(name));
        if (it == named.end())
            return;
        index = it->second;
    }
    if (index < 0 || static_cast<size_t>(index) >= groups.size() || groups[static_cast<size_t>(index)].data() == nullptr)
        return;
    auto const& group = groups[static_cast<size_t>(index)];
    out.append(group.data(), group.size());
}

void expand(std::string& out, std::string_view replacement, re2::RE2 const& expression, std::vector<re2::StringPiece> const& groups)
{
    for (size_t i = 0; i < replacement.size(); ++i) {
        char c = replacement[i];
        if (c != '$' || i + 1 >= replacement.size()) {
            out.push_back(c);
            continue;
        }
        char next = replacement[i + 1];
        if (next == '$') {
            out.push_back('$');
            ++i;
            continue;
        }
        if (next == '{') {
            size_t close = replacement.find('}', i + 2);
            std::string_view name = close == std::string_view::npos ? std::string_view() : replacement.substr(i + 2, close - i - 2);
            if (close == std::string_view::npos || name.empty() || !std::all_of(name.begin(), name.end(), is_name_char)) {
                out.push_back('$');
                continue;
            }
            append_group(out, expression, groups, name);
            i = close;
            continue;
        }
        size_t end = i + 1;
        while (end < replacement.size() && is_name_char(replacement[end]))
            ++end;
        if (end == i + 1) {
            out.push_back('$');
            continue;
        }
        append_group(out, expression, groups, replacement.substr(i + 1, end - i - 1));
        i = end - 1;
    }
}

size_t utf8_length_at(std::string_view text, size_t at)
{
    unsigned char c = static_cast<unsigned char>(text[at]);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    return std::min(len, text.size() - at);
}

}

std::shared_ptr<re2::RE2 const> compile_user_pattern(std::string_view pattern)
{
    re2::RE2::Options options;
    options.set_log_errors(false);
    options.set_encoding(re2::RE2::Options::EncodingUTF8);
    // One mebibyte for the compiled program and one for the lazy automaton.
    options.set_max_mem(2 << 20);
    auto expression = std::make_shared<re2::RE2 const>(with_unicode_white_space(pattern), options);
    if (!expression->ok())
        return nullptr;
    return expression;
}

std::optional<std::vector<CompiledRegexAutosolvePattern>> compile_regex_patterns(RegexAutosolveOptions const& options)
{
    std::vector<CompiledRegexAutosolvePattern> compiled;
    for (auto const& pattern : options.patterns) {
        auto expression = compile_user_pattern(pattern.pattern);
        if (!expression)
            return std::nullopt;
        compiled.push_back({ std::move(expression), pattern.replacement });
    }
    return compiled;
}

std::string normalized(std::string_view text, std::vector<CompiledRegexAutosolvePattern> const& patterns)
{
    std::string current(text);
    for (auto const& pattern : patterns) {
        re2::RE2 const& expression = *pattern.expression;
        size_t const group_count = static_cast<size_t>(expression.NumberOfCapturingGroups()) + 1;
        std::vector<re2::StringPiece> groups(group_count);
        std::string out;
        out.reserve(current.size());
        re2::StringPiece const input(current);
        size_t at = 0;
        while (at <= current.size()) {
            if (!expression.Match(input, at, current.size(), re2::RE2::UNANCHORED, groups.data(), static_cast<int>(group_count)))
                break;
            size_t start = static_cast<size_t>(groups[0].data() - current.data());
            size_t end = start + groups[0].size();
            out.append(current, at, start - at);
            expand(out, pattern.replacement, expression, groups);
            if (end == start) {
                if (start >= current.size()) {
                    at = current.size() + 1;
                    break;
                }
                size_t step = utf8_length_at(current, start);
                out.append(current, start, step);
                at = start + step;
            } else {
                at = end;
            }
        }
        if (at <= current.size())
            out.append(current, at, std::string::npos);
        current = std::move(out);
    }
    return current;
}

}
