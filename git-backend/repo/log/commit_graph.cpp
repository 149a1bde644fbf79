#include "git-backend/repo/log/commit_graph.h"

#include <cstring>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace git_backend::repo::log {

namespace {

constexpr uint32_t signature = 0x43475048; // "CGPH"
constexpr uint32_t chunk_fanout = 0x4f494446; // "OIDF"
constexpr uint32_t chunk_ids = 0x4f49444c; // "OIDL"
constexpr uint32_t chunk_data = 0x43444154; // "CDAT"
constexpr uint32_t chunk_generations = 0x47444132; // "GDA2"
constexpr uint32_t chunk_generation_overflow = 0x47444f32; // "GDO2"
constexpr uint32_t chunk_extra_edges = 0x45444745; // "EDGE"
constexpr uint32_t no_parent = 0x70000000;
constexpr uint32_t edge_marker = 0x80000000;
constexpr size_t oid_size = GIT_OID_RAWSZ;
constexpr size_t data_width = oid_size + 16;

uint32_t be32(unsigned char const* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

uint64_t be64(unsigned char const* p)
{
    return (uint64_t(be32(p)) << 32) | be32(p + 4);
}

}

struct CommitGraph::Layer {
    unsigned char const* map = nullptr;
    size_t map_size = 0;
    unsigned char const* fanout = nullptr;
    unsigned char const* ids = nullptr;
    unsigned char const* data = nullptr;
    unsigned char const* generations = nullptr;
    unsigned char const* overflow = nullptr;
    size_t overflow_count = 0;
    unsigned char const* edges = nullptr;
    size_t edge_count = 0;
    uint32_t count = 0;
    uint32_t before = 0; // commits in the layers below
    uint8_t base_count = 0;

    ~Layer()
    {
        if (map)
            munmap(const_cast<unsigned char*>(map), map_size);
    }

    static std::unique_ptr<Layer> load(std::filesystem::path const& path)
    {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return nullptr;
        struct stat info {};
        void* mapped = MAP_FAILED;
        if (fstat(fd, &info) == 0 && info.st_size > 8)
            mapped = mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        ::close(fd);
        if (mapped == MAP_FAILED)
            return nullptr;
        auto layer = std::make_unique<Layer>();
        layer->map = static_cast<unsigned char const*>(mapped);
        layer->map_size = static_cast<size_t>(info.st_size);
        return layer->parse() ? std::move(layer) : nullptr;
    }

    bool parse()
    {
        if (be32(map) != signature || map[4] != 1 || map[5] != 1)
            return false;
        size_t chunks = map[6];
        base_count = map[7];
        size_t table_end = 8 + (chunks + 1) * 12;
        if (table_end > map_size)
            return false;
        size_t fanout_size = 0, ids_size = 0, data_size = 0, generations_size = 0;
        for (size_t i = 0; i < chunks; ++i) {
            unsigned char const* entry = map + 8 + i * 12;
            uint32_t id = be32(entry);
            uint64_t offset = be64(entry + 4);
            uint64_t next = be64(entry + 16);
            if (offset < table_end || next < offset || next > map_size)
                return false;
            unsigned char const* start = map + offset;
            size_t size = static_cast<size_t>(next - offset);
            switch (id) {
            case chunk_fanout:
                fanout = start, fanout_size = size;
                break;
            case chunk_ids:
                ids = start, ids_size = size;
                break;
            case chunk_data:
                data = start, data_size = size;
                break;
            case chunk_generations:
                generations = start, generations_size = size;
                break;
            case chunk_generation_overflow:
                overflow = start, overflow_count = size / 8;
                break;
            case chunk_extra_edges:
                edges = start, edge_count = size / 4;
                break;
            default:
                break;
            }
        }
        if (!fanout || fanout_size != 256 * 4 || !ids || !data)
            return false;
        count = be32(fanout + 255 * 4);
        if (ids_size != size_t(count) * oid_size || data_size != size_t(count) * data_width)
            return false;
        if (generations && generations_size != size_t(count) * 4)
            generations = nullptr;
        return true;
    }

