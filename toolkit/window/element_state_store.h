#pragma once

// State that elements keep across frames (scroll offsets, hover, presses,
// tooltips), stored under the element's global id and the state's type. An
// entry lives for as long as every frame asks for it; one a frame did not
// ask for is dropped when that frame ends.

#include "toolkit/element/element_id.h"

#include <cstdint>
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace toolkit {

class ElementStateStore {
public:
    /// The state of type S under `id`, created with its default; kept for
    /// frame `frame`.
    template<typename S>
    S& get(GlobalElementId id, uint64_t frame);
    /// The state if it exists, without keeping it.
    template<typename S>
    S* find(GlobalElementId id);
    /// Drops every entry that frame `frame` did not ask for.
    void drop_unused(uint64_t frame);

private:
    struct Key {
        GlobalElementId id;
        std::type_index type;
        friend bool operator==(Key const&, Key const&) = default;
    };
    struct KeyHash {
        size_t operator()(Key const& k) const { return k.id ^ (k.type.hash_code() * 0x9e3779b97f4a7c15ull); }
    };
    struct Box {
        virtual ~Box() = default;
    };
    template<typename S>
    struct BoxOf final : Box {
        S value {};
    };
    struct Entry {
        std::unique_ptr<Box> box;
        uint64_t last_frame = 0;
    };

    std::unordered_map<Key, Entry, KeyHash> m_entries;
};

template<typename S>
S& ElementStateStore::get(GlobalElementId id, uint64_t frame)
{
    auto& entry = m_entries[Key { id, std::type_index(typeid(S)) }];
    if (!entry.box)
        entry.box = std::make_unique<BoxOf<S>>();
    entry.last_frame = frame;
    return static_cast<BoxOf<S>*>(entry.box.get())->value;
}

template<typename S>
S* ElementStateStore::find(GlobalElementId id)
{
    auto it = m_entries.find(Key { id, std::type_index(typeid(S)) });
    if (it == m_entries.end())
        return nullptr;
    return &static_cast<BoxOf<S>*>(it->second.box.get())->value;
}

inline void ElementStateStore::drop_unused(uint64_t frame)
{
    std::erase_if(m_entries, [&](auto const& kv) { return kv.second.last_frame != frame; });
}

}
