#include "widget-kit/kit/rope.h"

#include "widget-kit/kit/char_class.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace widget_kit {

namespace rope {

/// A leaf holds one chunk; an inner node two subtrees. Immutable once made.
struct Node {
    TextSummary summary;
    uint8_t height = 1;
    NodePtr left, right;
    std::string chunk; // leaves only

    bool is_leaf() const { return !left; }
};

}

using rope::Node;
using rope::NodePtr;

namespace {

bool is_continuation(char c) { return (uint8_t(c) & 0xc0) == 0x80; }

uint8_t height(NodePtr const& n) { return n ? n->height : 0; }
size_t length(NodePtr const& n) { return n ? n->summary.len : 0; }

NodePtr leaf(std::string_view text)
{
    auto node = std::make_shared<Node>();
    node->chunk = std::string(text);
    node->summary = TextSummary::of(text);
    return node;
}

NodePtr make(NodePtr left, NodePtr right)
{
    auto node = std::make_shared<Node>();
    node->summary = left->summary.then(right->summary);
    node->height = uint8_t(std::max(left->height, right->height) + 1);
    node->left = std::move(left);
    node->right = std::move(right);
    return node;
}

/// Joins two subtrees whose heights differ by at most two, rotating once.
NodePtr balance(NodePtr left, NodePtr right)
{
    if (height(left) > height(right) + 1) {
        if (height(left->left) >= height(left->right))
            return make(left->left, make(left->right, std::move(right)));
        return make(make(left->left, left->right->left), make(left->right->right, std::move(right)));
    }
    if (height(right) > height(left) + 1) {
        if (height(right->right) >= height(right->left))
            return make(make(std::move(left), right->left), right->right);
        return make(make(std::move(left), right->left->left), make(right->left->right, right->right));
    }
    return make(std::move(left), std::move(right));
}

NodePtr join(NodePtr a, NodePtr b)
{
    if (!a)
        return b;
    if (!b)
        return a;
    if (a->height > b->height + 1)
        return balance(a->left, join(a->right, std::move(b)));
    if (b->height > a->height + 1)
        return balance(join(std::move(a), b->left), b->right);
    return make(std::move(a), std::move(b));
}

enum class SplitBy { ChunkEnd, ChunkStart };

/// Splits into the chunks that go left (by end: ending at or before `k`;
/// by start: starting before `k`) and the rest.
std::pair<NodePtr, NodePtr> split(NodePtr const& node, size_t k, SplitBy by)
{
    if (!node)
        return {};
    if (node->is_leaf()) {
        bool left = by == SplitBy::ChunkEnd ? node->summary.len <= k : k > 0;
        return left ? std::pair { node, NodePtr() } : std::pair { NodePtr(), node };
    }
    size_t left_len = node->left->summary.len;
    bool into_left = by == SplitBy::ChunkEnd ? k < left_len : k <= left_len;
    if (into_left) {
        auto [a, b] = split(node->left, k, by);
        return { std::move(a), join(std::move(b), node->right) };
    }
    auto [a, b] = split(node->right, k - left_len, by);
    return { join(node->left, std::move(a)), std::move(b) };
}

NodePtr build(std::vector<NodePtr> const& leaves, size_t lo, size_t hi)
{
    if (lo >= hi)
        return nullptr;
    if (hi - lo == 1)
        return leaves[lo];
    size_t mid = lo + (hi - lo) / 2;
    return make(build(leaves, lo, mid), build(leaves, mid, hi));
}

/// A text cut into nearly equal chunks of at most 512 bytes.
NodePtr build_from_text(std::string_view text)
{
    if (text.empty())
        return nullptr;
    size_t count = (text.size() + rope::max_chunk_bytes - 1) / rope::max_chunk_bytes;
    size_t target = std::max<size_t>(1, (text.size() + count - 1) / count);
    std::vector<NodePtr> leaves;
    for (auto piece : rope::split_into_chunks(text, target))
        leaves.push_back(leaf(piece));
    return build(leaves, 0, leaves.size());
}

void collect(NodePtr const& node, size_t node_start, size_t start, size_t end, std::vector<std::string_view>& out)
{
    if (!node || start >= end)
        return;
    size_t node_end = node_start + node->summary.len;
    if (node_end <= start || node_start >= end)
        return;
    if (node->is_leaf()) {
        size_t from = std::max(start, node_start) - node_start;
        size_t to = std::min(end, node_end) - node_start;
        if (from < to)
            out.push_back(std::string_view(node->chunk).substr(from, to - from));
        return;
    }
    collect(node->left, node_start, start, end, out);
    collect(node->right, node_start + node->left->summary.len, start, end, out);
}

Node const* first_leaf(Node const* node)
{
    while (!node->is_leaf())
        node = node->left.get();
    return node;
}

Node const* last_leaf(Node const* node)
{
    while (!node->is_leaf())
        node = node->right.get();
    return node;
}

void advance_point(TextPoint& point, TextSummary const& s)
{
    point.row += s.lines;
    point.column = s.lines > 0 ? s.last_line_len : point.column + s.last_line_len;
}

}

