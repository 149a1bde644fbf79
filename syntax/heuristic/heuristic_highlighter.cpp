#include "syntax/heuristic/heuristic_highlighter.h"

#include "foundation/util/text_utils.h"

namespace syntax {

namespace {

using L = DiffSyntaxLanguage;
using K = SyntaxTokenKind;

bool is_white(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

bool is_ascii_letter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool only_white_before(std::string_view line, size_t at)
{
    for (size_t i = 0; i < at; ++i) {
        if (!is_white(line[i]))
            return false;
    }
    return true;
}

bool one_of(L language, std::initializer_list<L> languages)
{
    for (auto candidate : languages) {
        if (candidate == language)
            return true;
    }
    return false;
}

bool is_word_character(L language, char c)
{
    return is_ascii_letter(c) || is_digit(c) || c == '_' || (c == '\'' && apostrophe_is_word_character(language));
}

// YAML: a key at the line start (after at most one list hyphen) followed by
// a colon, then its value classified whole. Answers the new position, or
// nothing when no key starts at `at`; `stop` when the scan ends.
std::optional<size_t> yaml_key(std::string_view line, size_t at, std::vector<SyntaxToken>& tokens, bool& stop)
{
    int hyphens = 0;
    for (size_t i = 0; i < at; ++i) {
        if (line[i] == '-' && ++hyphens == 1)
            continue;
        if (!is_white(line[i]))
            return std::nullopt;
    }
    size_t end = at;
    while (end < line.size() && (is_ascii_letter(line[end]) || is_digit(line[end]) || line[end] == '_' || line[end] == '-'))
        ++end;
    if (end == at || end >= line.size() || line[end] != ':')
        return std::nullopt;
    size_t colon = end;
    tokens.push_back({ at, colon, K::Property });
    tokens.push_back({ colon, colon + 1, K::Punctuation });
    if (colon + 1 == line.size()) {
        stop = true;
        return line.size();
    }
    size_t value = colon + 1;
    while (value < line.size() && is_white(line[value]))
        ++value;
    if (value == line.size())
        return colon + 1;
    size_t trimmed = line.size();
    while (trimmed > value && is_white(line[trimmed - 1]))
        --trimmed;
    if (line[value] == '#')
        return value;
    size_t value_end = trimmed;
    for (size_t i = value + 1; i < trimmed; ++i) {
        if (line[i] == '#' && is_white(line[i - 1])) {
            value_end = i;
            while (value_end > value && is_white(line[value_end - 1]))
                --value_end;
            break;
        }
    }
    char first = line[value];
    if (first == '>' || first == '|') {
        tokens.push_back({ value, value_end, K::Punctuation });
        return value_end;
    }
    if (first == '"' || first == '\'') {
        size_t string_end = heuristic_string_end(line, value, first);
        tokens.push_back({ value, string_end, K::String });
        return string_end;
    }
    auto text = line.substr(value, value_end - value);
    K kind = K::String;
    for (std::string_view word : { "no", "on", "yes", "off", "true", "True", "TRUE", "false", "False", "FALSE" }) {
        if (text == word)
            kind = K::Boolean;
    }
    if (kind == K::String && yaml_heuristic_is_plain_null(text))
        kind = K::Constant;
    else if (kind == K::String && yaml_heuristic_is_plain_number(text))
        kind = K::Number;
    tokens.push_back({ value, value_end, kind });
    return value_end;
}

}

HeuristicCommentConfig heuristic_comment_config(DiffSyntaxLanguage language)
{
    HeuristicCommentConfig config;
    std::pair<std::string_view, std::string_view> const slash_star { "/*", "*/" };
    if (one_of(language, { L::Bicep, L::Proto, L::Kotlin, L::Zig, L::Groovy, L::Solidity, L::Gleam, L::Dhall, L::Kdl,
            L::Ron, L::Cue, L::V, L::Cil, L::Rust, L::JavaScript, L::TypeScript, L::Tsx, L::Go, L::C, L::Cpp,
            L::ObjectiveC, L::CSharp, L::Java, L::Swift, L::Dart, L::Scala })) {
        config.line_comment = "//";
        config.block_comment = slash_star;
    } else if (one_of(language, { L::GoMod, L::GoWork })) {
        config.line_comment = "//";
    } else if (one_of(language, { L::Hcl, L::Php })) {
        config.line_comment = "//";
        config.block_comment = slash_star;
        config.hash_comments = true;
    } else if (language == L::Nix) {
        config.block_comment = slash_star;
        config.hash_comments = true;
    } else if (one_of(language, { L::JinjaPlain, L::Make, L::CMake, L::Dockerfile, L::Conf, L::DotEnv, L::Just,
                   L::Caddyfile, L::Gitignore, L::Jsonnet, L::Crontab, L::Elixir, L::Julia, L::CoffeeScript,
                   L::Python, L::Ruby, L::R, L::Perl, L::Toml, L::Yaml, L::GitCommit, L::Bash })) {
        config.hash_comments = true;
    } else if (language == L::Properties) {
        config.line_comment = "!";
        config.hash_comments = true;
    } else if (language == L::Ini) {
        config.line_comment = ";";
        config.hash_comments = true;
    } else if (one_of(language, { L::Clojure, L::Llvm, L::Spirv })) {
        config.line_comment = ";";
    } else if (language == L::Asm) {
        config.line_comment = ";";
        config.block_comment = slash_star;
    } else if (language == L::Wat) {
        config.line_comment = ";;";
    } else if (language == L::Erlang) {
        config.line_comment = "%";
    } else if (language == L::Lua) {
        config.line_comment = "--";
        config.block_comment = { "--[[", "]]" };
    } else if (language == L::Sql) {
        config.line_comment = "--";
        config.block_comment = slash_star;
    } else if (one_of(language, { L::OCaml, L::OCamlInterface, L::Ebnf, L::Pascal, L::FSharp })) {
        config.block_comment = { "(*", "*)" };
    } else if (language == L::Haskell) {
        config.block_comment = { "{-", "-}" };
        config.double_dash_comments = true;
    } else if (one_of(language, { L::Html, L::Vue, L::Svelte, L::Jinja, L::Xml })) {
        config.block_comment = { "<!--", "-->" };
    } else if (language == L::PowerShell) {
        config.block_comment = { "<#", "#>" };
        config.hash_comments = true;
    } else if (language == L::VisualBasic) {
        config.rem_comments = true;
    }
    return config;
}

bool apostrophe_is_word_character(DiffSyntaxLanguage language)
{
    return one_of(language, { L::Nix, L::Clojure, L::Haskell, L::OCaml, L::OCamlInterface });
}

bool has_backtick_strings(DiffSyntaxLanguage language)
{
    return one_of(language, { L::JavaScript, L::TypeScript, L::Tsx, L::Go, L::Sql, L::Bash });
}

bool apostrophe_opens_string(DiffSyntaxLanguage language, std::string_view line, size_t at)
{
    if (apostrophe_is_word_character(language))
        return false;
    if (!one_of(language, { L::Html, L::Vue, L::Svelte, L::Jinja, L::DotEnv, L::Julia, L::Asm, L::Xml }))
        return true;
    if (at == 0)
        return true;
    char before = line[at - 1];
    return !(is_ascii_letter(before) || is_digit(before) || before == '"' || before == '\'' || before == ')'
        || before == '>' || before == ']' || before == '_' || before == '}');
}

std::pair<bool, size_t> line_comment_start_len(std::string_view line, size_t at, HeuristicCommentConfig const& config)
{
    auto rest = line.substr(at);
    if (config.rem_comments) {
        if (!rest.empty() && rest[0] == '\'')
            return { true, 1 };
        if (rest.size() >= 4 && (rest[0] | 0x20) == 'r' && (rest[1] | 0x20) == 'e' && (rest[2] | 0x20) == 'm'
            && is_white(rest[3]))
            return { true, 4 };
        return { false, 0 };
    }
    if (config.double_dash_comments) {
        size_t count = 0;
        while (count < rest.size() && rest[count] == '-')
            ++count;
        if (count < 2)
            return { false, 0 };
        if (count == rest.size())
            return { true, count };
        if (std::string_view("!#$%&*+./<=>?@\\^|~:").find(rest[count]) != std::string_view::npos)
            return { false, 0 };
        return { true, count };
    }
    if (config.line_comment && rest.starts_with(*config.line_comment))
        return { true, config.line_comment->size() };
    if (config.hash_comments && !rest.empty() && rest[0] == '#')
        return { true, 1 };
    return { false, 0 };
}

size_t heuristic_string_end(std::string_view line, size_t at, char quote)
{
    bool escaped = false;
    for (size_t i = at + 1; i < line.size(); ++i) {
        char c = line[i];
        if (escaped) {
            escaped = false;
        } else if (c == '\\') {
            escaped = true;
        } else if (c == quote) {
            return i + 1;
        }
    }
    return line.size();
}

bool yaml_heuristic_is_plain_null(std::string_view text)
{
    return text == "~" || text == "null" || text == "Null" || text == "NULL";
}

bool yaml_heuristic_is_plain_number(std::string_view text)
{
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    bool digits = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (is_digit(c)) {
            digits = true;
        } else if (c == 'e' || c == 'E') {
            if (i + 1 < text.size() && (text[i + 1] == '+' || text[i + 1] == '-'))
                ++i;
        } else if (c != '.' && c != '_') {
            return false;
        }
    }
    return digits;
}

void syntax_tokens_for_line_heuristic_into(std::string_view line, DiffSyntaxLanguage language,
    std::vector<SyntaxToken>& tokens)
{
    tokens.clear();
    auto const config = heuristic_comment_config(language);
    bool const conf_like = language == L::Conf || language == L::DotEnv;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (language == L::Yaml) {
            if (c == '-' && only_white_before(line, i) && i + 1 < line.size() && is_white(line[i + 1])) {
                tokens.push_back({ i, i + 1, K::Punctuation });
                ++i;
                continue;
            }
            bool stop = false;
            if (auto next = yaml_key(line, i, tokens, stop)) {
                if (stop)
                    return;
                i = *next;
                continue;
            }
        }
        if (conf_like) {
            bool at_line_start = only_white_before(line, i);
            if (at_line_start && c == '<') {
                size_t name = i + 1 < line.size() && line[i + 1] == '/' ? i + 2 : i + 1;
                size_t end = name;
                while (end < line.size() && (is_ascii_letter(line[end]) || is_digit(line[end]) || line[end] == '_'))
                    ++end;
                if (end > name) {
                    if (end < line.size() && line[end] == '>')
                        ++end;
                    tokens.push_back({ i, end, K::Tag });
                    i = end;
                    continue;
                }
            } else if (at_line_start && c == ';') {
                tokens.push_back({ i, line.size(), K::Comment });
                return;
            } else if (c == '{' || c == '}') {
                tokens.push_back({ i, i + 1, K::PunctuationBracket });
                ++i;
                continue;
            }
        }
        bool comment_candidate = (config.line_comment && c == config.line_comment->front())
            || (config.block_comment && c == config.block_comment->first.front()) || (c == '#' && config.hash_comments)
            || (config.rem_comments && (c == '\'' || c == 'r' || c == 'R')) || (config.double_dash_comments && c == '-');
        if (comment_candidate) {
            if (config.block_comment && line.substr(i).starts_with(config.block_comment->first)) {
                auto close = line.find(config.block_comment->second, i);
                size_t end = close == std::string_view::npos ? line.size() : close + config.block_comment->second.size();
                tokens.push_back({ i, end, K::Comment });
                if (end == line.size())
                    return;
                i = end;
                continue;
            }
            if (line_comment_start_len(line, i, config).first) {
                tokens.push_back({ i, line.size(), K::Comment });
                return;
            }
        }
        if (c == '"' || (c == '\'' && apostrophe_opens_string(language, line, i)) || (c == '`' && has_backtick_strings(language))) {
            size_t end = heuristic_string_end(line, i, c);
            tokens.push_back({ i, end, K::String });
            i = end;
            continue;
        }
        if (is_digit(c)) {
            size_t end = i;
            while (end < line.size() && (is_digit(line[end]) || line[end] == '_' || line[end] == '.' || line[end] == 'b' || line[end] == 'x'))
                ++end;
            tokens.push_back({ i, end, K::Number });
            i = end;
            continue;
        }
        if (is_ascii_letter(c) || c == '_') {
            size_t end = i;
            while (end < line.size() && is_word_character(language, line[end]))
                ++end;
            if (is_keyword(language, line.substr(i, end - i)))
                tokens.push_back({ i, end, K::Keyword });
            else if (conf_like && only_white_before(line, i))
                tokens.push_back({ i, end, K::Property });
            i = end;
            continue;
        }
        if (language == L::Css && (c == '.' || c == '#')) {
            size_t end = i + 1;
            while (end < line.size() && (is_ascii_letter(line[end]) || is_digit(line[end]) || line[end] == '_' || line[end] == '-'))
                ++end;
            if (end > i + 1) {
                tokens.push_back({ i, end, K::Type });
                i = end;
                continue;
            }
        }
        size_t invalid = 1;
        size_t length = foundation::text_utils::utf8_sequence_length(line.substr(i), invalid);
        i += length == 0 ? invalid : length;
    }
}

}
