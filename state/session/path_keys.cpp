#include "state/session/path_keys.h"

#include "foundation/util/hex.h"
#include "foundation/util/text_utils.h"

#include <vector>

namespace state::paths {

namespace {

// One component: 0 root, 1 leading ".", 2 "..", 3 a name (its bytes).
struct Component {
    int kind;
    std::string_view name;

    bool operator==(Component const& other) const { return kind == other.kind && name == other.name; }
    bool operator<(Component const& other) const
    {
        if (kind != other.kind)
            return kind < other.kind;
        return name < other.name;
    }
};

std::vector<Component> components(std::string_view text)
{
    std::vector<Component> out;
    size_t i = 0;
    if (text.starts_with('/')) {
        out.push_back({ 0, {} });
        i = 1;
    }
    bool first = true;
    while (i <= text.size()) {
        size_t end = text.find('/', i);
        if (end == std::string_view::npos)
            end = text.size();
        auto part = text.substr(i, end - i);
        if (part == "." && first && out.empty())
            out.push_back({ 1, {} });
        else if (part == "..")
            out.push_back({ 2, {} });
        else if (!part.empty() && part != ".")
            out.push_back({ 3, part });
        if (!part.empty())
            first = false;
        i = end + 1;
    }
    return out;
}

// Decodes one UTF-8 character at `i`; its code point and length, or length 0.
std::pair<char32_t, size_t> decode_at(std::string_view text, size_t i)
{
    auto valid = foundation::text_utils::valid_utf8_prefix(text.substr(i, 4));
    if (valid == 0)
        return { 0, 0 };
    auto c = static_cast<unsigned char>(text[i]);
    size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (size_t k = 1; k < len; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    return { cp, len };
}

bool is_unicode_whitespace(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680
        || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F
        || c == 0x3000;
}

}

std::string storage_key(std::filesystem::path const& path)
{
    auto const& bytes = path.native();
    if (foundation::text_utils::is_utf8(bytes))
        return bytes;
    return std::string(PATH_BYTES_PREFIX) + foundation::hex::encode(bytes);
}

std::filesystem::path path_from_storage_key(std::string_view key)
{
    if (key.starts_with(PATH_BYTES_PREFIX)) {
        if (auto bytes = foundation::hex::decode(key.substr(PATH_BYTES_PREFIX.size())))
            return std::filesystem::path(*bytes);
    }
    return std::filesystem::path(std::string(key));
}

bool PathLess::operator()(std::filesystem::path const& a, std::filesystem::path const& b) const
{
    auto ca = components(a.native());
    auto cb = components(b.native());
    return std::lexicographical_compare(ca.begin(), ca.end(), cb.begin(), cb.end());
}

bool paths_equal(std::filesystem::path const& a, std::filesystem::path const& b)
{
    return components(a.native()) == components(b.native());
}

size_t PathHash::operator()(std::filesystem::path const& path) const
{
    size_t hash = 0;
    for (auto const& c : components(path.native()))
        hash = hash * 1099511628211ull ^ (std::hash<std::string_view> {}(c.name) + static_cast<size_t>(c.kind));
    return hash;
}

bool contains_path(std::vector<std::filesystem::path> const& list, std::filesystem::path const& path)
{
    for (auto const& entry : list) {
        if (paths_equal(entry, path))
            return true;
    }
    return false;
}

std::string_view trim_unicode_whitespace(std::string_view text)
{
    while (!text.empty()) {
        auto [cp, len] = decode_at(text, 0);
        if (len == 0 || !is_unicode_whitespace(cp))
            break;
        text.remove_prefix(len);
    }
    while (!text.empty()) {
        // Step back to the start of the last character.
        size_t start = text.size() - 1;
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80 && text.size() - start < 4)
            --start;
        auto [cp, len] = decode_at(text, start);
        if (len == 0 || start + len != text.size() || !is_unicode_whitespace(cp))
            break;
        text.remove_suffix(len);
    }
    return text;
}

}
