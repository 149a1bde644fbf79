#include "git-backend/repo/log/decode.h"

#include "foundation/process/output_text.h"
#include "git-backend/repo/libgit.h"
#include "git-backend/repo/log/commit_bytes.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace git_backend::repo::log {

namespace {

constexpr size_t max_extra_threads_in_process = 8;
std::atomic<size_t> g_extra_in_use { 0 };

size_t reserve_extra()
{
    size_t cpus = std::max<size_t>(1, std::thread::hardware_concurrency());
    size_t wanted = std::min<size_t>(7, cpus > 1 ? cpus - 1 : 0);
    size_t current = g_extra_in_use.load();
    while (true) {
        size_t free = current >= max_extra_threads_in_process ? 0 : max_extra_threads_in_process - current;
        size_t take = std::min(wanted, free);
        if (take == 0)
            return 0;
        if (g_extra_in_use.compare_exchange_weak(current, current + take))
            return take;
    }
}

struct DecodeState {
    std::string last_author_bytes;
    std::optional<foundation::SharedString> last_author;
    git_oid last_parent_bytes {};
    std::optional<foundation::CommitId> last_parent_id;
};

foundation::Error commit_object_error(std::string_view text)
{
    return foundation::Error::backend(std::string(libgit::prefix) + "commit object: " + std::string(text));
}

}

foundation::Result<void> DecodeWorkers::run(size_t handle, std::span<WalkEntry const> entries,
    std::optional<std::string> const& author, std::vector<std::optional<PageCommit>>& out) const
{
    using foundation::process::output_text::bytes_to_text_lossy;
    DecodeState state;
    ParsedCommit parsed;
    std::string buffer;
    for (WalkEntry const& entry : entries) {
        std::optional<std::string_view> author_name;
        std::string_view summary;
        std::optional<int64_t> committer_time;
        if (entry.headline) {
            author_name = entry.headline->author_name();
            summary = entry.headline->summary();
        } else {
            std::string_view raw = entry.raw;
            if (raw.empty()) {
                auto& reader = m_readers[handle];
                if (!reader) {
                    auto opened = CommitReader::open(m_git_dir);
                    if (!opened)
                        return std::unexpected(commit_object_error(opened.error().text));
                    reader = std::move(*opened);
                }
                if (auto read = reader->read(entry.id, buffer); !read)
                    return std::unexpected(commit_object_error(read.error().text));
                raw = buffer;
            }
            if (!parse_commit_bytes(raw, parsed))
                return std::unexpected(commit_object_error("corrupt commit " + libgit::oid_hex(entry.id)));
            author_name = parsed.author_name;
            summary = summary_of(parsed.message);
            committer_time = parsed.committer_time;
        }
        if (author && (!author_name || !author_matches(*author_name, *author))) {
            out.emplace_back();
            continue;
        }
        PageCommit commit;
        if (author_name) {
            if (state.last_author && state.last_author_bytes == *author_name) {
                commit.author = *state.last_author;
            } else {
                state.last_author_bytes = *author_name;
                state.last_author = foundation::SharedString(bytes_to_text_lossy(*author_name));
                commit.author = *state.last_author;
            }
        } else {
            commit.author = foundation::SharedString("unknown");
        }
        commit.time = foundation::time_point_clamped_to_epoch(entry.time.value_or(committer_time.value_or(0)));
        // In a linear history a commit follows its child, whose first parent it is.
        if (state.last_parent_id && git_oid_equal(&state.last_parent_bytes, &entry.id))
            commit.id = *state.last_parent_id;
        else
            commit.id = foundation::CommitId(libgit::oid_hex(entry.id));
        commit.parent_ids.reserve(entry.parents.size());
        for (git_oid const& parent : entry.parents)
            commit.parent_ids.emplace_back(libgit::oid_hex(parent));
        if (!commit.parent_ids.empty()) {
            state.last_parent_bytes = entry.parents.front();
            state.last_parent_id = commit.parent_ids.front();
        } else {
            state.last_parent_id.reset();
        }
        commit.summary = foundation::SharedString(bytes_to_text_lossy(summary));
        out.emplace_back(std::move(commit));
    }
    return {};
}

bool author_matches(std::string_view name, std::string_view filter)
{
    if (name.size() < filter.size())
        return false;
    auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    for (size_t start = 0; start + filter.size() <= name.size(); ++start) {
        bool equal = true;
        for (size_t i = 0; i < filter.size() && equal; ++i)
            equal = fold(name[start + i]) == fold(filter[i]);
        if (equal)
            return true;
    }
    return false;
}

DecodeWorkers::DecodeWorkers(std::filesystem::path git_dir)
    : m_git_dir(std::move(git_dir))
    , m_extra(reserve_extra())
    , m_readers(m_extra + 1)
{
}

DecodeWorkers::~DecodeWorkers()
{
    if (m_extra)
        g_extra_in_use.fetch_sub(m_extra);
}

foundation::Result<void> DecodeWorkers::decode(std::span<WalkEntry const> entries,
    std::optional<std::string> const& author, std::vector<std::optional<PageCommit>>& out) const
{
    size_t n = entries.size();
    size_t handles = m_extra + 1;
    // Threads pay off for reading commits; entries the walk read long ago
    // carry what a page shows, and decoding them is quicker than starting one.
    bool reads = std::any_of(entries.begin(), entries.end(), [](WalkEntry const& entry) { return !entry.headline; });
    if (n < 96 || handles < 2 || !reads)
        return run(0, entries, author, out);
    size_t chunk = std::max<size_t>(1, (n + handles - 1) / handles);
    size_t threads = std::min(handles, (n + chunk - 1) / chunk);
    std::vector<std::vector<std::optional<PageCommit>>> parts(threads);
    std::vector<std::optional<foundation::Error>> errors(threads);
    std::vector<std::thread> workers;
    workers.reserve(threads);
    for (size_t i = 0; i < threads; ++i) {
        workers.emplace_back([&, i] {
            try {
                size_t begin = i * chunk;
                size_t end = std::min(n, begin + chunk);
                parts[i].reserve(end - begin);
                auto result = run(i, entries.subspan(begin, end - begin), author, parts[i]);
                if (!result)
                    errors[i] = result.error();
            } catch (...) {
                errors[i] = foundation::Error::backend(std::string(libgit::prefix) + "commit decode worker panicked");
            }
        });
    }
    for (auto& worker : workers)
        worker.join();
    for (size_t i = 0; i < threads; ++i) {
        if (errors[i])
            return std::unexpected(*errors[i]);
        for (auto& commit : parts[i])
            out.push_back(std::move(commit));
    }
    return {};
}

ChunkEmitter::ChunkEmitter(ChunkSink sink, std::chrono::milliseconds interval)
    : m_sink(std::move(sink))
    , m_next_emit_at(std::chrono::steady_clock::now() + interval)
    , m_interval(interval)
{
}

void ChunkEmitter::visited(uint64_t count, std::span<PageCommit const> page)
{
    m_visited_total += count;
    if (std::chrono::steady_clock::now() < m_next_emit_at)
        return;
    Chunk chunk { std::vector<PageCommit>(page.begin(), page.end()), m_visited_total };
    m_next_emit_at = std::chrono::steady_clock::now() + m_interval;
    m_sink(std::move(chunk));
}

void ChunkEmitter::start()
{
    m_next_emit_at = std::chrono::steady_clock::now() + m_interval;
    m_sink(Chunk { {}, m_visited_total });
}

}
