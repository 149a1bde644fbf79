#include "toolkit/layout/flex_layout.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

namespace toolkit {

static constexpr float infinity = std::numeric_limits<float>::infinity();

namespace {

bool same(std::optional<float> a, std::optional<float> b) { return a == b; }

float clamp_size(float v, float min, float max)
{
    // A minimum wins over a smaller maximum, as in CSS.
    return std::max(std::min(v, max), min);
}

std::optional<float> clamp_opt(std::optional<float> v, float min, float max)
{
    if (!v)
        return std::nullopt;
    return clamp_size(*v, min, max);
}

AvailableSpace shrink_by(AvailableSpace a, float amount)
{
    if (a.is_definite())
        return AvailableSpace::definite(std::max(0.f, a.value - amount));
    return a;
}

struct Resolved {
    Edges padding;
    Edges border;
    float pb_h() const { return padding.left + padding.right + border.left + border.right; }
    float pb_v() const { return padding.top + padding.bottom + border.top + border.bottom; }
};

Resolved resolve_box(LayoutStyle const& s, std::optional<float> parent_width)
{
    // Percentage padding is always against the containing block's width.
    Resolved r;
    r.padding = { s.padding.top.resolve_or_zero(parent_width), s.padding.right.resolve_or_zero(parent_width),
        s.padding.bottom.resolve_or_zero(parent_width), s.padding.left.resolve_or_zero(parent_width) };
    r.border = s.border_widths;
    return r;
}

// A box's own sizes for one computation: border-box size where known, the
// inner (content-box) size and the space its children may take.
struct NodeSizes {
    Resolved box;
    float min_w, max_w, min_h, max_h;
    std::optional<float> width, height;
    std::optional<float> inner_w, inner_h;
    AvailableSpace avail_w, avail_h;
};

NodeSizes resolve_sizes(LayoutStyle const& s, std::optional<float> known_w, std::optional<float> known_h,
    std::optional<float> parent_w, std::optional<float> parent_h, AvailableSpace aw, AvailableSpace ah)
{
    NodeSizes n;
    n.box = resolve_box(s, parent_w);
    n.min_w = std::max(s.min_size.width.resolve_or_zero(parent_w), n.box.pb_h());
    n.max_w = s.max_size.width.resolve(parent_w).value_or(infinity);
    n.min_h = std::max(s.min_size.height.resolve_or_zero(parent_h), n.box.pb_v());
    n.max_h = s.max_size.height.resolve(parent_h).value_or(infinity);
    n.width = known_w ? known_w : clamp_opt(s.size.width.resolve(parent_w), n.min_w, n.max_w);
    n.height = known_h ? known_h : clamp_opt(s.size.height.resolve(parent_h), n.min_h, n.max_h);
    if (n.width)
        n.inner_w = std::max(0.f, *n.width - n.box.pb_h());
    if (n.height)
        n.inner_h = std::max(0.f, *n.height - n.box.pb_v());
    n.avail_w = n.inner_w ? AvailableSpace::definite(*n.inner_w) : shrink_by(aw, n.box.pb_h());
    n.avail_h = n.inner_h ? AvailableSpace::definite(*n.inner_h) : shrink_by(ah, n.box.pb_v());
    if (n.avail_w.is_definite() && n.max_w < infinity)
        n.avail_w.value = std::min(n.avail_w.value, n.max_w - n.box.pb_h());
    if (n.avail_h.is_definite() && n.max_h < infinity)
        n.avail_h.value = std::min(n.avail_h.value, n.max_h - n.box.pb_v());
    return n;
}

}

void LayoutEngine::clear()
{
    m_nodes.clear();
    m_children.clear();
}

LayoutId LayoutEngine::request_layout(LayoutStyle const& style, std::span<LayoutId const> children)
{
    Node node;
    node.style = style;
    node.first_child = uint32_t(m_children.size());
    node.child_count = uint32_t(children.size());
    m_children.insert(m_children.end(), children.begin(), children.end());
    m_nodes.push_back(node);
    return LayoutId(m_nodes.size() - 1);
}

LayoutId LayoutEngine::request_measured_layout(LayoutStyle const& style, LayoutMeasure* measure)
{
    Node node;
    node.style = style;
    node.measure = measure;
    node.first_child = uint32_t(m_children.size());
    m_nodes.push_back(node);
    return LayoutId(m_nodes.size() - 1);
}

void LayoutEngine::compute_layout(LayoutId root, Size available)
{
    assert(root < m_nodes.size() && "layout id out of range");
    for (auto& n : m_nodes)
        n.cache_used = n.cache_next = 0;
    Known parent { available.width, available.height };
    auto const& s = m_nodes[root].style;
    Known known { s.size.width.resolve(available.width), s.size.height.resolve(available.height) };
    compute(root, known, parent, AvailableSpace::definite(available.width), AvailableSpace::definite(available.height),
        Mode::PerformLayout);
    m_nodes[root].location = {};
}

Bounds LayoutEngine::layout_bounds(LayoutId id) const
{
    assert(id < m_nodes.size() && "layout id out of range");
    return { m_nodes[id].location, m_nodes[id].size };
}

Size LayoutEngine::content_size(LayoutId id) const
{
    assert(id < m_nodes.size() && "layout id out of range");
    return m_nodes[id].content;
}

Size LayoutEngine::compute(LayoutId id, Known known, Known parent_size, AvailableSpace aw, AvailableSpace ah, Mode mode)
{
    bool const content_only = id == m_content_probe;
    if (content_only)
        m_content_probe = UINT32_MAX;
    {
        Node& node = m_nodes[id];
        if (mode == Mode::ComputeSize && !content_only) {
            if (known.width && known.height)
                return { *known.width, *known.height };
            for (uint8_t i = 0; i < node.cache_used; ++i) {
                auto const& e = node.cache[i];
                if (same(e.known.width, known.width) && same(e.known.height, known.height) && e.available_width == aw
                    && e.available_height == ah)
                    return e.result;
            }
        }
        if (node.style.display == Display::None) {
            if (mode == Mode::PerformLayout) {
                node.size = {};
                node.content = {};
            }
            return {};
        }
    }

    Size result;
    if (m_nodes[id].measure)
        result = compute_leaf(m_nodes[id], known, parent_size, aw, ah, content_only);
    else
        result = compute_flex(id, known, parent_size, aw, ah, mode, content_only);

    Node& node = m_nodes[id];
    if (content_only) {
        // Not a real size of the node: keep it out of the cache.
    } else if (mode == Mode::ComputeSize) {
        auto& e = node.cache[node.cache_next];
        e = { known, aw, ah, result };
        node.cache_next = uint8_t((node.cache_next + 1) % node.cache.size());
        node.cache_used = uint8_t(std::min<size_t>(node.cache_used + 1u, node.cache.size()));
    } else {
        node.size = result;
        if (node.measure)
            node.content = result;
    }
    return result;
}

Size LayoutEngine::compute_leaf(Node& node, Known known, Known parent_size, AvailableSpace aw, AvailableSpace ah,
    bool content_only)
{
    LayoutStyle s = node.style;
    if (content_only)
        s.size = {};
    auto n = resolve_sizes(s, known.width, known.height, parent_size.width, parent_size.height, aw, ah);
    auto const& box = n.box;
    float min_w = n.min_w, max_w = n.max_w, min_h = n.min_h, max_h = n.max_h;
    auto w = n.width, h = n.height;
    if (w && h)
        return { *w, *h };
    auto inner_w = n.inner_w, inner_h = n.inner_h;
    AvailableSpace avail_w = n.avail_w, avail_h = n.avail_h;
    Size content = node.measure->measure(inner_w, inner_h, avail_w, avail_h);
    float rw = w ? *w : clamp_size(content.width + box.pb_h(), min_w, max_w);
    float rh = h ? *h : clamp_size(content.height + box.pb_v(), min_h, max_h);
    return { rw, rh };
}

Size LayoutEngine::compute_flex(LayoutId id, Known known, Known parent_size, AvailableSpace aw, AvailableSpace ah, Mode mode,
    bool content_only)
{
    // Copy what we need: recursive calls must not hold references into m_nodes
    // or m_items across a call that may grow m_items.
    // Nodes are not added during a computation, so the reference is stable.
    std::optional<LayoutStyle> content_style;
    if (content_only) {
        content_style = m_nodes[id].style;
        content_style->size = {};
    }
    LayoutStyle const& s = content_only ? *content_style : m_nodes[id].style;
    uint32_t const first_child = m_nodes[id].first_child;
    uint32_t const child_count = m_nodes[id].child_count;
    bool const row = s.flex_direction == FlexDirection::Row || s.flex_direction == FlexDirection::RowReverse;
    bool const reverse = s.flex_direction == FlexDirection::RowReverse || s.flex_direction == FlexDirection::ColumnReverse;
    bool const wrap = s.flex_wrap != FlexWrap::NoWrap;

    auto n = resolve_sizes(s, known.width, known.height, parent_size.width, parent_size.height, aw, ah);
    auto const box = n.box;
    float const min_w = n.min_w, max_w = n.max_w, min_h = n.min_h, max_h = n.max_h;
    auto const inner_w = n.inner_w, inner_h = n.inner_h;
    AvailableSpace const avail_w = n.avail_w, avail_h = n.avail_h;

    if (child_count == 0) {
        // An empty box: its own size, or its padding and border.
        Size result { n.width.value_or(clamp_size(n.box.pb_h(), min_w, max_w)), n.height.value_or(clamp_size(n.box.pb_v(), min_h, max_h)) };
        if (mode == Mode::PerformLayout)
            m_nodes[id].content = result;
        return result;
    }

    auto inner_main = row ? inner_w : inner_h;
    auto inner_cross = row ? inner_h : inner_w;
    AvailableSpace const avail_main = row ? avail_w : avail_h;
    AvailableSpace const avail_cross = row ? avail_h : avail_w;
    float const gap_main = row ? s.gap.width.resolve_or_zero(inner_w) : s.gap.height.resolve_or_zero(inner_h);
    float const gap_cross = row ? s.gap.height.resolve_or_zero(inner_h) : s.gap.width.resolve_or_zero(inner_w);
    float const pb_main_start = row ? box.padding.left + box.border.left : box.padding.top + box.border.top;
    float const pb_cross_start = row ? box.padding.top + box.border.top : box.padding.left + box.border.left;
    float const pb_main = row ? box.pb_h() : box.pb_v();
    float const pb_cross = row ? box.pb_v() : box.pb_h();
    float const min_main = row ? min_w : min_h, max_main = row ? max_w : max_h;
    float const min_cross = row ? min_h : min_w, max_cross = row ? max_h : max_w;
    Known const inner_known { inner_w, inner_h };

    auto make_known = [&](std::optional<float> main, std::optional<float> cross) {
        return row ? Known { main, cross } : Known { cross, main };
    };
    auto main_of = [&](Size sz) { return row ? sz.width : sz.height; };
    auto cross_of = [&](Size sz) { return row ? sz.height : sz.width; };

    // 1. Collect the in-flow items and their flex base sizes.
    size_t const begin = m_items.size();
    for (uint32_t c = 0; c < child_count; ++c) {
        LayoutId child = m_children[first_child + c];
        LayoutStyle const& cs = m_nodes[child].style;
        if (cs.display == Display::None) {
            if (mode == Mode::PerformLayout)
                compute(child, {}, inner_known, avail_w, avail_h, Mode::PerformLayout);
            continue;
        }
        if (cs.position == Position::Absolute)
            continue;
        Item it;
        it.id = child;
        it.align = cs.align_self.value_or(s.align_items);
        it.grow = cs.flex_grow;
        it.shrink = cs.flex_shrink;
        auto m = cs.margin;
        auto const& mms = row ? m.left : m.top;
        auto const& mme = row ? m.right : m.bottom;
        auto const& mcs = row ? m.top : m.left;
        auto const& mce = row ? m.bottom : m.right;
        it.margin_main_start = mms.resolve_or_zero(inner_w);
        it.margin_main_end = mme.resolve_or_zero(inner_w);
        it.margin_cross_start = mcs.resolve_or_zero(inner_w);
        it.margin_cross_end = mce.resolve_or_zero(inner_w);
        it.auto_main_start = mms.is_auto();
        it.auto_main_end = mme.is_auto();
        it.auto_cross_start = mcs.is_auto();
        it.auto_cross_end = mce.is_auto();
        auto cbox = resolve_box(cs, inner_w);
        it.pb_main = row ? cbox.pb_h() : cbox.pb_v();
        it.pb_cross = row ? cbox.pb_v() : cbox.pb_h();
        Length const& min_main_len = row ? cs.min_size.width : cs.min_size.height;
        it.min_main_auto = min_main_len.is_auto()
            && (row ? cs.overflow_x : cs.overflow_y) == Overflow::Visible;
        it.min_main = std::max(min_main_len.resolve_or_zero(inner_main), it.pb_main);
        it.max_main = (row ? cs.max_size.width : cs.max_size.height).resolve(inner_main).value_or(infinity);
        it.min_cross = std::max((row ? cs.min_size.height : cs.min_size.width).resolve_or_zero(inner_cross), it.pb_cross);
        it.max_cross = (row ? cs.max_size.height : cs.max_size.width).resolve(inner_cross).value_or(infinity);
        it.size_main = clamp_opt((row ? cs.size.width : cs.size.height).resolve(inner_main), it.min_main, it.max_main);
        it.size_cross = clamp_opt((row ? cs.size.height : cs.size.width).resolve(inner_cross), it.min_cross, it.max_cross);

        if (auto basis = cs.flex_basis.resolve(inner_main)) {
            it.flex_basis = *basis;
        } else if (it.size_main) {
            it.flex_basis = *it.size_main;
            // The automatic minimum never exceeds the specified size, which is
            // the basis here: it cannot change the hypothetical size.
            it.basis_from_size = true;
        } else {
            it.basis_from_content = true;
            std::optional<float> cross = it.size_cross;
            if (!cross && it.align == AlignItems::Stretch && !wrap && inner_cross && !it.auto_cross_start && !it.auto_cross_end)
                cross = clamp_size(*inner_cross - it.margin_cross(), it.min_cross, it.max_cross);
            AvailableSpace am = avail_main.kind == AvailableSpace::Kind::MinContent ? AvailableSpace::min_content()
                                                                                    : AvailableSpace::max_content();
            AvailableSpace ac = shrink_by(avail_cross, it.margin_cross());
            Size sz = row ? compute(child, make_known(std::nullopt, cross), inner_known, am, ac, Mode::ComputeSize)
                          : compute(child, make_known(std::nullopt, cross), inner_known, ac, am, Mode::ComputeSize);
            it.flex_basis = main_of(sz);
        }
        m_items.push_back(it);
    }
    size_t const end = m_items.size();
    size_t const count = end - begin;

    // The automatic minimum main size: the smaller of the specified size and
    // the min-content size, computed only when it can matter.
    auto auto_min = [&](size_t i) -> float {
        Item it = m_items[i];
        if (!it.min_main_auto)
            return it.min_main;
        std::optional<float> cross = it.size_cross;
        if (!cross && it.align == AlignItems::Stretch && !wrap && inner_cross)
            cross = clamp_size(*inner_cross - it.margin_cross(), it.min_cross, it.max_cross);
        AvailableSpace ac = shrink_by(avail_cross, it.margin_cross());
        m_content_probe = it.id;
        Size sz = row ? compute(it.id, make_known(std::nullopt, cross), inner_known, AvailableSpace::min_content(), ac, Mode::ComputeSize)
                      : compute(it.id, make_known(std::nullopt, cross), inner_known, ac, AvailableSpace::min_content(), Mode::ComputeSize);
        float content_min = main_of(sz);
        if (it.size_main)
            content_min = std::min(content_min, *it.size_main);
        content_min = std::min(content_min, it.max_main);
        Item& ref = m_items[i];
        ref.min_main = std::max(ref.min_main, content_min);
        ref.min_main_auto = false;
        return ref.min_main;
    };

    for (size_t i = begin; i < end; ++i) {
        if (!m_items[i].basis_from_content && !m_items[i].basis_from_size && m_items[i].min_main_auto)
            auto_min(i);
        Item& it = m_items[i];
        it.hypothetical_main = std::max(clamp_size(it.flex_basis, it.min_main, it.max_main), it.pb_main);
    }

    // 2. Break into lines.
    size_t const lines_begin = m_lines.size();
    {
        float limit = infinity;
        // Only the inline axis breaks at the available space; a column
        // without a definite height grows to hold all its items.
        if (wrap) {
            if (inner_main)
                limit = *inner_main;
            else if (row && avail_main.is_definite())
                limit = avail_main.value;
            else if (row && avail_main.kind == AvailableSpace::Kind::MinContent)
                limit = 0;
            else if (!row && max_main < infinity)
                limit = max_main - pb_main;
        }
        Line line { uint32_t(begin), 0, 0, 0 };
        float used = 0;
        for (size_t i = begin; i < end; ++i) {
            float outer = m_items[i].hypothetical_main + m_items[i].margin_main();
            float add = line.count ? gap_main + outer : outer;
            if (line.count && used + add > limit + 0.001f) {
                m_lines.push_back(line);
                line = { uint32_t(i), 0, 0, 0 };
                used = 0;
                add = outer;
            }
            used += add;
            ++line.count;
        }
        if (line.count || count == 0)
            m_lines.push_back(line);
    }
    size_t const lines_end = m_lines.size();

    // 3. The container's inner main size when its own size is automatic.
    float main_size;
    if (inner_main) {
        main_size = *inner_main;
    } else {
        float longest = 0, total = 0;
        for (size_t l = lines_begin; l < lines_end; ++l) {
            float sum = 0;
            auto const& line = m_lines[l];
            for (uint32_t i = line.first; i < line.first + line.count; ++i)
                sum += m_items[i].hypothetical_main + m_items[i].margin_main();
            if (line.count)
                sum += gap_main * float(line.count - 1);
            longest = std::max(longest, sum);
            total += sum + (l > lines_begin && line.count ? gap_main : 0);
        }
        if (row && avail_main.is_definite())
            main_size = std::min(wrap ? total : longest, avail_main.value);
        else
            main_size = longest;
        main_size = clamp_size(main_size + pb_main, min_main, max_main) - pb_main;
    }

    // 4. Resolve the flexible lengths, line by line.
    for (size_t l = lines_begin; l < lines_end; ++l) {
        Line const line = m_lines[l];
        size_t const lb = line.first, le = line.first + line.count;
        if (!line.count)
            continue;
        float gaps = gap_main * float(line.count - 1);
        float sum_hyp = gaps;
        for (size_t i = lb; i < le; ++i)
            sum_hyp += m_items[i].hypothetical_main + m_items[i].margin_main();
        bool const growing = sum_hyp < main_size;
        if (!growing) {
            for (size_t i = lb; i < le; ++i)
                if (m_items[i].min_main_auto && m_items[i].shrink > 0)
                    auto_min(i);
        }
        float initial_free = main_size - gaps;
        for (size_t i = lb; i < le; ++i) {
            Item& it = m_items[i];
            float factor = growing ? it.grow : it.shrink;
            it.frozen = factor == 0 || (growing && it.flex_basis > it.hypothetical_main)
                || (!growing && it.flex_basis < it.hypothetical_main);
            it.target_main = it.frozen ? it.hypothetical_main : it.flex_basis;
            initial_free -= it.target_main + it.margin_main();
        }
        for (int round = 0; round < 64; ++round) {
            bool all_frozen = true;
            float remaining = main_size - gaps, sum_factors = 0, sum_scaled = 0;
            for (size_t i = lb; i < le; ++i) {
                Item const& it = m_items[i];
                remaining -= (it.frozen ? it.target_main : it.flex_basis) + it.margin_main();
                if (!it.frozen) {
                    all_frozen = false;
                    sum_factors += growing ? it.grow : it.shrink;
                    sum_scaled += it.shrink * std::max(0.f, it.flex_basis - it.pb_main);
                }
            }
            if (all_frozen)
                break;
            if (sum_factors < 1) {
                float candidate = initial_free * sum_factors;
                if (std::fabs(candidate) < std::fabs(remaining))
                    remaining = candidate;
            }
            float total_violation = 0;
            for (size_t i = lb; i < le; ++i) {
                Item& it = m_items[i];
                if (it.frozen)
                    continue;
                float target = it.flex_basis;
                if (remaining != 0) {
                    if (growing && sum_factors > 0)
                        target = it.flex_basis + remaining * it.grow / sum_factors;
                    else if (!growing && sum_scaled > 0)
                        target = it.flex_basis + remaining * (it.shrink * std::max(0.f, it.flex_basis - it.pb_main)) / sum_scaled;
                }
                float clamped = std::max(clamp_size(target, it.min_main, it.max_main), it.pb_main);
                it.violation = clamped - target;
                it.target_main = clamped;
                total_violation += it.violation;
            }
            for (size_t i = lb; i < le; ++i) {
                Item& it = m_items[i];
                if (it.frozen)
                    continue;
                if (std::fabs(total_violation) < 0.0001f || (total_violation > 0 && it.violation > 0)
                    || (total_violation < 0 && it.violation < 0))
                    it.frozen = true;
            }
        }
    }

    // 5. Hypothetical cross sizes, then line cross sizes.
    // A single line in a container of known cross size stretches its items
    // to that size: their content's cross size does not matter then.
    bool const single_definite_line = !wrap && inner_cross.has_value();
    for (size_t i = begin; i < end; ++i) {
        Item it = m_items[i];
        float cross;
        if (it.size_cross) {
            cross = *it.size_cross;
        } else if (single_definite_line && it.align == AlignItems::Stretch && !it.auto_cross_start && !it.auto_cross_end) {
            cross = *inner_cross - it.margin_cross();
        } else {
            AvailableSpace ac = inner_cross ? AvailableSpace::definite(std::max(0.f, *inner_cross - it.margin_cross()))
                                            : shrink_by(avail_cross, it.margin_cross());
            AvailableSpace am = AvailableSpace::definite(it.target_main);
            Size sz = row ? compute(it.id, make_known(it.target_main, std::nullopt), inner_known, am, ac, Mode::ComputeSize)
                          : compute(it.id, make_known(it.target_main, std::nullopt), inner_known, ac, am, Mode::ComputeSize);
            cross = cross_of(sz);
        }
        m_items[i].hypothetical_cross = std::max(clamp_size(cross, it.min_cross, it.max_cross), it.pb_cross);
    }
    float lines_cross_total = 0;
    size_t const line_count = lines_end - lines_begin;
    for (size_t l = lines_begin; l < lines_end; ++l) {
        Line& line = m_lines[l];
        float c = 0;
        for (uint32_t i = line.first; i < line.first + line.count; ++i)
            c = std::max(c, m_items[i].hypothetical_cross + m_items[i].margin_cross());
        line.cross = c;
    }
    if (!wrap && line_count == 1) {
        if (inner_cross)
            m_lines[lines_begin].cross = *inner_cross;
        else
            m_lines[lines_begin].cross = clamp_size(m_lines[lines_begin].cross + pb_cross, min_cross, max_cross) - pb_cross;
    }
    for (size_t l = lines_begin; l < lines_end; ++l)
        lines_cross_total += m_lines[l].cross;
    lines_cross_total += gap_cross * float(line_count ? line_count - 1 : 0);

    float cross_size = inner_cross ? *inner_cross
                                   : clamp_size(lines_cross_total + pb_cross, min_cross, max_cross) - pb_cross;

    // 6. Distribute free cross space between lines (align-content).
    {
        float free = cross_size - lines_cross_total;
        float leading = 0, between = gap_cross;
        float n = float(line_count);
        if (wrap && line_count > 0) {
            switch (s.align_content) {
            case AlignContent::Start: break;
            case AlignContent::End: leading = free; break;
            case AlignContent::Center: leading = free / 2; break;
            case AlignContent::Stretch:
                if (free > 0)
                    for (size_t l = lines_begin; l < lines_end; ++l)
                        m_lines[l].cross += free / n;
                break;
            case AlignContent::SpaceBetween:
                if (free > 0 && line_count > 1)
                    between += free / (n - 1);
                break;
            case AlignContent::SpaceAround:
                if (free > 0) {
                    leading = free / n / 2;
                    between += free / n;
                } else {
                    leading = free / 2;
                }
                break;
            case AlignContent::SpaceEvenly:
                if (free > 0) {
                    leading = free / (n + 1);
                    between += free / (n + 1);
                } else {
                    leading = free / 2;
                }
                break;
            }
        }
        float cursor = leading;
        for (size_t l = lines_begin; l < lines_end; ++l) {
            m_lines[l].offset = cursor;
            cursor += m_lines[l].cross + between;
        }
    }

    // 7. Stretch, then place items on both axes.
    float const container_main = main_size + pb_main;
    float const container_cross = cross_size + pb_cross;
    Size content_extent {};
    for (size_t l = lines_begin; l < lines_end; ++l) {
        Line const line = m_lines[l];
        size_t const lb = line.first, le = line.first + line.count;
        if (!line.count)
            continue;
        float used = gap_main * float(line.count - 1);
        int auto_margins = 0;
        for (size_t i = lb; i < le; ++i) {
            Item& it = m_items[i];
            used += it.target_main + it.margin_main();
            auto_margins += int(it.auto_main_start) + int(it.auto_main_end);
            bool stretch = it.align == AlignItems::Stretch && !it.size_cross && !it.auto_cross_start && !it.auto_cross_end;
            it.target_cross = stretch ? std::max(clamp_size(line.cross - it.margin_cross(), it.min_cross, it.max_cross), it.pb_cross)
                                      : it.hypothetical_cross;
        }
        float free = main_size - used;
        float leading = 0, between = 0;
        float n = float(line.count);
        if (free > 0 && auto_margins > 0) {
            float share = free / float(auto_margins);
            for (size_t i = lb; i < le; ++i) {
                Item& it = m_items[i];
                if (it.auto_main_start)
                    it.margin_main_start = share;
                if (it.auto_main_end)
                    it.margin_main_end = share;
            }
        } else {
            switch (s.justify_content) {
            case JustifyContent::Start: break;
            case JustifyContent::End: leading = free; break;
            case JustifyContent::Center: leading = free / 2; break;
            case JustifyContent::SpaceBetween:
                if (free > 0 && line.count > 1)
                    between = free / (n - 1);
                break;
            case JustifyContent::SpaceAround:
                if (free > 0) {
                    leading = free / n / 2;
                    between = free / n;
                } else {
                    leading = free / 2;
                }
                break;
            case JustifyContent::SpaceEvenly:
                if (free > 0) {
                    leading = free / (n + 1);
                    between = free / (n + 1);
                } else {
                    leading = free / 2;
                }
                break;
            }
        }
        float cursor = pb_main_start + leading;
        for (size_t i = lb; i < le; ++i) {
            Item& it = m_items[i];
            cursor += it.margin_main_start;
            it.pos_main = cursor;
            cursor += it.target_main + it.margin_main_end + gap_main + between;
            if (reverse)
                it.pos_main = container_main - it.pos_main - it.target_main;

            float slack = line.cross - it.target_cross - it.margin_cross();
            float offset = 0;
            if (it.auto_cross_start || it.auto_cross_end) {
                if (it.auto_cross_start && it.auto_cross_end)
                    offset = slack / 2;
                else if (it.auto_cross_start)
                    offset = slack;
            } else {
                switch (it.align) {
                case AlignItems::End: offset = slack; break;
                case AlignItems::Center: offset = slack / 2; break;
                default: break;
                }
            }
            it.pos_cross = pb_cross_start + line.offset + offset + it.margin_cross_start;
            if (s.flex_wrap == FlexWrap::WrapReverse)
                it.pos_cross = container_cross - it.pos_cross - it.target_cross;
        }
    }

    Size result = row ? Size { container_main, container_cross } : Size { container_cross, container_main };

    if (mode == Mode::PerformLayout) {
        for (size_t i = begin; i < end; ++i) {
            Item const it = m_items[i];
            Known k = make_known(it.target_main, it.target_cross);
            compute(it.id, k, inner_known, AvailableSpace::definite(*k.width), AvailableSpace::definite(*k.height),
                Mode::PerformLayout);
            Point loc = row ? Point { it.pos_main, it.pos_cross } : Point { it.pos_cross, it.pos_main };
            // Relative offsets move the box without affecting its siblings.
            auto const& inset = m_nodes[it.id].style.inset;
            if (auto left = inset.left.resolve(inner_w))
                loc.x += *left;
            else if (auto right = inset.right.resolve(inner_w))
                loc.x -= *right;
            if (auto top = inset.top.resolve(inner_h))
                loc.y += *top;
            else if (auto bottom = inset.bottom.resolve(inner_h))
                loc.y -= *bottom;
            Node& child = m_nodes[it.id];
            child.location = loc;
            Item const& margins = it;
            float mr = row ? margins.margin_main_end : margins.margin_cross_end;
            float mb = row ? margins.margin_cross_end : margins.margin_main_end;
            content_extent.width = std::max(content_extent.width, loc.x + child.size.width + mr);
            content_extent.height = std::max(content_extent.height, loc.y + child.size.height + mb);
        }
        m_items.resize(begin);
        m_lines.resize(lines_begin);
        for (uint32_t c = 0; c < child_count; ++c) {
            LayoutId child = m_children[first_child + c];
            if (m_nodes[child].style.position == Position::Absolute && m_nodes[child].style.display != Display::None) {
                layout_absolute(child, m_nodes[id], result, { box.border.top, box.border.right, box.border.bottom, box.border.left }, row);
            }
        }
        Node& node = m_nodes[id];
        node.content = { std::max(content_extent.width + box.padding.right + box.border.right, result.width),
            std::max(content_extent.height + box.padding.bottom + box.border.bottom, result.height) };
    } else {
        m_items.resize(begin);
        m_lines.resize(lines_begin);
    }
    return result;
}

void LayoutEngine::layout_absolute(LayoutId child, Node const& parent_ref, Size node_size, Edges border, bool row)
{
    LayoutStyle const ps = parent_ref.style;
    LayoutStyle const cs = m_nodes[child].style;
    float cb_w = std::max(0.f, node_size.width - border.left - border.right);
    float cb_h = std::max(0.f, node_size.height - border.top - border.bottom);
    std::optional<float> cbw = cb_w, cbh = cb_h;
    float ml = cs.margin.left.resolve_or_zero(cbw), mr = cs.margin.right.resolve_or_zero(cbw);
    float mt = cs.margin.top.resolve_or_zero(cbw), mb = cs.margin.bottom.resolve_or_zero(cbw);
    auto l = cs.inset.left.resolve(cbw), r = cs.inset.right.resolve(cbw);
    auto t = cs.inset.top.resolve(cbh), b = cs.inset.bottom.resolve(cbh);
    auto cbox = resolve_box(cs, cbw);
    float min_w = std::max(cs.min_size.width.resolve_or_zero(cbw), cbox.pb_h());
    float max_w = cs.max_size.width.resolve(cbw).value_or(infinity);
    float min_h = std::max(cs.min_size.height.resolve_or_zero(cbh), cbox.pb_v());
    float max_h = cs.max_size.height.resolve(cbh).value_or(infinity);
    auto w = cs.size.width.resolve(cbw);
    auto h = cs.size.height.resolve(cbh);
    if (!w && l && r)
        w = std::max(0.f, cb_w - *l - *r - ml - mr);
    if (!h && t && b)
        h = std::max(0.f, cb_h - *t - *b - mt - mb);
    w = clamp_opt(w, min_w, max_w);
    h = clamp_opt(h, min_h, max_h);
    if (!w || !h) {
        float aw = cb_w - l.value_or(0) - r.value_or(0) - ml - mr;
        float ah = cb_h - t.value_or(0) - b.value_or(0) - mt - mb;
        Size sz = compute(child, { w, h }, { cbw, cbh }, AvailableSpace::definite(std::max(0.f, aw)),
            AvailableSpace::definite(std::max(0.f, ah)), Mode::ComputeSize);
        w = clamp_size(sz.width, min_w, max_w);
        h = clamp_size(sz.height, min_h, max_h);
    }
    compute(child, { w, h }, { cbw, cbh }, AvailableSpace::definite(*w), AvailableSpace::definite(*h), Mode::PerformLayout);

    // Without insets on an axis the box sits where the container's alignment
    // would put a sole item.
    auto pad = resolve_box(ps, std::nullopt).padding;
    auto static_pos = [&](bool horizontal, float size, float m0, float m1) {
        float start = horizontal ? border.left + pad.left : border.top + pad.top;
        float inner = horizontal ? node_size.width - border.left - border.right - pad.left - pad.right
                                 : node_size.height - border.top - border.bottom - pad.top - pad.bottom;
        float free = inner - size - m0 - m1;
        bool main_axis = horizontal == row;
        float offset = 0;
        if (main_axis) {
            switch (ps.justify_content) {
            case JustifyContent::End: offset = free; break;
            case JustifyContent::Center:
            case JustifyContent::SpaceAround:
            case JustifyContent::SpaceEvenly: offset = free / 2; break;
            default: break;
            }
        } else {
            switch (cs.align_self.value_or(ps.align_items)) {
            case AlignItems::End: offset = free; break;
            case AlignItems::Center: offset = free / 2; break;
            default: break;
            }
        }
        return start + offset + m0;
    };
    float x = l ? border.left + *l + ml : r ? node_size.width - border.right - *r - *w - mr : static_pos(true, *w, ml, mr);
    float y = t ? border.top + *t + mt : b ? node_size.height - border.bottom - *b - *h - mb : static_pos(false, *h, mt, mb);
    m_nodes[child].location = { x, y };
}

}
