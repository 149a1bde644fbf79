#include "git-backend/repo/backend_repo.h"

#include "foundation/process/output_text.h"
#include "git-backend/repo/head.h"
#include "git-backend/repo/log/reflog.h"

namespace git_backend::repo {

using namespace foundation;

namespace {

log::HistoryRequest request_of(HistoryMode mode, std::optional<std::string_view> author, size_t limit,
    std::optional<LogCursor> const& cursor, CancellationToken const* token, log::ChunkEmitter* emitter)
{
    log::HistoryRequest request;
    request.mode = mode;
    if (author)
        request.author = std::string(*author);
    request.limit = limit;
    request.cursor = cursor;
    request.cancel = token;
    request.emitter = emitter;
    return request;
}

std::string text_of(std::string_view bytes)
{
    return foundation::process::output_text::bytes_to_text_lossy(bytes);
}

}

Result<LogPage> BackendRepo::log_history_mode_page(HistoryMode mode, size_t page_size, std::optional<LogCursor> const& cursor)
{
    return log::history_page(m_shared, m_log_caches, request_of(mode, std::nullopt, page_size, cursor, nullptr, nullptr));
}

Result<LogPage> BackendRepo::log_history_mode_page_cancellable(HistoryMode mode, size_t page_size, std::optional<LogCursor> const& cursor, Token const& token)
{
    return log::history_page(m_shared, m_log_caches, request_of(mode, std::nullopt, page_size, cursor, &token, nullptr));
}

Result<LogPage> BackendRepo::log_history_mode_page_streaming(HistoryMode mode, std::optional<std::string_view> author_filter, size_t page_size,
    std::optional<LogCursor> const& cursor, Token const& token, LogChunkCallback const& on_chunk)
{
    log::ChunkEmitter emitter(on_chunk);
    return log::history_page(m_shared, m_log_caches, request_of(mode, author_filter, page_size, cursor, &token, &emitter));
}

Result<LogPage> BackendRepo::log_solo_page_streaming(std::span<std::string const> ref_names, HistoryMode mode,
    std::optional<std::string_view> author_filter, size_t page_size, std::optional<LogCursor> const& cursor, Token const& token,
    LogChunkCallback const& on_chunk)
{
    if (token.is_cancelled())
        return std::unexpected(Error::cancelled());
    if (page_size == 0)
        return LogPage {};
    std::vector<git_oid> tips;
    log::ShallowSet shallow;
    {
        RepoView view = TRY(m_shared.view());
        shallow = TRY(log::shallow_snapshot(view));
        for (std::string const& name : ref_names) {
            if (token.is_cancelled())
                return std::unexpected(Error::cancelled());
            int valid = 0;
            if (git_reference_name_is_valid(&valid, name.c_str()) != 0 || !valid)
                return std::unexpected(Error::backend("invalid reference name: " + name));
            git_object* peeled = nullptr;
            if (git_revparse_single(&peeled, view, name.c_str()) != 0)
                return std::unexpected(libgit::error("resolve " + name + ": "));
            libgit::Object object(peeled);
            git_object* commit = nullptr;
            if (git_object_peel(&commit, object.get(), GIT_OBJECT_COMMIT) != 0)
                return std::unexpected(libgit::error("peel " + name + ": "));
            tips.push_back(*git_object_id(commit));
            git_object_free(commit);
        }
    }
    auto shared_tips = std::make_shared<std::vector<git_oid> const>(std::move(tips));
    std::optional<std::string> author = log::normalise_author(author_filter ? std::optional<std::string>(std::string(*author_filter)) : std::nullopt);
    log::HistoryRequest request = request_of(mode, author, page_size, cursor, &token, nullptr);
    log::LogPageCacheKey key { mode, shared_tips, shallow, page_size, {}, {}, author };
    if (cursor) {
        key.last_seen = cursor->last_seen;
        key.resume_from = cursor->resume_from;
    }
    if (auto hit = log::cached_log_page(m_log_caches, key))
        return *hit;
    log::ChunkEmitter emitter(on_chunk);
    log::WalkPageRequest walk { mode, shared_tips, shallow, page_size, cursor ? &*cursor : nullptr, &token, author, &emitter };
    LogPage page = TRY(log::walk_page(m_shared.git_dir(), m_log_caches.walks, walk));
    return log::finish_log_page(m_log_caches, std::move(key), std::move(page), &token);
}

Result<LogPage> BackendRepo::log_head_page(size_t page_size, std::optional<LogCursor> const& cursor)
{
    return log::history_page(m_shared, m_log_caches, request_of(HistoryMode::FirstParent, std::nullopt, page_size, cursor, nullptr, nullptr));
}

Result<LogPage> BackendRepo::log_head_page_cancellable(size_t page_size, std::optional<LogCursor> const& cursor, Token const& token)
{
    return log::history_page(m_shared, m_log_caches, request_of(HistoryMode::FirstParent, std::nullopt, page_size, cursor, &token, nullptr));
}

Result<LogPage> BackendRepo::log_all_branches_page(size_t page_size, std::optional<LogCursor> const& cursor)
{
    return log::all_branches_page(m_shared, m_log_caches, request_of(HistoryMode::AllBranches, std::nullopt, page_size, cursor, nullptr, nullptr));
}

Result<LogPage> BackendRepo::log_all_branches_page_cancellable(size_t page_size, std::optional<LogCursor> const& cursor, Token const& token)
{
    return log::all_branches_page(m_shared, m_log_caches, request_of(HistoryMode::AllBranches, std::nullopt, page_size, cursor, &token, nullptr));
}

Result<std::vector<ReflogEntry>> BackendRepo::reflog_head(size_t count)
{
    if (count == 0)
        return std::vector<ReflogEntry> {};
    RepoView view = TRY(m_shared.view());
    auto head = TRY(history::head_id_or_none(view));
    if (!head) {
        std::string name = "HEAD";
        git_reference* raw = nullptr;
        if (git_reference_lookup(&raw, view, "HEAD") == 0) {
            libgit::Reference ref(raw);
            if (char const* target = git_reference_symbolic_target(ref.get())) {
                name = text_of(target);
                if (name.starts_with("refs/heads/"))
                    name.erase(0, 11);
            }
        }
        std::string message = "fatal: your current branch '" + name + "' does not have any commits yet";
        foundation::GitFailure failure;
        failure.command = "git reflog";
        failure.exit_code = 128;
        failure.stderr_bytes = message + "\n";
        failure.detail = message;
        return std::unexpected(Error::git(std::move(failure)));
    }
    auto lines = TRY(log::reflog::reflog_lines_rev(view, "HEAD", count));
    std::vector<ReflogEntry> entries;
    entries.reserve(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        auto const& line = lines[i];
        entries.push_back(ReflogEntry { i, CommitId(libgit::oid_hex(line.new_id)), SharedString(text_of(line.message)),
            time_point_if_after_epoch(line.time), SharedString("HEAD@{" + std::to_string(i) + "}"), SharedString(text_of(line.name)) });
    }
    return entries;
}

Result<std::vector<StashEntry>> BackendRepo::stash_list()
{
    RepoView view = TRY(m_shared.view());
    auto lines = TRY(log::reflog::stash_reflog_lines(view, false));
    std::vector<StashEntry> entries;
    entries.reserve(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        auto const& line = lines[i];
        // A dropped stash's line keeps its place, so the numbers stay those of "stash@{N}".
        if (git_oid_is_zero(&line.new_id))
            continue;
        entries.push_back(StashEntry { i, CommitId(libgit::oid_hex(line.new_id)), SharedString(text_of(line.message)),
            time_point_if_after_epoch(line.time) });
    }
    return entries;
}

}
