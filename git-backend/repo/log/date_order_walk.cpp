#include "git-backend/repo/log/date_order_walk.h"

#include "git-backend/repo/log/commit_bytes.h"

namespace git_backend::repo::log {

namespace {

// core.commitGraph, on unless the configuration turns it off.
bool commit_graph_enabled(git_repository* repo)
{
    git_config* raw = nullptr;
    if (git_repository_config_snapshot(&raw, repo) != 0)
        return true;
    libgit::Config config(raw);
    int enabled = 1;
    if (git_config_get_bool(&enabled, config.get(), "core.commitGraph") != 0)
        return true;
    return enabled != 0;
}

}

DateOrderWalk::DateOrderWalk(CommitReader reader, std::optional<CommitGraph> graph, std::shared_ptr<WalkCancelSlot> cancel)
    : m_reader(std::move(reader))
    , m_graph(std::move(graph))
    , m_cancel(std::move(cancel))
{
    if (m_graph)
        m_node_of_position.assign(m_graph->size(), 0);
}

std::expected<std::unique_ptr<DateOrderWalk>, ReadFailure> DateOrderWalk::build(std::filesystem::path const& git_dir,
    std::vector<git_oid> const& tips, std::shared_ptr<WalkCancelSlot> cancel)
{
    libgit::ensure_initialised();
    git_repository* raw = nullptr;
    if (git_repository_open_ext(&raw, git_dir.c_str(), GIT_REPOSITORY_OPEN_NO_SEARCH | GIT_REPOSITORY_OPEN_NO_DOTGIT, nullptr) != 0)
        return std::unexpected(ReadFailure { ReadFailure::Cause::Other, libgit::last_message() });
    libgit::Repository repo(raw);
    CommitReader reader = TRY(CommitReader::of(repo.get()));
    // A graph that cannot be read only makes the walk read commit objects.
    std::optional<CommitGraph> graph = commit_graph_enabled(repo.get()) ? CommitGraph::open(git_dir) : std::nullopt;
    std::unique_ptr<DateOrderWalk> walk(new DateOrderWalk(std::move(reader), std::move(graph), std::move(cancel)));

    std::vector<uint32_t> starts;
    for (git_oid const& tip : tips) {
        uint32_t node = TRY(walk->node_of(tip));
        if (walk->m_nodes[node].counted)
            continue;
        TRY(walk->load(node));
        walk->m_nodes[node].counted = true;
        walk->m_nodes[node].indegree = 1;
        walk->push(walk->m_counting, node, walk->m_nodes[node].generation);
        walk->m_min_generation = std::min(walk->m_min_generation, walk->m_nodes[node].generation);
        starts.push_back(node);
    }
    TRY(walk->count_down_to(walk->m_min_generation));
    // A tip that is another tip's ancestor waits for its children.
    for (uint32_t node : starts) {
        if (walk->m_nodes[node].indegree == 1)
            walk->push(walk->m_ready, node, 0);
    }
    return walk;
}

void DateOrderWalk::push(Queue& queue, uint32_t node, uint64_t generation)
{
    queue.push(Queued { generation, m_nodes[node].time, m_seq++, node });
}

std::expected<uint32_t, ReadFailure> DateOrderWalk::node_of(git_oid const& id)
{
    auto [it, inserted] = m_index.try_emplace(id, static_cast<uint32_t>(m_nodes.size()));
    if (inserted) {
        Node node;
        node.id = id;
        m_nodes.push_back(node);
        m_headlines.emplace_back();
    }
    return it->second;
}

std::expected<void, ReadFailure> DateOrderWalk::load(uint32_t index)
{
    if (m_nodes[index].loaded)
        return {};
    if (m_cancel && m_cancel->is_cancelled())
        return std::unexpected(ReadFailure { ReadFailure::Cause::Cancelled, "log walk cancelled" });
    git_oid const id = m_nodes[index].id;
    std::vector<uint32_t> parents;
    int64_t time = 0;
    uint64_t generation = unknown_generation;
    std::optional<CommitGraph::Position> position = m_graph ? m_graph->find(id) : std::nullopt;
    if (position && m_graph->parents(*position, m_graph_parents)) {
        time = m_graph->commit_time(*position);
        generation = m_graph->generation(*position);
        m_node_of_position[*position] = index + 1;
        for (CommitGraph::Position parent : m_graph_parents) {
            uint32_t& known = m_node_of_position[parent];
            if (!known)
                known = TRY(node_of(m_graph->id_at(parent))) + 1;
            parents.push_back(known - 1);
        }
    } else {
        TRY(m_reader.read(id, m_buffer));
        ParsedCommit parsed;
        if (!parse_commit_bytes(m_buffer, parsed))
            return std::unexpected(ReadFailure { ReadFailure::Cause::Other, "corrupt commit " + libgit::oid_hex(id) });
        time = parsed.committer_time.value_or(0);
        m_headlines[index].emplace(parsed);
        for (git_oid const& parent : parsed.parents)
            parents.push_back(TRY(node_of(parent)));
    }
    Node& node = m_nodes[index];
    node.time = time;
    node.generation = generation;
    node.parents_begin = static_cast<uint32_t>(m_parents.size());
    node.parents_count = static_cast<uint32_t>(parents.size());
    node.loaded = true;
    ++m_commits_read;
    m_parents.insert(m_parents.end(), parents.begin(), parents.end());
    return {};
}

std::expected<void, ReadFailure> DateOrderWalk::count_down_to(uint64_t generation)
{
    while (!m_counting.empty() && m_counting.top().generation >= generation) {
        uint32_t child = m_counting.top().node;
        m_counting.pop();
        for (uint32_t i = 0; i < m_nodes[child].parents_count; ++i) {
            uint32_t parent = m_parents[m_nodes[child].parents_begin + i];
            TRY(load(parent));
            Node& node = m_nodes[parent];
            node.indegree = node.indegree ? node.indegree + 1 : 2;
            if (!node.counted) {
                node.counted = true;
                push(m_counting, parent, node.generation);
            }
        }
    }
    // Every commit the walk can reach is read: no id needs looking up again.
    if (m_counting.empty()) {
        std::unordered_map<git_oid, uint32_t, OidHash, OidEqual>().swap(m_index);
        std::vector<uint32_t>().swap(m_node_of_position);
    }
    return {};
}

std::expected<std::optional<WalkEntry>, ReadFailure> DateOrderWalk::next()
{
    if (m_ready.empty())
        return std::optional<WalkEntry> {};
    uint32_t current = m_ready.top().node;
    m_ready.pop();
    WalkEntry entry;
    entry.id = m_nodes[current].id;
    entry.time = m_nodes[current].time;
    entry.headline = std::move(m_headlines[current]);
    m_headlines[current].reset();
    entry.parents.reserve(m_nodes[current].parents_count);
    for (uint32_t i = 0; i < m_nodes[current].parents_count; ++i) {
        uint32_t parent = m_parents[m_nodes[current].parents_begin + i];
        entry.parents.push_back(m_nodes[parent].id);
        uint64_t generation = m_nodes[parent].generation;
        if (generation < m_min_generation) {
            m_min_generation = generation;
            TRY(count_down_to(generation));
        }
        Node& node = m_nodes[parent];
        // Ready once every child the walk reaches has been yielded.
        if (node.indegree > 1 && --node.indegree == 1)
            push(m_ready, parent, 0);
    }
    return std::optional<WalkEntry>(std::move(entry));
}

}
