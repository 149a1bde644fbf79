// What the history pane lists and its pages. A filter change starts the
// history again at its first page (the old page stays shown while the new
// one loads); "load more" asks for the page after the loaded one. Every
// load carries a sequence number: a page whose number is not the load in
// flight (a filter changed meanwhile) is stale and dropped.

#include "state/reducer/commit_selection.h"
#include "state/reducer/refresh.h"
#include "state/reducer/steps.h"

#include <algorithm>

namespace state::reducer::history {

namespace {

constexpr uint64_t page_size = 200;

void raise_history_revs(RepoState& repo)
{
    ++repo.log_rev;
    ++repo.history.history_rev;
}

/// Sets both loading-more flags; revisions are raised only when they change.
void set_loading_more(RepoState& repo, bool loading)
{
    auto& history = repo.history;
    if (history.history_loading_more == loading && history.log_loading_more == loading)
        return;
    history.history_loading_more = loading;
    history.log_loading_more = loading;
    raise_history_revs(repo);
}

PendingLogLoad page_request(RepoState const& repo, std::optional<LogCursor> cursor)
{
    auto const& history = repo.history;
    return PendingLogLoad { history.history_mode, history.author_filter, history.solo_refs, page_size, std::move(cursor) };
}

/// Restarts the history at its first page after a filter changed; the persist effect comes first.
void restart_history(RepoState& repo, Effect persist, EffectList& effects)
{
    auto& history = repo.history;
    raise_history_revs(repo);
    if (!history.log_while_loading) {
        if (auto const* page = repo.log.value())
            history.log_while_loading = *page;
    }
    repo.set_log(Loadable<Shared<LogPage>>::loading());
    // A further page still loading belongs to the old filters; its result will be stale.
    refresh::stop_loading_more(repo);
    history.log_scanned.reset();
    effects.push_back(std::move(persist));
    if (auto load = refresh::request_log_effect(repo, page_request(repo, std::nullopt)))
        effects.push_back(std::move(*load));
}

std::vector<std::string> sorted_unique(std::vector<std::string> refs)
{
    if (refs.size() >= 2) {
        std::sort(refs.begin(), refs.end());
        refs.erase(std::unique(refs.begin(), refs.end()), refs.end());
    }
    return refs;
}

/// Leaves room for the next page in a first page's list, without a reallocation for it.
void reserve_for_next_page(LogPage& page)
{
    auto& commits = page.commits;
    if (!page.next_cursor || commits.empty())
        return;
    size_t room = std::min<size_t>(commits.size(), 512);
    if (commits.capacity() - commits.size() < room)
        commits.reserve(commits.size() + room);
}

/// The capacity a grown list takes: doubled while short or when the page is large for it, else exactly enough.
size_t grown_capacity(size_t held, size_t capacity, size_t appended)
{
    size_t needed = held + appended;
    if (needed <= capacity)
        return capacity;
    if (held < 4096 || appended > held / 8)
        return std::max(needed, capacity * 2);
    return needed;
}

/// The loaded history with a further page appended. Snapshots keep reading the old page, so it is never changed.
Shared<LogPage> appended(LogPage const& loaded, LogPage&& next)
{
    LogPage grown;
    grown.commits.reserve(grown_capacity(loaded.commits.size(), loaded.commits.capacity(), next.commits.size()));
    grown.commits.insert(grown.commits.end(), loaded.commits.begin(), loaded.commits.end());
    std::move(next.commits.begin(), next.commits.end(), std::back_inserter(grown.commits));
    grown.next_cursor = std::move(next.next_cursor);
    return make_shared_value(std::move(grown));
}

bool on_page(LogPage const& page, CommitId const& id)
{
    return std::any_of(page.commits.begin(), page.commits.end(), [&](Commit const& commit) { return commit.id == id; });
}

/// After a new first page: keep the selected commits it still lists (and the one being revealed).
void reconcile_selection(RepoState& repo, LogPage const& page, EffectList& effects)
{
    auto& history = repo.history;
    std::optional<CommitId> const& keep = history.pending_reveal;
    auto kept = [&](CommitId const& id) { return id == keep || on_page(page, id); };
    CommitMultiSelection reconciled;
    for (auto const& id : history.commit_selection.selected) {
        if (kept(id))
            reconciled.selected.push_back(id);
    }
    if (history.commit_selection.anchor && kept(*history.commit_selection.anchor))
        reconciled.anchor = history.commit_selection.anchor;
    // Positions in the pane's order from before the reload no longer hold: no anchor index.
    bool selected_missing = history.selected_commit && history.selected_commit != keep && !on_page(page, *history.selected_commit);
    std::vector<CommitId> retained = reconciled.selected;
    repo.set_commit_multi_selection(std::move(reconciled));
    if (!selected_missing)
        return;
    if (!retained.empty()) {
        selection::select_commit_and_load_details(repo, retained.back(), effects);
        return;
    }
    repo.set_selected_commit(std::nullopt);
    history.commit_details = {};
    ++history.details_rev;
}

void apply_first_page(RepoState& repo, LogPage page)
{
    reserve_for_next_page(page);
    repo.set_log(Loadable<Shared<LogPage>>::ready(make_shared_value(std::move(page))));
}

void apply_further_page(RepoState& repo, LogPage page)
{
    auto const* loaded = repo.log.value();
    if (!loaded || !*loaded)
        return;
    Shared<LogPage> grown = appended(**loaded, std::move(page));
    repo.log = Loadable<Shared<LogPage>>::ready(grown);
    repo.history.history_log = Loadable<Shared<LogPage>>::ready(std::move(grown));
    raise_history_revs(repo);
}

/// A walk from HEAD starts at the detached commit; other scopes say nothing about it.
void note_detached_head(RepoState& repo, HistoryMode scope)
{
    if (scope != HistoryMode::FullReachable && scope != HistoryMode::FirstParent)
        return;
    auto const* head = repo.head_branch.value();
    auto const* page = repo.log.value();
    if (!head || *head != "HEAD" || !page || !*page)
        return;
    std::optional<CommitId> first;
    if (!(*page)->commits.empty())
        first = (*page)->commits.front().id;
    if (repo.detached_head != first)
        repo.set_detached_head_commit(std::move(first));
}

/// Ends the log load in flight and starts the one queued behind it.
void finish_log_load(RepoState& repo, EffectList& effects)
{
    auto& loads = repo.loads;
    loads.in_flight &= ~load_bits::log;
    loads.log_load.reset();
    std::optional<PendingLogLoad> queued = std::exchange(loads.queued_log_load, std::nullopt);
    if (!queued)
        return;
    loads.in_flight |= load_bits::log;
    uint64_t seq = ++loads.log_request_seq;
    loads.log_load = std::pair { seq, *queued };
    set_loading_more(repo, queued->cursor.has_value());
    effects.push_back(Effect(effect::LoadLog { repo.id, seq, queued->scope, std::move(queued->author), std::move(queued->solo), queued->limit,
        std::move(queued->cursor) }));
}

}

void set_history_scope(EffectList& effects, OpenRepos& repos, RepoId repo_id, HistoryMode scope)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo || repo->history.history_mode == scope)
        return;
    repo->history.history_mode = scope;
    restart_history(*repo, Effect(effect::PersistRepoHistoryMode { repo_id, repo->path, scope, "updating history mode" }), effects);
}

