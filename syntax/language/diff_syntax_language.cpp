#include "syntax/language/diff_syntax_language.h"

#include "foundation/util/text_utils.h"

#include <array>
#include <string>

namespace syntax {

namespace {

struct IdentifierEntry {
    std::string_view text;
    DiffSyntaxLanguage language;
};

// Sorted by length, so each length is one contiguous run.
constexpr IdentifierEntry IDENTIFIERS[] = {
#define I(text, variant) { text, DiffSyntaxLanguage::variant },
#include "syntax/language/language_identifiers.inc"
#undef I
};

constexpr size_t LONGEST_IDENTIFIER = 16;

struct LengthRun {
    uint16_t begin = 0;
    uint16_t end = 0;
};

constexpr std::array<LengthRun, LONGEST_IDENTIFIER + 1> RUNS_BY_LENGTH = [] {
    std::array<LengthRun, LONGEST_IDENTIFIER + 1> runs {};
    for (uint16_t i = 0; i < std::size(IDENTIFIERS); ++i) {
        auto length = IDENTIFIERS[i].text.size();
        if (runs[length].end == 0)
            runs[length].begin = i;
        runs[length].end = i + 1;
    }
    return runs;
}();

constexpr std::string_view LANGUAGE_NAMES[] = {
#define X(variant) #variant,
#include "syntax/language/language_list.inc"
#undef X
};
static_assert(std::size(LANGUAGE_NAMES) == diff_syntax_language_count);

bool is_ascii_upper(char c) { return c >= 'A' && c <= 'Z'; }

bool has_ascii_upper(std::string_view text)
{
    for (char c : text) {
        if (is_ascii_upper(c))
            return true;
    }
    return false;
}

// Looks `text` up lower-cased, copying only when it holds an upper-case letter.
std::optional<DiffSyntaxLanguage> lookup_lowercased(std::string_view text)
{
    if (!has_ascii_upper(text))
        return diff_syntax_language_for_identifier(text);
    if (text.size() > LONGEST_IDENTIFIER)
        return std::nullopt;
    char lowered[LONGEST_IDENTIFIER];
    for (size_t i = 0; i < text.size(); ++i)
        lowered[i] = is_ascii_upper(text[i]) ? char(text[i] - 'A' + 'a') : text[i];
    return diff_syntax_language_for_identifier(std::string_view(lowered, text.size()));
}

// The last normal component of a path, trailing separators ignored; empty
// for an empty path, a root, "." or "..".
std::string_view file_name_of(std::string_view path)
{
    while (!path.empty() && path.back() == '/')
        path.remove_suffix(1);
    auto slash = path.rfind('/');
    auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (name == "." || name == "..")
        return {};
    return name;
}

// The text after the last "." of a file name; none when the only dot is the
// first character or there is no dot.
std::optional<std::string_view> extension_of(std::string_view name)
{
    auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return std::nullopt;
    return name.substr(dot + 1);
}

std::string_view stem_of(std::string_view name)
{
    auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return name;
    return name.substr(0, dot);
}

}

std::string_view diff_syntax_language_name(DiffSyntaxLanguage language)
{
    return LANGUAGE_NAMES[static_cast<size_t>(language)];
}

std::optional<DiffSyntaxLanguage> diff_syntax_language_for_identifier(std::string_view identifier)
{
    if (identifier.empty() || identifier.size() > LONGEST_IDENTIFIER)
        return std::nullopt;
    auto run = RUNS_BY_LENGTH[identifier.size()];
    for (auto i = run.begin; i < run.end; ++i) {
        if (IDENTIFIERS[i].text == identifier)
            return IDENTIFIERS[i].language;
    }
    return std::nullopt;
}

std::optional<DiffSyntaxLanguage> diff_syntax_language_for_path(std::string_view path)
{
    auto name = file_name_of(path);
    if (name.empty())
        return std::nullopt;
    std::optional<DiffSyntaxLanguage> found;
    if (auto extension = extension_of(name)) {
        auto valid = foundation::text_utils::is_utf8(*extension) ? *extension : std::string_view {};
        if (valid == "C" || valid == "H")
            return DiffSyntaxLanguage::Cpp;
        found = lookup_lowercased(valid);
    }
    if (!found) {
        auto whole = foundation::text_utils::is_utf8(name) ? name : std::string_view {};
        found = lookup_lowercased(whole);
        if (!found) {
            if (whole.size() >= 4 && (whole[0] == '.') && (whole[1] | 0x20) == 'e' && (whole[2] | 0x20) == 'n'
                && (whole[3] | 0x20) == 'v')
                return DiffSyntaxLanguage::DotEnv;
            return std::nullopt;
        }
    }
    if (found == DiffSyntaxLanguage::Jinja)
        return jinja_language_for_path(path);
    return found;
}

std::optional<DiffSyntaxLanguage> diff_syntax_language_for_path(std::filesystem::path const& path)
{
    return diff_syntax_language_for_path(std::string_view(path.native()));
}

DiffSyntaxLanguage jinja_language_for_path(std::string_view path)
{
    auto inner = extension_of(stem_of(file_name_of(path))).value_or(std::string_view {});
    if (inner.size() > 8)
        return DiffSyntaxLanguage::JinjaPlain;
    char lowered[8];
    for (size_t i = 0; i < inner.size(); ++i)
        lowered[i] = is_ascii_upper(inner[i]) ? char(inner[i] - 'A' + 'a') : inner[i];
    std::string_view lower(lowered, inner.size());
    for (std::string_view hosting : { "", "htm", "html", "xhtml", "xml", "svg", "vue", "hbs", "mustache" }) {
        if (lower == hosting)
            return DiffSyntaxLanguage::Jinja;
    }
    return DiffSyntaxLanguage::JinjaPlain;
}

bool is_unicode_space_at(std::string_view text, size_t at, size_t& length)
{
    auto c = static_cast<unsigned char>(text[at]);
    length = 1;
    if (c == ' ' || (c >= 0x09 && c <= 0x0D))
        return true;
    // The multi-byte white space of Unicode: U+0085, U+00A0, U+1680,
    // U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000.
    auto rest = text.substr(at);
    auto starts = [&](std::string_view bytes) { return rest.starts_with(bytes); };
    if (starts("\xC2\x85") || starts("\xC2\xA0")) {
        length = 2;
        return true;
    }
    if (starts("\xE1\x9A\x80") || starts("\xE2\x80\xA8") || starts("\xE2\x80\xA9") || starts("\xE2\x80\xAF")
        || starts("\xE2\x81\x9F") || starts("\xE3\x80\x80")) {
        length = 3;
        return true;
    }
    if (rest.size() >= 3 && starts("\xE2\x80") && static_cast<unsigned char>(rest[2]) >= 0x80
        && static_cast<unsigned char>(rest[2]) <= 0x8A) {
        length = 3;
        return true;
    }
    return false;
}

namespace {

std::string_view trim_unicode_space(std::string_view text)
{
    size_t length = 0;
    while (!text.empty() && is_unicode_space_at(text, 0, length))
        text.remove_prefix(length);
    // Trailing: step back over the last character and test it.
    while (!text.empty()) {
        size_t start = text.size() - 1;
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
            --start;
        if (!is_unicode_space_at(text, start, length) || start + length != text.size())
            break;
        text.remove_suffix(length);
    }
    return text;
}

}

std::optional<DiffSyntaxLanguage> diff_syntax_language_for_code_fence_info(std::string_view info)
{
    info = trim_unicode_space(info);
    std::string_view piece;
    size_t at = 0;
    while (at < info.size()) {
        auto end = info.find_first_of(" \t\n\f\r,", at);
        if (end == std::string_view::npos)
            end = info.size();
        if (end > at) {
            piece = info.substr(at, end - at);
            break;
        }
        at = end + 1;
    }
    if (piece.empty())
        return std::nullopt;
    while (!piece.empty() && (piece.front() == '{' || piece.front() == '}'))
        piece.remove_prefix(1);
    while (!piece.empty() && (piece.back() == '{' || piece.back() == '}'))
        piece.remove_suffix(1);
    while (!piece.empty() && piece.front() == '.')
        piece.remove_prefix(1);
    if (piece.size() >= 9 && piece.starts_with("language-"))
        piece.remove_prefix(9);
    std::string lowered;
    if (has_ascii_upper(piece)) {
        lowered.assign(piece);
        for (auto& c : lowered) {
            if (is_ascii_upper(c))
                c = char(c - 'A' + 'a');
        }
        piece = lowered;
    }
    if (auto found = diff_syntax_language_for_identifier(piece))
        return found;
    return diff_syntax_language_for_path(piece);
}

std::optional<DiffSyntaxLanguage> injection_language_from_name(std::string_view name)
{
    constexpr std::string_view trimmed_bytes = " \t\n\f\r\"'`";
    auto first = name.find_first_not_of(trimmed_bytes);
    if (first == std::string_view::npos)
        return std::nullopt;
    auto last = name.find_last_not_of(trimmed_bytes);
    return diff_syntax_language_for_code_fence_info(name.substr(first, last - first + 1));
}

}
