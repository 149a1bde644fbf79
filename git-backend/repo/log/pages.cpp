#include "git-backend/repo/log/pages.h"

#include "git-backend/repo/log/date_order_walk.h"

namespace git_backend::repo::log {

namespace {

constexpr size_t batch_capacity = 2048;
constexpr uint64_t report_step = 256;

bool cancelled(foundation::CancellationToken const* token)
{
    return token && token->is_cancelled();
}

// The date-order walk of a complete repository, or the commit-time walk over
// every parent when an object it needs is missing.
foundation::Result<std::unique_ptr<LogWalk>> build_date_order_walk(std::filesystem::path const& git_dir,
    WalkPageRequest const& request, std::shared_ptr<WalkCancelSlot> const& slot)
{
    if (cancelled(request.cancel))
        return std::unexpected(foundation::Error::cancelled());
    if (request.emitter) {
        request.emitter->start();
        if (cancelled(request.cancel))
            return std::unexpected(foundation::Error::cancelled());
    }
    slot->install(request.cancel);
    auto built = DateOrderWalk::build(git_dir, *request.tips, slot);
    if (cancelled(request.cancel))
        return std::unexpected(foundation::Error::cancelled());
    if (built)
        return std::unique_ptr<LogWalk>(std::move(*built));
    if (built.error().cause == ReadFailure::Cause::Missing)
        return TRY(CommitTimeWalk::build(git_dir, *request.tips, false, nullptr));
    return std::unexpected(walk_error("date-order walk: ", built.error().text));
}

void park(std::deque<WalkEntry>& pending, std::vector<WalkEntry>& batch, size_t from)
{
    for (size_t i = batch.size(); i > from; --i)
        pending.push_front(std::move(batch[i - 1]));
    batch.resize(from);
}

}

foundation::Result<Page> walk_page(std::filesystem::path const& git_dir, LogPagedWalkCache& walks, WalkPageRequest const& request)
{
    Page page;
    if (!request.tips || request.tips->empty() || request.limit == 0)
        return page;

    WalkKey key { request.mode, request.tips, request.shallow, request.author };
    std::unique_ptr<LogPagedWalkState> state;
    Cursor const* cursor = request.cursor;
    if (cursor && cursor->resume_token)
        state = walks.take(cursor->resume_token->view(), key);

    bool seeking = false;
    std::string seek_to;
    if (!state) {
        std::optional<git_oid> resume_commit;
        if (request.mode == HistoryMode::FirstParent && cursor && cursor->resume_from)
            resume_commit = libgit::oid_from_hex(cursor->resume_from->as_str());
        bool shallow = request.shallow && !request.shallow->empty();
        bool first_parent = request.mode == HistoryMode::FirstParent;
        state = std::make_unique<LogPagedWalkState>();
        if (resume_commit) {
            state->walk = TRY(CommitTimeWalk::build(git_dir, { *resume_commit }, true, request.shallow));
        } else {
            if (shallow || first_parent)
                state->walk = TRY(CommitTimeWalk::build(git_dir, *request.tips, first_parent, request.shallow));
            else
                state->walk = TRY(build_date_order_walk(git_dir, request, state->cancel));
            if (cursor) {
                seeking = true;
                seek_to = cursor->last_seen.to_string();
            }
        }
    }
    state->cancel->install(request.cancel);

    DecodeWorkers workers(git_dir);
    page.commits.reserve(request.limit);
    std::vector<WalkEntry> batch;
    batch.reserve(batch_capacity);
    std::vector<std::optional<PageCommit>> decoded;
    decoded.reserve(batch_capacity);
    bool has_more = false;
    bool walk_exhausted = false;
    bool filtered = request.author.has_value();

    while (true) {
        size_t collected = page.commits.size();
        size_t remaining = request.limit > collected ? request.limit - collected : 0;
        size_t batch_size = filtered ? batch_capacity : std::min<size_t>(remaining, batch_capacity - 1) + 1;
        uint64_t visited = 0;
        batch.clear();
        while (batch.size() < batch_size) {
            if (!state->pending.empty()) {
                batch.push_back(std::move(state->pending.front()));
                state->pending.pop_front();
                continue;
            }
            if (cancelled(request.cancel))
                return std::unexpected(foundation::Error::cancelled());
            auto next = state->walk->next();
            if (!next) {
                if (cancelled(request.cancel))
                    return std::unexpected(foundation::Error::cancelled());
                return std::unexpected(walk_error("walk: ", next.error().text));
            }
            if (!*next) {
                walk_exhausted = true;
                break;
            }
            WalkEntry entry = std::move(**next);
            if (++visited == report_step) {
                visited = 0;
                if (request.emitter)
                    request.emitter->visited(report_step, page.commits);
            }
            if (seeking) {
                if (libgit::oid_hex(entry.id) == seek_to)
                    seeking = false;
                continue;
            }
            if (request.mode == HistoryMode::NoMerges && entry.parents.size() >= 2)
                continue;
            if (request.mode == HistoryMode::MergesOnly && entry.parents.size() < 2)
                continue;
            batch.push_back(std::move(entry));
        }
        if (batch.empty()) {
            if (request.emitter)
                request.emitter->visited(visited, page.commits);
            break;
        }
        size_t decode_count = filtered ? batch.size() : std::min(batch.size(), remaining);
        std::vector<WalkEntry> surplus;
        if (decode_count < batch.size()) {
            // The entry that tells a full page that more follow is kept for the next page.
            for (size_t i = decode_count; i < batch.size(); ++i)
                surplus.push_back(std::move(batch[i]));
            batch.resize(decode_count);
            for (size_t i = surplus.size(); i > 0; --i)
                state->pending.push_front(std::move(surplus[i - 1]));
        }
        decoded.clear();
        TRY(workers.decode(batch, request.author, decoded));
        bool page_full = false;
        for (size_t i = 0; i < decoded.size(); ++i) {
            if (!decoded[i])
                continue;
            if (page.commits.size() == request.limit) {
                park(state->pending, batch, i);
                has_more = true;
                page_full = true;
                break;
            }
            page.commits.push_back(std::move(*decoded[i]));
        }
        if (request.emitter)
            request.emitter->visited(visited, page.commits);
        if (page_full)
            break;
        if (page.commits.size() < request.limit) {
            if (walk_exhausted)
                break;
            continue;
        }
        if (!state->pending.empty()) {
            has_more = true;
            break;
        }
        if (walk_exhausted)
            break;
        // The page is full and the walk may hold more: the next batch finds out.
    }

    if (page.commits.empty() || !has_more)
        return page;
    PageCommit const& last = page.commits.back();
    Cursor next;
    next.last_seen = last.id;
    if (request.mode == HistoryMode::FirstParent && !last.parent_ids.empty())
        next.resume_from = last.parent_ids.front();
    next.resume_token = foundation::SharedString(walks.store(std::move(state), std::move(key)));
    page.next_cursor = std::move(next);
    return page;
}

}
