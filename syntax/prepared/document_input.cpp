#include "syntax/prepared/document_input.h"

#include "foundation/util/fnv1a.h"

#include <algorithm>
#include <tree_sitter/api.h>

namespace syntax {

SyntaxTree::SyntaxTree(SyntaxTree const& other)
    : m_tree(other.m_tree ? ts_tree_copy(other.m_tree) : nullptr)
{
}

SyntaxTree& SyntaxTree::operator=(SyntaxTree const& other)
{
    if (this != &other) {
        SyntaxTree copy(other);
        *this = std::move(copy);
    }
    return *this;
}

SyntaxTree& SyntaxTree::operator=(SyntaxTree&& other) noexcept
{
    if (this != &other) {
        if (m_tree)
            ts_tree_delete(m_tree);
        m_tree = std::exchange(other.m_tree, nullptr);
    }
    return *this;
}

SyntaxTree::~SyntaxTree()
{
    if (m_tree)
        ts_tree_delete(m_tree);
}

std::vector<uint64_t> compute_line_starts(std::string_view text)
{
    std::vector<uint64_t> starts;
    if (text.empty())
        return starts;
    starts.push_back(0);
    for (size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1))
        starts.push_back(at + 1);
    if (text.back() == '\n')
        starts.pop_back();
    return starts;
}

TreesitterDocumentInput treesitter_document_input_from_text(std::string_view text)
{
    auto shared = std::make_shared<std::string const>(text);
    auto starts = std::make_shared<std::vector<uint64_t> const>(compute_line_starts(*shared));
    return { std::move(shared), std::move(starts) };
}

TreesitterDocumentInput treesitter_document_input_from_shared_text(SharedText text, SharedLineStarts line_starts)
{
    if (text->empty())
        return { std::move(text), std::make_shared<std::vector<uint64_t> const>() };
    auto const& given = line_starts ? *line_starts : std::vector<uint64_t> {};
    size_t count = given.size();
    bool shortened = false;
    if (text->back() == '\n' && count > 0 && given[count - 1] == text->size()) {
        --count;
        shortened = true;
    }
    bool valid = count > 0 && given[0] == 0 && given[count - 1] <= text->size();
    for (size_t i = 1; valid && i < count; ++i)
        valid = given[i] > given[i - 1];
    if (valid && !shortened)
        return { std::move(text), std::move(line_starts) };
    if (valid) {
        auto copy = std::make_shared<std::vector<uint64_t> const>(given.begin(), given.begin() + count);
        return { std::move(text), std::move(copy) };
    }
    auto computed = std::make_shared<std::vector<uint64_t> const>(compute_line_starts(*text));
    return { std::move(text), std::move(computed) };
}

size_t line_ix_for_byte(std::span<uint64_t const> line_starts, uint64_t byte)
{
    if (line_starts.empty())
        return 0;
    auto after = std::upper_bound(line_starts.begin(), line_starts.end(), byte);
    if (after == line_starts.begin())
        return 0;
    return size_t(after - line_starts.begin()) - 1;
}

uint64_t line_content_end(std::span<uint64_t const> line_starts, std::string_view text, size_t line)
{
    uint64_t end = line + 1 < line_starts.size() ? line_starts[line + 1] : text.size();
    end = std::min<uint64_t>(end, text.size());
    if (end > line_starts[line] && text[end - 1] == '\n')
        --end;
    return end;
}

TextPoint point_for_byte(std::span<uint64_t const> line_starts, std::string_view text, uint64_t byte)
{
    uint64_t offset = std::min<uint64_t>(byte, text.size());
    if (line_starts.empty())
        return { 0, uint32_t(offset) };
    size_t row = (offset >= text.size() && !text.empty() && text.back() == '\n') ? line_starts.size()
                                                                                 : line_ix_for_byte(line_starts, offset);
    uint64_t column = row < line_starts.size() ? offset - line_starts[row] : 0;
    return { uint32_t(row), uint32_t(column) };
}

uint64_t hash_bytes(std::string_view bytes, uint64_t hash)
{
    return foundation::fnv1a(bytes, hash);
}

uint64_t hash_u64(uint64_t value, uint64_t hash)
{
    char bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = char(value >> (8 * i));
    return foundation::fnv1a(std::string_view(bytes, 8), hash);
}

uint64_t hash_byte_string(std::string_view bytes, uint64_t hash)
{
    return hash_bytes(bytes, hash_u64(bytes.size(), hash));
}

}