    std::optional<uint32_t> find(git_oid const& id) const
    {
        uint32_t first = id.id[0];
        uint32_t low = first ? be32(fanout + (first - 1) * 4) : 0;
        uint32_t high = be32(fanout + first * 4);
        if (high > count || low > high)
            return std::nullopt;
        while (low < high) {
            uint32_t middle = low + (high - low) / 2;
            int order = std::memcmp(ids + size_t(middle) * oid_size, id.id, oid_size);
            if (order == 0)
                return middle;
            if (order < 0)
                low = middle + 1;
            else
                high = middle;
        }
        return std::nullopt;
    }
};

CommitGraph::CommitGraph() = default;
CommitGraph::~CommitGraph() = default;
CommitGraph::CommitGraph(CommitGraph&&) noexcept = default;
CommitGraph& CommitGraph::operator=(CommitGraph&&) noexcept = default;

std::optional<CommitGraph> CommitGraph::open(std::filesystem::path const& git_dir)
{
    std::filesystem::path info = git_dir / "objects" / "info";
    CommitGraph graph;
    if (auto single = Layer::load(info / "commit-graph"); single && single->base_count == 0) {
        graph.m_layers.push_back(std::move(single));
    } else {
        std::ifstream chain(info / "commit-graphs" / "commit-graph-chain");
        std::string line;
        while (std::getline(chain, line)) {
            if (line.empty())
                continue;
            auto layer = Layer::load(info / "commit-graphs" / ("graph-" + line + ".graph"));
            if (!layer || layer->base_count != graph.m_layers.size())
                return std::nullopt;
            graph.m_layers.push_back(std::move(layer));
        }
    }
    if (graph.m_layers.empty())
        return std::nullopt;
    uint64_t before = 0;
    graph.m_generation_data = true;
    for (auto& layer : graph.m_layers) {
        layer->before = static_cast<uint32_t>(before);
        before += layer->count;
        // git reads corrected commit dates only when every layer has them.
        graph.m_generation_data = graph.m_generation_data && layer->generations;
    }
    if (before > no_parent)
        return std::nullopt;
    return graph;
}

uint32_t CommitGraph::size() const
{
    return m_layers.back()->before + m_layers.back()->count;
}

CommitGraph::Layer const* CommitGraph::layer_of(Position& position) const
{
    for (auto const& layer : m_layers) {
        if (position < layer->before + layer->count) {
            position -= layer->before;
            return layer.get();
        }
    }
    return nullptr;
}

std::optional<CommitGraph::Position> CommitGraph::find(git_oid const& id) const
{
    for (auto it = m_layers.rbegin(); it != m_layers.rend(); ++it) {
        if (auto local = (*it)->find(id))
            return (*it)->before + *local;
    }
    return std::nullopt;
}

git_oid CommitGraph::id_at(Position position) const
{
    Layer const* layer = layer_of(position);
    git_oid id {};
    std::memcpy(id.id, layer->ids + size_t(position) * oid_size, oid_size);
    return id;
}

int64_t CommitGraph::commit_time(Position position) const
{
    Layer const* layer = layer_of(position);
    unsigned char const* entry = layer->data + size_t(position) * data_width + oid_size + 8;
    return static_cast<int64_t>((uint64_t(be32(entry) & 0x3) << 32) | be32(entry + 4));
}

uint64_t CommitGraph::generation(Position position) const
{
    Position local = position;
    Layer const* layer = layer_of(local);
    if (!m_generation_data)
        return be32(layer->data + size_t(local) * data_width + oid_size + 8) >> 2;
    uint32_t offset = be32(layer->generations + size_t(local) * 4);
    uint64_t correction = offset;
    if (offset & edge_marker) {
        size_t index = offset & ~edge_marker;
        correction = index < layer->overflow_count ? be64(layer->overflow + index * 8) : 0;
    }
    return static_cast<uint64_t>(commit_time(position)) + correction;
}

bool CommitGraph::parents(Position position, std::vector<Position>& out) const
{
    out.clear();
    Layer const* layer = layer_of(position);
    unsigned char const* entry = layer->data + size_t(position) * data_width + oid_size;
    uint32_t first = be32(entry);
    uint32_t second = be32(entry + 4);
    uint32_t total = size();
    if (first == no_parent)
        return true;
    if (first >= total)
        return false;
    out.push_back(first);
    if (second == no_parent)
        return true;
    if (!(second & edge_marker)) {
        out.push_back(second);
        return second < total;
    }
    // An octopus merge: the remaining parents are listed in the extra edges.
    for (size_t index = second & ~edge_marker; index < layer->edge_count; ++index) {
        uint32_t edge = be32(layer->edges + index * 4);
        if ((edge & ~edge_marker) >= total)
            return false;
        out.push_back(edge & ~edge_marker);
        if (edge & edge_marker)
            return true;
    }
    return false;
}

}