void set_history_author_filter(EffectList& effects, OpenRepos& repos, RepoId repo_id, std::optional<std::string> author)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo || repo->history.author_filter == author)
        return;
    repo->history.author_filter = author;
    restart_history(*repo, Effect(effect::PersistRepoHistoryAuthorFilter { repo_id, repo->path, std::move(author), "updating history author filter" }),
        effects);
}

void set_history_solo(EffectList& effects, OpenRepos& repos, RepoId repo_id, std::vector<std::string> refs)
{
    RepoState* repo = find_repo(repos, repo_id);
    refs = sorted_unique(std::move(refs));
    if (!repo || repo->history.solo_refs == refs)
        return;
    repo->history.solo_refs = refs;
    restart_history(*repo, Effect(effect::PersistRepoHistorySolo { repo_id, repo->path, std::move(refs), "updating history solo" }), effects);
}

void load_more_history(EffectList& effects, OpenRepos& repos, RepoId repo_id)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo || repo->history.history_loading_more)
        return;
    auto const* page = repo->log.value();
    if (!page || !*page || !(*page)->next_cursor)
        return;
    LogCursor cursor = *(*page)->next_cursor;
    repo->history.history_loading_more = true;
    repo->history.log_loading_more = true;
    raise_history_revs(*repo);
    if (auto load = refresh::request_log_effect(*repo, page_request(*repo, std::move(cursor))))
        effects.push_back(std::move(*load));
}

void log_loaded(EffectList& effects, OpenRepos& repos, RepoId repo_id, uint64_t seq, HistoryMode scope, std::optional<LogCursor> cursor,
    foundation::Result<LogPage> result)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo)
        return;
    auto const& in_flight = repo->loads.log_load;
    if (in_flight && in_flight->first != seq)
        return;
    repo->history.log_scanned.reset();
    bool further = cursor.has_value();
    if (!result) {
        foundation::Error const& error = result.error();
        if (!error.is_cancelled()) {
            std::string text = error.display_text();
            push_diagnostic(*repo, text);
            if (!further)
                repo->set_log(Loadable<Shared<LogPage>>::failed(std::move(text)));
        }
    } else if (!further) {
        apply_first_page(*repo, std::move(*result));
    } else {
        apply_further_page(*repo, std::move(*result));
    }
    note_detached_head(*repo, scope);
    if (further) {
        set_loading_more(*repo, false);
    } else if (auto const* page = repo->log.value(); page && *page && !repo->history.commit_selection.selected.empty()) {
        Shared<LogPage> shown = *page;
        reconcile_selection(*repo, *shown, effects);
    }
    finish_log_load(*repo, effects);
}

void log_chunk_loaded(EffectList&, OpenRepos& repos, RepoId repo_id, uint64_t seq, std::vector<Commit> commits, uint64_t scanned)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo)
        return;
    auto const& in_flight = repo->loads.log_load;
    if (in_flight && (in_flight->first != seq || in_flight->second.cursor))
        return;
    repo->history.log_scanned = scanned;
    if (commits.empty() || !repo->log.is_loading())
        return;
    // Each chunk carries every commit the walk has collected so far.
    repo->history.log_while_loading = make_shared_value(LogPage { std::move(commits), std::nullopt });
    raise_history_revs(*repo);
}

}
