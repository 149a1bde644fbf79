#pragma once

// A reader of git's commit-graph files (a single file or a chain of layers),
// for what a history walk needs of a commit without reading its object:
// parents, committer time and generation number. libgit2 1.5.1 cannot read
// the files git 2.39 writes by default (generation data, changed-path
// chunks), so this reads the documented format itself.

#include "git-backend/repo/libgit.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace git_backend::repo::log {

class CommitGraph {
public:
    /// A position in the whole graph (the layers of a chain counted from the base).
    using Position = uint32_t;

    /// The graph of a git directory (`objects/info/commit-graph`, else the
    /// chain in `objects/info/commit-graphs`); nothing when there is none or
    /// a file does not hold a graph this reader understands.
    static std::optional<CommitGraph> open(std::filesystem::path const& git_dir);

    ~CommitGraph();
    CommitGraph(CommitGraph&&) noexcept;
    CommitGraph& operator=(CommitGraph&&) noexcept;

    std::optional<Position> find(git_oid const& id) const;
    git_oid id_at(Position position) const;
    int64_t commit_time(Position position) const;
    /// Corrected commit date when every layer holds generation data, else
    /// the topological level; either way larger than any parent's.
    uint64_t generation(Position position) const;
    /// The parents' positions, first parent first; false when the graph is inconsistent.
    bool parents(Position position, std::vector<Position>& out) const;
    uint32_t size() const;

private:
    struct Layer;
    CommitGraph();
    Layer const* layer_of(Position& position) const;

    std::vector<std::unique_ptr<Layer>> m_layers; // base first
    bool m_generation_data = false;
};

}
