#pragma once

// A bump allocator for the per-frame element tree: elements built during a
// window's draw live here and are destroyed together when the next frame
// starts, so a frame makes no heap allocation per element once the arena has
// grown to the frame's size.

#include <cstddef>
#include <memory>
#include <vector>

namespace toolkit {

class FrameArena {
public:
    explicit FrameArena(size_t chunk_size = 256 * 1024);
    ~FrameArena();
    FrameArena(FrameArena const&) = delete;
    FrameArena& operator=(FrameArena const&) = delete;

    void* allocate(size_t size, size_t align);
    /// Forgets every allocation (callers must have destroyed their objects).
    void reset();
    size_t bytes_used() const;

    /// The arena elements are built in on this thread, if a frame is drawing.
    static FrameArena* current();
    /// Makes `arena` current for the lifetime of the scope.
    class Scope {
    public:
        explicit Scope(FrameArena* arena);
        ~Scope();
        Scope(Scope const&) = delete;
        Scope& operator=(Scope const&) = delete;

    private:
        FrameArena* m_previous;
    };

private:
    struct Chunk {
        std::unique_ptr<std::byte[]> data;
        size_t size = 0;
    };
    std::vector<Chunk> m_chunks;
    size_t m_chunk_size;
    size_t m_chunk = 0;
    size_t m_offset = 0;
};

}
