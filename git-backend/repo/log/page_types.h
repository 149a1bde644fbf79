#pragma once

// The history page values the walk produces, before they become the shared records.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace git_backend::repo::log {

enum class HistoryMode : uint8_t { FullReachable, FirstParent, NoMerges, MergesOnly, AllBranches };

struct PageCommit {
    std::string id;
    std::vector<std::string> parents;
    std::string summary;
    std::string author;
    int64_t time = 0;
    bool operator==(PageCommit const&) const = default;
};

struct Cursor {
    std::string last_seen;
    std::optional<std::string> resume_from;
    std::optional<std::string> resume_token;
    bool operator==(Cursor const&) const = default;
};

struct Page {
    std::vector<PageCommit> commits;
    std::optional<Cursor> next_cursor;
    bool operator==(Page const&) const = default;
};

struct Chunk {
    std::vector<PageCommit> commits;
    uint64_t scanned = 0;
};

using ChunkSink = std::function<void(Chunk)>;

}
