#include "state/store/effects/persist.h"

#include "state/model/session_repos.h"
#include "state/session/dirs.h"
#include "state/session/history_mode.h"
#include "state/session/load.h"
#include "state/session/repo_lists.h"
#include "state/session/repos.h"
#include "state/store/effects/load_token.h"

#include <algorithm>

namespace state::store::effects::persist {

namespace {

using session::Changed;
using session::UiSessionFile;

session::HistoryModeSetting setting_of(HistoryMode mode)
{
    // Both list the modes in the same order.
    return static_cast<session::HistoryModeSetting>(static_cast<uint8_t>(mode));
}

foundation::Result<void> write_repos_snapshot(AppStateHandle const& snapshot, std::filesystem::path const& file)
{
    std::vector<session::SessionRepoEntry> entries = session_repo_entries(*snapshot);
    std::optional<uint64_t> active;
    if (snapshot->active_repo)
        active = snapshot->active_repo->value;
    return session::persist_repos_snapshot_to_path(session::snapshot_repos(entries, active), file);
}

Changed promote_recent(UiSessionFile& file, std::filesystem::path const& workdir)
{
    std::string key = repos::recent_repo_storage_key(workdir);
    std::vector<std::string> before = file.recent_repos.value_or(std::vector<std::string> {});
    std::vector<std::string> kept { key };
    for (std::string const& entry : before) {
        std::string trimmed(paths::trim_unicode_whitespace(entry));
        if (!trimmed.empty() && trimmed != key)
            kept.push_back(std::move(trimmed));
    }
    if (kept.size() > repos::RECENT_LIMIT)
        kept.resize(repos::RECENT_LIMIT);
    if (file.recent_repos && kept == before)
        return Changed::No;
    file.recent_repos = std::move(kept);
    return Changed::Yes;
}

Changed set_author_filter(UiSessionFile& file, std::filesystem::path const& workdir, std::optional<std::string> author)
{
    if (author)
        return session::store_repo_setting(file.repo_history_author_filters, workdir, std::optional<std::string>(std::move(author))) ? Changed::Yes
                                                                                                                                      : Changed::No;
    auto& map = file.repo_history_author_filters;
    if (!map)
        return Changed::No;
    auto found = map->find(paths::storage_key(workdir));
    if (found == map->end() || !found->second)
        return Changed::No;
    map->erase(found);
    return Changed::Yes;
}

Changed set_solo(UiSessionFile& file, std::filesystem::path const& workdir, std::vector<std::string> refs)
{
    if (!refs.empty())
        return session::store_repo_setting(file.repo_history_solo, workdir, std::move(refs)) ? Changed::Yes : Changed::No;
    auto& map = file.repo_history_solo;
    if (!map)
        return Changed::No;
    auto found = map->find(paths::storage_key(workdir));
    if (found == map->end() || found->second.empty())
        return Changed::No;
    map->erase(found);
    return Changed::Yes;
}

SessionWrite change_of(std::function<Changed(UiSessionFile&)> change)
{
    return [change = std::move(change)](std::filesystem::path const& file) { return session::update_session_file(file, change); };
}

#define CASE(Kind)           \
    case EffectKind::Kind: { \
        auto& e = *effect.get_if<effect::Kind>();
#define END \
    return; \
    }

}

void persist_in_background(TaskExecutor const& pool, StoreWorkerSender sender, std::optional<RepoId> repo_id, StaticLabel action, SessionWrite write)
{
    std::optional<std::filesystem::path> file = dirs::default_session_file_path();
    if (!file)
        return; // persistence switched off, or no state directory
    pool.spawn([sender = std::move(sender), repo_id, action, write = std::move(write), file = std::move(*file)] {
        foundation::Result<void> written = write(file);
        if (!written)
            util::send_or_log(sender, Msg(message::Internal { InternalMsg(internal::SessionPersistFailed { repo_id, action, written.error().display_text() }) }));
    });
}

void schedule_persist(TaskExecutor const& pool, StoreWorkerSender sender, Effect effect, AppStateHandle snapshot)
{
    switch (effect.kind()) {
    CASE(PersistSession)
        persist_in_background(pool, std::move(sender), e.repo_id, e.action,
            [snapshot = std::move(snapshot)](std::filesystem::path const& file) { return write_repos_snapshot(snapshot, file); });
    END
    CASE(PersistRecentRepo)
        persist_in_background(pool, std::move(sender), e.repo_id, e.action,
            change_of([workdir = std::move(e.workdir)](UiSessionFile& file) { return promote_recent(file, workdir); }));
    END
    CASE(PersistRepoHistoryMode)
        persist_in_background(pool, std::move(sender), e.repo_id, e.action,
            change_of([workdir = std::move(e.workdir), mode = e.mode](UiSessionFile& file) {
                return session::store_repo_setting(file.repo_history_modes, workdir, setting_of(mode)) ? Changed::Yes : Changed::No;
            }));
    END
    CASE(PersistRepoHistoryModesBatch)
        if (e.updates.empty())
            return; // nothing to write, not even into an unreadable file
        persist_in_background(pool, std::move(sender), e.repo_id, e.action,
            change_of([updates = std::move(e.updates)](UiSessionFile& file) {
                bool changed = false;
                for (auto const& [workdir, mode] : updates)
                    changed = session::store_repo_setting(file.repo_history_modes, workdir, setting_of(mode)) || changed;
                return changed ? Changed::Yes : Changed::No;
            }));
    END
    CASE(PersistRepoHistoryAuthorFilter)
        persist_in_background(pool, std::move(sender), e.repo_id, e.action,
            change_of([workdir = std::move(e.workdir), author = std::move(e.author)](UiSessionFile& file) {
                return set_author_filter(file, workdir, author);
            }));
    END
    CASE(PersistRepoHistorySolo)
        persist_in_background(pool, std::move(sender), e.repo_id, e.action,
            change_of([workdir = std::move(e.workdir), refs = std::move(e.refs)](UiSessionFile& file) { return set_solo(file, workdir, refs); }));
    END
    default:
        assert(false && "not a persistence effect");
        return;
    }
}

#undef END
#undef CASE

}
