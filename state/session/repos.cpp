#include "state/session/repos.h"

#include "state/session/load.h"

namespace state::session {

size_t DedupedKeys::push(foundation::SharedString const& key)
{
    for (size_t i = 0; i < m_keys.size(); ++i)
        if (m_keys[i] == key)
            return i;
    m_keys.push_back(key);
    return m_keys.size() - 1;
}

SharedKeyList DedupedKeys::finish() &&
{
    return std::make_shared<std::vector<foundation::SharedString> const>(std::move(m_keys));
}

namespace {

struct CachedSessionReposSnapshot {
    SharedKeyList keys;
    std::vector<uint64_t> repo_ids;
    std::vector<foundation::SharedString> repo_key_handles;
    std::vector<size_t> key_indices;
};

thread_local std::optional<CachedSessionReposSnapshot> session_repos_snapshot_cache;

std::optional<uint64_t> chosen_active_with_provisional(std::span<SessionRepoEntry const> repos, std::optional<uint64_t> active)
{
    if (!active)
        return std::nullopt;
    auto find = [&](uint64_t id) -> SessionRepoEntry const* {
        for (auto const& repo : repos)
            if (repo.id == id)
                return &repo;
        return nullptr;
    };
    SessionRepoEntry const* current = find(*active);
    if (current && !current->provisional)
        return current->id;
    if (current && current->previous_active_repo)
        if (auto const* previous = find(*current->previous_active_repo); previous && !previous->provisional)
            return previous->id;
    SessionRepoEntry const* latest = nullptr;
    for (auto const& repo : repos) {
        if (repo.provisional)
            continue;
        // Later in tab order wins on equal times; never activated counts as earliest.
        if (!latest || repo.last_activated_at >= latest->last_activated_at)
            latest = &repo;
    }
    return latest ? std::optional(latest->id) : std::nullopt;
}

}

SessionReposSnapshot snapshot_repos(std::span<SessionRepoEntry const> repos, std::optional<uint64_t> active_repo)
{
    bool const any_provisional = std::any_of(repos.begin(), repos.end(), [](auto const& r) { return r.provisional; });
    if (any_provisional) {
        auto chosen = chosen_active_with_provisional(repos, active_repo);
        DedupedKeys keys;
        std::optional<size_t> active_index;
        for (auto const& repo : repos) {
            if (repo.provisional)
                continue;
            size_t index = keys.push(repo.storage_key);
            if (chosen && repo.id == *chosen && !active_index)
                active_index = index;
        }
        return { active_index, std::move(keys).finish() };
    }

    auto& cache = session_repos_snapshot_cache;
    bool valid = cache && cache->repo_ids.size() == repos.size();
    for (size_t i = 0; valid && i < repos.size(); ++i)
        valid = cache->repo_ids[i] == repos[i].id && cache->repo_key_handles[i].same_buffer(repos[i].storage_key);
    if (valid) {
        std::optional<size_t> active_index;
        if (active_repo)
            for (size_t i = 0; i < repos.size(); ++i)
                if (repos[i].id == *active_repo) {
                    active_index = cache->key_indices[i];
                    break;
                }
        return { active_index, cache->keys };
    }

    DedupedKeys keys;
    CachedSessionReposSnapshot fresh;
    std::optional<size_t> active_index;
    for (auto const& repo : repos) {
        size_t index = keys.push(repo.storage_key);
        fresh.repo_ids.push_back(repo.id);
        fresh.repo_key_handles.push_back(repo.storage_key);
        fresh.key_indices.push_back(index);
        if (active_repo && repo.id == *active_repo && !active_index)
            active_index = index;
    }
    fresh.keys = std::move(keys).finish();
    SessionReposSnapshot snapshot { active_index, fresh.keys };
    cache = std::move(fresh);
    return snapshot;
}

foundation::Result<void> persist_repos_snapshot_to_path(SessionReposSnapshot const& snapshot, std::filesystem::path const& path)
{
    return update_session_file(path, [&](UiSessionFile& record) {
        record.open_repos.clear();
        if (snapshot.repo_keys)
            for (auto const& key : *snapshot.repo_keys)
                record.open_repos.push_back(std::string(key.view()));
        record.active_repo.reset();
        if (snapshot.active_index && snapshot.repo_keys && *snapshot.active_index < snapshot.repo_keys->size())
            record.active_repo = std::string((*snapshot.repo_keys)[*snapshot.active_index].view());
        return Changed::Yes;
    });
}

}
