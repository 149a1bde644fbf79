#include "git-backend/repo/log/paged_walk_cache.h"

#include <algorithm>

namespace git_backend::repo::log {

namespace {
constexpr size_t max_saved_walks = 32;
constexpr size_t max_saved_date_order_walks = 4;
}

bool same_ids(std::shared_ptr<std::vector<git_oid> const> const& a, std::shared_ptr<std::vector<git_oid> const> const& b)
{
    if (a == b)
        return true;
    if (!a || !b)
        return (!a || a->empty()) && (!b || b->empty());
    return std::equal(a->begin(), a->end(), b->begin(), b->end(),
        [](git_oid const& x, git_oid const& y) { return git_oid_equal(&x, &y); });
}

std::unique_ptr<LogPagedWalkState> LogPagedWalkCache::take(std::string_view token, WalkKey const& key)
{
    std::lock_guard lock(m_mutex);
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->token != token || it->key.mode != key.mode || !same_ids(it->key.tips, key.tips)
            || !same_ids(it->key.shallow, key.shallow) || it->key.author != key.author)
            continue;
        auto state = std::move(it->state);
        m_entries.erase(it);
        return state;
    }
    return nullptr;
}

std::string LogPagedWalkCache::store(std::unique_ptr<LogPagedWalkState> state, WalkKey key)
{
    std::unique_ptr<LogPagedWalkState> dropped_oldest;
    std::vector<std::unique_ptr<LogPagedWalkState>> dropped_date_order;
    std::lock_guard lock(m_mutex);
    std::string token = std::to_string(m_next_token++);
    if (m_entries.size() >= max_saved_walks) {
        dropped_oldest = std::move(m_entries.front().state);
        m_entries.pop_front();
    }
    if (state->walk && state->walk->order() == LogWalk::Order::DateOrder) {
        auto is_date_order = [](Entry const& e) { return e.state->walk && e.state->walk->order() == LogWalk::Order::DateOrder; };
        while (std::count_if(m_entries.begin(), m_entries.end(), is_date_order) >= static_cast<long>(max_saved_date_order_walks)) {
            auto oldest = std::find_if(m_entries.begin(), m_entries.end(), is_date_order);
            dropped_date_order.push_back(std::move(oldest->state));
            m_entries.erase(oldest);
        }
    }
    m_entries.push_back(Entry { std::move(state), std::move(key), token });
    return token;
}

size_t LogPagedWalkCache::size() const
{
    std::lock_guard lock(m_mutex);
    return m_entries.size();
}

}