// Summaries -----------------------------------------------------------------

TextSummary TextSummary::of(std::string_view text)
{
    TextSummary s;
    s.len = text.size();
    s.len_utf16 = rope::utf16_len(text);
    size_t row_start = 0;
    bool first = true;
    for (size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1)) {
        uint32_t row_len = uint32_t(at - row_start);
        if (first) {
            s.first_line_len = row_len;
            s.longest_row = 0;
            s.longest_row_len = row_len;
            first = false;
        } else if (row_len > s.longest_row_len) {
            s.longest_row = s.lines;
            s.longest_row_len = row_len;
        }
        ++s.lines;
        row_start = at + 1;
    }
    s.last_line_len = uint32_t(text.size() - row_start);
    if (first) {
        s.first_line_len = s.last_line_len;
        s.longest_row_len = s.last_line_len;
    } else if (s.last_line_len > s.longest_row_len) {
        s.longest_row = s.lines;
        s.longest_row_len = s.last_line_len;
    }
    return s;
}

TextSummary TextSummary::then(TextSummary const& b) const
{
    TextSummary const& a = *this;
    TextSummary s;
    s.len = a.len + b.len;
    s.len_utf16 = a.len_utf16 + b.len_utf16;
    s.lines = a.lines + b.lines;
    s.first_line_len = a.lines > 0 ? a.first_line_len : a.first_line_len + b.first_line_len;
    s.last_line_len = b.lines > 0 ? b.last_line_len : a.last_line_len + b.last_line_len;
    s.longest_row = a.longest_row;
    s.longest_row_len = a.longest_row_len;
    uint32_t joined = a.last_line_len + b.first_line_len;
    if (joined > s.longest_row_len) {
        s.longest_row = a.lines;
        s.longest_row_len = joined;
    }
    if (b.longest_row_len > s.longest_row_len) {
        s.longest_row = a.lines + b.longest_row;
        s.longest_row_len = b.longest_row_len;
    }
    return s;
}

// Free functions ------------------------------------------------------------

size_t rope::utf16_len(std::string_view text)
{
    if (char_class::is_ascii(text))
        return text.size();
    size_t units = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        auto b = uint8_t(text[i]);
        if (!is_continuation(char(b)))
            units += b >= 0xf0 ? 2 : 1;
    }
    return units;
}

std::vector<std::string_view> rope::split_into_chunks(std::string_view text, size_t target)
{
    std::vector<std::string_view> pieces;
    while (!text.empty()) {
        size_t i = std::min(text.size(), target);
        while (i < text.size() && i > 0 && is_continuation(text[i]))
            --i;
        if (i == 0)
            i = 1;
        pieces.push_back(text.substr(0, i));
        text.remove_prefix(std::min(text.size(), i));
    }
    return pieces;
}

std::string_view Chunks::next()
{
    return m_index < m_slices.size() ? m_slices[m_index++] : std::string_view();
}

// Rope ----------------------------------------------------------------------

Rope Rope::from_text(std::string_view text) { return Rope(build_from_text(text)); }

TextSummary Rope::summary() const { return m_root ? m_root->summary : TextSummary {}; }

size_t Rope::chunk_count() const
{
    size_t count = 0;
    for_each_chunk([&](std::string_view) { ++count; });
    return count;
}

std::pair<std::string_view, size_t> Rope::chunk_at(size_t offset) const
{
    assert(offset < len() && "chunk_at needs an offset inside the text");
    Node const* node = m_root.get();
    size_t start = 0;
    while (!node->is_leaf()) {
        size_t left_len = node->left->summary.len;
        if (offset < start + left_len) {
            node = node->left.get();
        } else {
            start += left_len;
            node = node->right.get();
        }
    }
    return { node->chunk, start };
}

bool Rope::is_char_boundary(size_t offset) const
{
    if (offset == 0 || offset == len())
        return true;
    if (offset > len())
        return false;
    auto [chunk, start] = chunk_at(offset);
    return !is_continuation(chunk[offset - start]);
}

size_t Rope::floor_char_boundary(size_t offset) const
{
    offset = std::min(offset, len());
    while (offset > 0 && !is_char_boundary(offset))
        --offset;
    return offset;
}

size_t Rope::ceil_char_boundary(size_t offset) const
{
    offset = std::min(offset, len());
    while (offset < len() && !is_char_boundary(offset))
        ++offset;
    return offset;
}

Chunks Rope::chunks_in_range(size_t start, size_t end) const
{
    start = floor_char_boundary(start);
    end = ceil_char_boundary(std::max(std::min(end, len()), start));
    Chunks chunks;
    chunks.m_root = m_root;
    collect(m_root, 0, start, end, chunks.m_slices);
    return chunks;
}

