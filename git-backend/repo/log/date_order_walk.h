#pragma once

// The date-order walk: topological over all parents (no commit comes before
// any of its children that the walk reaches), otherwise the newest committer
// time first, as `git log --date-order` orders it.
//
// A commit may only be yielded once every child the walk will reach has
// been, so the walk counts children ahead of yielding (an in-degree walk).
// Generation numbers bound how far ahead: a commit's children all have
// larger generations, so counting down to the lowest generation among the
// commits waiting to be yielded is enough. With a commit-graph that keeps
// the first page incremental; without one every commit has an unknown
// (infinite) generation and the count reads the whole reachable history
// first, as git does.

#include "git-backend/repo/log/commit_graph.h"
#include "git-backend/repo/log/walk.h"

#include <unordered_map>

namespace git_backend::repo::log {

class DateOrderWalk final : public LogWalk {
public:
    /// Builds the walk from the tips (duplicates ignored), counting children
    /// ahead as far as the tips' generations require. Every object read
    /// checks `cancel`. Fails with the cause: cancellation, a missing object
    /// or any other failure.
    static std::expected<std::unique_ptr<DateOrderWalk>, ReadFailure> build(std::filesystem::path const& git_dir,
        std::vector<git_oid> const& tips, std::shared_ptr<WalkCancelSlot> cancel);

    std::expected<std::optional<WalkEntry>, ReadFailure> next() override;
    Order order() const override { return Order::DateOrder; }

    /// Whether the walk reads a commit-graph.
    bool uses_commit_graph() const { return m_graph.has_value(); }
    /// How many commits the walk has read so far, from the graph or as objects.
    size_t commits_read() const { return m_commits_read; }

private:
    DateOrderWalk(CommitReader reader, std::optional<CommitGraph> graph, std::shared_ptr<WalkCancelSlot> cancel);

    static constexpr uint64_t unknown_generation = UINT64_MAX;

    struct Node {
        git_oid id;
        int64_t time = 0;
        uint64_t generation = unknown_generation;
        uint32_t parents_begin = 0;
        uint32_t parents_count = 0;
        // 0: not reached by the count; otherwise 1 + the children counted and not yet yielded.
        uint32_t indegree = 0;
        bool loaded = false;
        bool counted = false; // queued for the in-degree walk
    };
    struct Queued {
        uint64_t generation; // 0 in the yield queue
        int64_t time;
        uint64_t seq;
        uint32_t node;
    };
    struct Before {
        bool operator()(Queued const& a, Queued const& b) const
        {
            if (a.generation != b.generation)
                return a.generation < b.generation;
            if (a.time != b.time)
                return a.time < b.time;
            return a.seq > b.seq;
        }
    };
    using Queue = std::priority_queue<Queued, std::vector<Queued>, Before>;

    std::expected<uint32_t, ReadFailure> node_of(git_oid const& id);
    std::expected<void, ReadFailure> load(uint32_t node);
    std::expected<void, ReadFailure> count_down_to(uint64_t generation);
    void push(Queue& queue, uint32_t node, uint64_t generation);

    CommitReader m_reader;
    std::optional<CommitGraph> m_graph;
    std::shared_ptr<WalkCancelSlot> m_cancel;
    std::vector<Node> m_nodes;
    std::vector<uint32_t> m_parents; // node indices, a run per loaded node
    std::vector<std::optional<CommitHeadline>> m_headlines; // per node read as an object, until it is yielded
    std::unordered_map<git_oid, uint32_t, OidHash, OidEqual> m_index;
    std::vector<uint32_t> m_node_of_position; // graph position -> node + 1 (0: none yet)
    std::vector<CommitGraph::Position> m_graph_parents;
    Queue m_ready; // by time: commits whose reached children were all yielded
    Queue m_counting; // by generation: commits whose parents are still to be counted
    uint64_t m_min_generation = unknown_generation;
    uint64_t m_seq = 0;
    size_t m_commits_read = 0;
    std::string m_buffer;
};

}
