#pragma once

// Shaped lines kept for two frames: a line shaped or used during the current
// frame survives into the next; one unused for a whole frame is dropped.

#include "toolkit/text/line_layout.h"
#include "toolkit/text/text_run.h"

#include <bit>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace toolkit {

struct LineLayoutKeyRef {
    std::string_view text;
    uint32_t font_size_bits;
    std::span<FontRun const> runs;
    std::optional<uint32_t> force_width_bits;
};

struct LineLayoutKey {
    std::string text;
    uint32_t font_size_bits;
    std::vector<FontRun> runs;
    std::optional<uint32_t> force_width_bits;

    LineLayoutKeyRef ref() const { return { text, font_size_bits, runs, force_width_bits }; }
};

class LineLayoutCache {
public:
    std::shared_ptr<LineLayout const> get(LineLayoutKeyRef const& key);
    void insert(LineLayoutKeyRef const& key, std::shared_ptr<LineLayout const> layout);
    void finish_frame();
    size_t size() const;

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(LineLayoutKeyRef const& key) const;
        size_t operator()(LineLayoutKey const& key) const { return (*this)(key.ref()); }
    };
    struct Equal {
        using is_transparent = void;
        static bool eq(LineLayoutKeyRef const& a, LineLayoutKeyRef const& b);
        bool operator()(LineLayoutKey const& a, LineLayoutKey const& b) const { return eq(a.ref(), b.ref()); }
        bool operator()(LineLayoutKeyRef const& a, LineLayoutKey const& b) const { return eq(a, b.ref()); }
        bool operator()(LineLayoutKey const& a, LineLayoutKeyRef const& b) const { return eq(a.ref(), b); }
    };
    using Map = std::unordered_map<LineLayoutKey, std::shared_ptr<LineLayout const>, Hash, Equal>;

    mutable std::mutex m_lock; // guards both generations
    Map m_current;
    Map m_previous;
};

}
