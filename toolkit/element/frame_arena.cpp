#include "toolkit/element/frame_arena.h"

#include <algorithm>
#include <cstdint>

namespace toolkit {

static thread_local FrameArena* t_current = nullptr;

FrameArena::FrameArena(size_t chunk_size)
    : m_chunk_size(chunk_size)
{
}

FrameArena::~FrameArena() = default;

void* FrameArena::allocate(size_t size, size_t align)
{
    for (;;) {
        if (m_chunk < m_chunks.size()) {
            auto& chunk = m_chunks[m_chunk];
            auto base = reinterpret_cast<uintptr_t>(chunk.data.get());
            uintptr_t p = (base + m_offset + align - 1) & ~(uintptr_t(align) - 1);
            if (p + size <= base + chunk.size) {
                m_offset = p + size - base;
                return reinterpret_cast<void*>(p);
            }
            ++m_chunk;
            m_offset = 0;
            continue;
        }
        size_t n = std::max(m_chunk_size, size + align);
        m_chunks.push_back({ std::make_unique<std::byte[]>(n), n });
        m_chunk = m_chunks.size() - 1;
        m_offset = 0;
    }
}

void FrameArena::reset()
{
    m_chunk = 0;
    m_offset = 0;
}

size_t FrameArena::bytes_used() const
{
    size_t total = m_offset;
    for (size_t i = 0; i < m_chunk && i < m_chunks.size(); ++i)
        total += m_chunks[i].size;
    return total;
}

FrameArena* FrameArena::current() { return t_current; }

FrameArena::Scope::Scope(FrameArena* arena)
    : m_previous(t_current)
{
    t_current = arena;
}

FrameArena::Scope::~Scope() { t_current = m_previous; }

}
