#include "toolkit/text/line_layout_cache.h"

#include <algorithm>
#include <functional>

namespace toolkit {

size_t LineLayoutCache::Hash::operator()(LineLayoutKeyRef const& key) const
{
    size_t h = std::hash<std::string_view> {}(key.text);
    auto const mix = [&](uint64_t value) { h = (h ^ value) * 0x100000001b3ull + (h >> 29); };
    mix(key.font_size_bits);
    for (auto const& run : key.runs) {
        mix(run.len);
        mix(run.font_id.value);
    }
    mix(key.force_width_bits.value_or(0xffffffffu));
    return h;
}

bool LineLayoutCache::Equal::eq(LineLayoutKeyRef const& a, LineLayoutKeyRef const& b)
{
    return a.font_size_bits == b.font_size_bits && a.force_width_bits == b.force_width_bits && a.text == b.text
        && std::ranges::equal(a.runs, b.runs);
}

std::shared_ptr<LineLayout const> LineLayoutCache::get(LineLayoutKeyRef const& key)
{
    std::lock_guard lock(m_lock);
    if (auto it = m_current.find(key); it != m_current.end())
        return it->second;
    if (auto it = m_previous.find(key); it != m_previous.end()) {
        auto node = m_previous.extract(it);
        auto layout = node.mapped();
        m_current.insert(std::move(node));
        return layout;
    }
    return nullptr;
}

void LineLayoutCache::insert(LineLayoutKeyRef const& key, std::shared_ptr<LineLayout const> layout)
{
    LineLayoutKey owned { std::string(key.text), key.font_size_bits, { key.runs.begin(), key.runs.end() }, key.force_width_bits };
    std::lock_guard lock(m_lock);
    m_current.insert_or_assign(std::move(owned), std::move(layout));
}

void LineLayoutCache::finish_frame()
{
    std::lock_guard lock(m_lock);
    std::swap(m_current, m_previous);
    m_current.clear();
}

size_t LineLayoutCache::size() const
{
    std::lock_guard lock(m_lock);
    return m_current.size() + m_previous.size();
}

}
