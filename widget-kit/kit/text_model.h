#pragma once

// The text of a text input: a copy-on-write handle to a `TextModelCore`
// (the rope, an identity and two caches built on first use). A snapshot is a
// read-only handle to one core; background jobs and other views rely on the
// text of a snapshot never changing. An edit changes the core in place only
// while the model is its sole holder, otherwise it makes a new core that
// shares the unchanged parts of the rope. `model_id` and `revision` together
// name one version of a text (the undo history compares them).

#include "widget-kit/kit/rope.h"

#include "foundation/util/shared_string.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <variant>
#include <vector>

namespace widget_kit {

using LineStarts = std::shared_ptr<std::vector<size_t> const>;

/// A value built by its first reader; concurrent first readers wait, later reads take no lock.
template<typename T>
class OnceCell {
public:
    OnceCell() = default;
    // A copied core starts with empty caches.
    OnceCell(OnceCell const&) { }
    OnceCell& operator=(OnceCell const&)
    {
        reset();
        return *this;
    }

    std::shared_ptr<T const> get_or_init(std::function<T()> const& build) const
    {
        if (auto value = m_value.load(std::memory_order_acquire))
            return value;
        std::lock_guard lock(m_mutex);
        if (auto value = m_value.load(std::memory_order_acquire))
            return value;
        auto value = std::make_shared<T const>(build());
        m_value.store(value, std::memory_order_release);
        return value;
    }
    void reset() { m_value.store(nullptr); }

private:
    mutable std::mutex m_mutex;
    mutable std::atomic<std::shared_ptr<T const>> m_value;
};

struct TextModelCore {
    Rope rope;
    uint64_t model_id = 0;
    uint64_t revision = 1;
    OnceCell<std::vector<size_t>> line_starts_cell;
    OnceCell<foundation::SharedString> materialized_cell;

    /// 0, then one past every LF: one entry per row.
    LineStarts line_starts() const;
    /// The whole text as one shared string.
    foundation::SharedString materialized() const;
};

struct ByteRange {
    size_t start = 0;
    size_t end = 0;
    bool empty() const { return start >= end; }
    size_t len() const { return end > start ? end - start : 0; }
    friend bool operator==(ByteRange, ByteRange) = default;
};

class TextModelSnapshot;

class TextModel {
public:
    /// A new model (with a new `model_id`) holding `text`.
    static TextModel from_large_text(std::string_view text);

    /// Replaces `range` (either order; clamped and moved back to character
    /// boundaries) by `text`; returns where the inserted text now lies.
    ByteRange replace_range(ByteRange range, std::string_view text);

    TextModelCore const& core() const { return *m_core; }
    Rope const& rope() const { return m_core->rope; }
    uint64_t model_id() const { return m_core->model_id; }
    uint64_t revision() const { return m_core->revision; }
    size_t len() const { return m_core->rope.len(); }
    TextModelSnapshot snapshot() const;

private:
    std::shared_ptr<TextModelCore> m_core;
};

/// A read-only handle to one version of a text.
class TextModelSnapshot {
public:
    explicit TextModelSnapshot(std::shared_ptr<TextModelCore const> core)
        : m_core(std::move(core))
    {
    }

    TextModelCore const& core() const { return *m_core; }
    Rope const& rope() const { return m_core->rope; }
    size_t len() const { return m_core->rope.len(); }

    /// Text of start..end (both moved back to boundaries): a view into one
    /// chunk when it lies within one, else an owned copy.
    std::variant<std::string_view, std::string> slice(size_t start, size_t end) const;
    /// The row's text without its line break (a CR before the LF stays).
    ByteRange line_range(size_t row) const;
    foundation::SharedString as_shared_string() const { return m_core->materialized(); }
    LineStarts shared_line_starts() const { return m_core->line_starts(); }
    std::string_view as_ref() const;

private:
    std::shared_ptr<TextModelCore const> m_core;
};

/// The text of a slice, whichever form it took.
inline std::string_view slice_view(std::variant<std::string_view, std::string> const& slice)
{
    if (auto const* view = std::get_if<std::string_view>(&slice))
        return *view;
    return std::get<std::string>(slice);
}

}