std::string Rope::text_for_range(size_t start, size_t end) const
{
    std::string out;
    auto chunks = chunks_in_range(start, end);
    for (auto slice = chunks.next(); !slice.empty(); slice = chunks.next())
        out += slice;
    return out;
}

std::optional<std::string_view> Rope::slice_within_chunk(size_t start, size_t end) const
{
    if (start >= end || end > len())
        return std::nullopt;
    auto [chunk, chunk_start] = chunk_at(start);
    if (end - chunk_start > chunk.size())
        return std::nullopt;
    return chunk.substr(start - chunk_start, end - start);
}

TextPoint Rope::offset_to_point(size_t offset) const
{
    TextPoint point;
    if (offset >= len()) {
        advance_point(point, summary());
        return point;
    }
    Node const* node = m_root.get();
    size_t start = 0;
    while (!node->is_leaf()) {
        auto const& left = node->left->summary;
        if (offset < start + left.len) {
            node = node->left.get();
        } else {
            advance_point(point, left);
            start += left.len;
            node = node->right.get();
        }
    }
    std::string_view before = std::string_view(node->chunk).substr(0, offset - start);
    auto last_lf = before.rfind('\n');
    point.row += uint32_t(std::count(before.begin(), before.end(), '\n'));
    point.column = last_lf == std::string_view::npos ? point.column + uint32_t(before.size()) : uint32_t(before.size() - last_lf - 1);
    return point;
}

size_t Rope::point_to_offset(TextPoint point) const
{
    if (point.row > lines())
        return len();
    if (point.row == 0 || !m_root)
        return 0;
    Node const* node = m_root.get();
    size_t start = 0;
    uint32_t rows_before = 0;
    while (!node->is_leaf()) {
        auto const& left = node->left->summary;
        if (rows_before + left.lines >= point.row) {
            node = node->left.get();
        } else {
            rows_before += left.lines;
            start += left.len;
            node = node->right.get();
        }
    }
    std::string_view chunk = node->chunk;
    size_t at = 0;
    for (uint32_t skip = point.row - rows_before; skip > 0; --skip) {
        auto lf = chunk.find('\n', at);
        if (lf == std::string_view::npos)
            break;
        at = lf + 1;
    }
    return start + at;
}

size_t Rope::offset_to_utf16(size_t offset) const
{
    if (offset >= len())
        return len_utf16();
    auto [chunk, start] = chunk_at(offset);
    // Units before the chunk: walk again summing the left subtrees passed.
    size_t units = 0;
    Node const* node = m_root.get();
    size_t node_start = 0;
    while (!node->is_leaf()) {
        auto const& left = node->left->summary;
        if (offset < node_start + left.len) {
            node = node->left.get();
        } else {
            units += left.len_utf16;
            node_start += left.len;
            node = node->right.get();
        }
    }
    return units + rope::utf16_len(chunk.substr(0, offset - start));
}

size_t Rope::offset_from_utf16(size_t units) const
{
    if (units >= len_utf16())
        return len();
    Node const* node = m_root.get();
    size_t start = 0;
    while (!node->is_leaf()) {
        auto const& left = node->left->summary;
        if (units < left.len_utf16) {
            node = node->left.get();
        } else {
            units -= left.len_utf16;
            start += left.len;
            node = node->right.get();
        }
    }
    std::string_view chunk = node->chunk;
    if (node->summary.len == node->summary.len_utf16)
        return start + std::min(chunk.size(), units);
    size_t bytes = 0, consumed = 0;
    while (consumed < units && bytes < chunk.size()) {
        auto lead = uint8_t(chunk[bytes]);
        size_t width = char_class::utf8_char_width(lead);
        consumed += width == 4 ? 2 : 1;
        bytes = std::min(chunk.size(), bytes + width);
    }
    return start + bytes;
}

void Rope::replace(size_t lo, size_t hi, std::string_view text)
{
    assert(lo <= hi && hi <= len() && "replace needs an ordered range inside the text");
    auto [before, rest] = split(m_root, lo, SplitBy::ChunkEnd);
    size_t before_len = length(before);
    auto [touched, after] = split(rest, hi - before_len, SplitBy::ChunkStart);

    // The new middle: the head of the first touched chunk, the text, and the
    // tail of the last touched chunk.
    std::string middle;
    if (touched) {
        std::string_view head = first_leaf(touched.get())->chunk;
        middle.append(head.substr(0, lo - before_len));
        middle.append(text);
        std::string_view tail = last_leaf(touched.get())->chunk;
        size_t tail_start = before_len + touched->summary.len - tail.size();
        middle.append(tail.substr(hi - tail_start));
    } else {
        middle.append(text);
    }
    m_root = join(join(std::move(before), build_from_text(middle)), std::move(after));
}

}
