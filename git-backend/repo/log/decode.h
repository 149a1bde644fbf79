#pragma once

// Turning walk entries into page commits, on a few threads for large
// batches, and reporting partial pages of a streaming request.

#include "foundation/error/error.h"
#include "git-backend/repo/log/page_types.h"
#include "git-backend/repo/log/walk.h"

#include <chrono>
#include <filesystem>
#include <span>

namespace git_backend::repo::log {

/// A share of the process-wide budget of extra decode threads (at most 8),
/// returned on destruction.
class DecodeWorkers {
public:
    /// Decode handles read commits the walk did not keep from `git_dir`.
    explicit DecodeWorkers(std::filesystem::path git_dir);
    ~DecodeWorkers();
    DecodeWorkers(DecodeWorkers const&) = delete;
    DecodeWorkers& operator=(DecodeWorkers const&) = delete;

    /// Decodes the entries in order; an entry whose author does not contain
    /// the (lower-case) filter gives an empty slot.
    foundation::Result<void> decode(std::span<WalkEntry const> entries, std::optional<std::string> const& author,
        std::vector<std::optional<PageCommit>>& out) const;

    size_t handles() const { return m_extra + 1; }

private:
    foundation::Result<void> run(size_t handle, std::span<WalkEntry const> entries, std::optional<std::string> const& author,
        std::vector<std::optional<PageCommit>>& out) const;

    std::filesystem::path m_git_dir;
    size_t m_extra = 0;
    // One object-store handle per decode handle, opened when first needed
    // and used by one thread at a time.
    mutable std::vector<std::optional<CommitReader>> m_readers;
};

/// Whether the author name contains the lower-case filter, ASCII letters folded.
bool author_matches(std::string_view name, std::string_view filter);

/// Sends partial pages of a streaming request, at most every interval.
class ChunkEmitter {
public:
    explicit ChunkEmitter(ChunkSink sink, std::chrono::milliseconds interval = std::chrono::milliseconds(120));

    /// Counts walked entries and sends the page so far when the interval has passed.
    void visited(uint64_t count, std::span<PageCommit const> page);
    /// Re-arms the deadline and sends an empty chunk at once.
    void start();

private:
    ChunkSink m_sink;
    uint64_t m_visited_total = 0;
    std::chrono::steady_clock::time_point m_next_emit_at;
    std::chrono::milliseconds m_interval;
};

}
