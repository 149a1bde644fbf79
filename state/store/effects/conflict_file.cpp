#include "state/store/effects/conflict_file.h"

#include "state/store/effects/repo_task.h"

#include "foundation/conflict_session/conflict_session.h"
#include "foundation/mergetool_trace/mergetool_trace.h"
#include "foundation/util/text_utils.h"

#include <chrono>
#include <fstream>
#include <sstream>

namespace state::store::effects::repo_load {

namespace {

namespace cs = foundation::conflict_session;
namespace trace = foundation::mergetool_trace;
using foundation::SharedBytes;
using foundation::SharedString;
using foundation::ConflictFileStages;
using Clock = std::chrono::steady_clock;
using LoadResult = foundation::Result<std::optional<ConflictFile>>;

// One side as bytes and text, at most one of them set.
struct Side {
    std::optional<SharedBytes> bytes;
    std::optional<SharedString> text;
};

Side side_of(cs::ConflictPayload const& payload)
{
    if (auto const* text = std::get_if<cs::TextPayload>(&payload))
        return { std::nullopt, text->text };
    if (auto const* binary = std::get_if<cs::BinaryPayload>(&payload))
        return { binary->bytes, std::nullopt };
    return {};
}

Side canonical(std::optional<SharedBytes> bytes, std::optional<SharedString> text = std::nullopt)
{
    auto [kept_bytes, kept_text] = cs::payload::canonicalize_stage_parts(std::move(bytes), std::move(text));
    return { std::move(kept_bytes), std::move(kept_text) };
}

SharedBytes bytes_of(SharedString const& text)
{
    return std::make_shared<std::string const>(text.view());
}

size_t line_count(std::string_view content)
{
    return content.empty() ? 0 : static_cast<size_t>(std::count(content.begin(), content.end(), '\n')) + 1;
}

trace::MergetoolTraceSideStats stats_of(Side const& side, bool lines_of_utf8_bytes = false)
{
    trace::MergetoolTraceSideStats stats;
    if (side.bytes) {
        std::string_view content = **side.bytes;
        stats.bytes = content.size();
        if (lines_of_utf8_bytes && foundation::text_utils::is_utf8(content))
            stats.lines = line_count(content);
    } else if (side.text) {
        stats.bytes = side.text->size();
        stats.lines = line_count(side.text->view());
    }
    return stats;
}

std::chrono::nanoseconds since(Clock::time_point start)
{
    auto elapsed = Clock::now() - start;
    return elapsed.count() < 0 ? std::chrono::nanoseconds(0) : std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed);
}

void record_stage(trace::MergetoolTraceStage stage, std::filesystem::path const& path, Clock::time_point start,
    std::function<void(trace::MergetoolTraceEvent&)> const& fill)
{
    trace::record_with([&] {
        trace::MergetoolTraceEvent event;
        event.stage = stage;
        event.path = path;
        event.elapsed = since(start);
        fill(event);
        return event;
    });
}

// The stages when the repository builds no session; a backend that cannot read the index stages
// gives the two sides of the working-tree diff instead.
foundation::Result<std::optional<ConflictFileStages>> read_stages(GitRepository& repo, std::filesystem::path const& path)
{
    auto stages = repo.conflict_file_stages(path);
    if (stages || !std::holds_alternative<foundation::error_kind::Unsupported>(stages.error().kind))
        return stages;
    auto text = repo.diff_file_text(DiffTarget { DiffTarget::WorkingTree { path, foundation::DiffArea::Unstaged } });
    if (!text)
        return std::unexpected(std::move(text.error()));
    if (!*text)
        return std::optional<ConflictFileStages>();
    ConflictFileStages fallback;
    fallback.path = (*text)->path;
    if ((*text)->old)
        fallback.ours = bytes_of(*(*text)->old);
    if ((*text)->new_text)
        fallback.theirs = bytes_of(*(*text)->new_text);
    return std::optional<ConflictFileStages>(std::move(fallback));
}

// The working-tree file whole; absent when it is missing or cannot be read.
std::optional<SharedBytes> read_current(GitRepository& repo, std::filesystem::path const& path)
{
    std::ifstream in(repo.spec().workdir / path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return std::make_shared<std::string const>(std::move(content).str());
}

ConflictFile file_of(RepoPath path, Side base, Side ours, Side theirs, Side current)
{
    ConflictFile file;
    file.path = std::move(path);
    file.base_bytes = std::move(base.bytes);
    file.base = std::move(base.text);
    file.ours_bytes = std::move(ours.bytes);
    file.ours = std::move(ours.text);
    file.theirs_bytes = std::move(theirs.bytes);
    file.theirs = std::move(theirs.text);
    file.current_bytes = std::move(current.bytes);
    file.current = std::move(current.text);
    return file;
}

void load_conflict_file(StoreWorkerSender const& sender, GitRepository& repo, RepoId repo_id, std::filesystem::path const& path,
    ConflictFileLoadMode mode)
{
    // A failing session is no failure of the load: the file is still shown from its stages.
    auto start = Clock::now();
    std::optional<ConflictSession> session;
    if (mode == ConflictFileLoadMode::Full) {
        if (auto loaded = repo.conflict_session(path); loaded && *loaded)
            session = std::move(**loaded);
    }
    record_stage(trace::MergetoolTraceStage::LoadConflictSession, path, start, [&](auto& event) {
        if (!session)
            return;
        event.base = stats_of(side_of(session->base));
        event.ours = stats_of(side_of(session->ours));
        event.theirs = stats_of(side_of(session->theirs));
        event.conflicts = session->regions.size();
    });

    start = Clock::now();
    foundation::Result<std::optional<ConflictFileStages>> stages = std::optional<ConflictFileStages>();
    if (session)
        stages = std::optional<ConflictFileStages>(); // the session's payloads stand for the stages
    else if (mode == ConflictFileLoadMode::Full)
        stages = read_stages(repo, path);
    else
        stages = std::optional<ConflictFileStages>(ConflictFileStages { path, std::nullopt, std::nullopt, std::nullopt });
    record_stage(trace::MergetoolTraceStage::LoadConflictFileStages, path, start, [&](auto& event) {
        if (session) {
            event.base = stats_of(side_of(session->base));
            event.ours = stats_of(side_of(session->ours));
            event.theirs = stats_of(side_of(session->theirs));
        } else if (stages && *stages) {
            event.base = stats_of({ (*stages)->base, std::nullopt });
            event.ours = stats_of({ (*stages)->ours, std::nullopt });
            event.theirs = stats_of({ (*stages)->theirs, std::nullopt });
        }
    });

    start = Clock::now();
    Side current;
    bool reused = session && session->current;
    if (reused)
        current = side_of(*session->current);
    else
        current = { read_current(repo, path), std::nullopt };
    record_stage(reused ? trace::MergetoolTraceStage::LoadCurrentReuse : trace::MergetoolTraceStage::LoadCurrentRead, path, start,
        [&](auto& event) { event.current = stats_of(current, true); });

    LoadResult result = std::optional<ConflictFile>();
    if (session) {
        Side session_current = session->current ? side_of(*session->current) : Side {};
        result = std::optional<ConflictFile>(file_of(RepoPath(path), side_of(session->base), side_of(session->ours), side_of(session->theirs),
            std::move(session_current)));
    } else if (!stages) {
        result = std::unexpected(std::move(stages.error()));
    } else if (*stages) {
        auto& found = **stages;
        result = std::optional<ConflictFile>(file_of(RepoPath(found.path), canonical(found.base), canonical(found.ours), canonical(found.theirs),
            canonical(std::move(current.bytes), std::move(current.text))));
    }
    util::send_or_log(sender,
        Msg(message::Internal { InternalMsg(internal::ConflictFileLoaded { repo_id, path, Box<LoadResult>(std::move(result)), std::move(session) }) }));
}

}

void schedule_load_conflict_file(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, RepoId repo_id,
    std::filesystem::path path, ConflictFileLoadMode mode)
{
    util::spawn_repo_task(pool, handles, std::move(sender), "load-conflict-file", repo_id,
        [repo_id, path = std::move(path), mode](StoreWorkerSender const& answer, GitRepository& repo) {
            load_conflict_file(answer, repo, repo_id, path, mode);
        },
        {});
}

}
