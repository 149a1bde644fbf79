#include "state/store/effects/load_context.h"

#include "state/store/repo_load_trace.h"

#include <shared_mutex>

namespace state::store::effects {

namespace {

// Applies `read` to the repository under the read lock; none when the model has no such repository.
template<typename Read>
auto read_repo(StateLock const& state, RepoId repo_id, Read read) -> decltype(read(std::declval<RepoState const&>()))
{
    std::shared_lock guard(state->lock);
    for (RepoState const& repo : state->state.snapshot()->repos) {
        if (repo.id == repo_id)
            return read(repo);
    }
    return std::nullopt;
}

RepoLoadContext bind(StoreWorkerSender const& sender, RepoId repo_id, RepoTaskToken const& token, foundation::CancellationToken cancel)
{
    return RepoLoadContext { sender.for_load(repo_id, token.load_epoch, token.cancelled), std::move(cancel) };
}

}

RepoTaskToken ensure_repo_task_token(StateLock const& state, LoadTokens& tokens, RepoId repo_id)
{
    uint64_t epoch = read_repo(state, repo_id, [](RepoState const& repo) { return std::optional<uint64_t>(repo.load_epoch); }).value_or(0);
    auto found = tokens.find(repo_id);
    if (found != tokens.end() && found->second.load_epoch == epoch && !found->second.is_cancelled()) {
        repo_load_trace::record("repo_load_token reuse repo_id={} load_epoch={}", repo_id.debug_text(), epoch);
        return found->second;
    }
    RepoTaskToken fresh = RepoTaskToken::for_epoch(epoch);
    if (found != tokens.end()) {
        RepoTaskToken previous = std::exchange(found->second, fresh);
        repo_load_trace::record("repo_load_token replace_and_cancel_previous repo_id={} previous_epoch={} new_epoch={}", repo_id.debug_text(),
            previous.load_epoch, epoch);
        previous.cancel();
    } else {
        tokens.emplace(repo_id, fresh);
        repo_load_trace::record("repo_load_token create repo_id={} load_epoch={}", repo_id.debug_text(), epoch);
    }
    return fresh;
}

RepoLoadContext repo_load_context(LoadTokens& tokens, StateLock const& state, StoreWorkerSender sender, RepoId repo_id)
{
    RepoTaskToken token = ensure_repo_task_token(state, tokens, repo_id);
    return bind(sender, repo_id, token, token.loads_cancellation);
}

RepoLoadContext log_load_context(LoadTokens& tokens, StateLock const& state, StoreWorkerSender sender, RepoId repo_id)
{
    RepoTaskToken token = ensure_repo_task_token(state, tokens, repo_id);
    foundation::CancellationToken fresh;
    {
        std::lock_guard guard(*token.token_mutex);
        token.token->cancel();
        *token.token = fresh; // the holder is shared with the map's entry, so a later cancel reaches the fresh token
    }
    return bind(sender, repo_id, token, fresh);
}

std::optional<std::pair<std::string, std::string>> tracking_branch_context(StateLock const& state, RepoId repo_id)
{
    return read_repo(state, repo_id, [](RepoState const& repo) -> std::optional<std::pair<std::string, std::string>> {
        std::string const* head = repo.head_branch.value();
        auto const* branches = repo.branches.value();
        if (!head || !branches)
            return std::nullopt;
        for (Branch const& branch : **branches) {
            if (branch.name != *head)
                continue;
            if (!branch.upstream)
                return std::nullopt;
            return std::pair { *head, branch.upstream->remote + "/" + branch.upstream->branch };
        }
        return std::nullopt;
    });
}

std::optional<std::string> current_branch_context(StateLock const& state, RepoId repo_id)
{
    return read_repo(state, repo_id, [](RepoState const& repo) -> std::optional<std::string> {
        std::string const* head = repo.head_branch.value();
        if (!head || *head == "HEAD")
            return std::nullopt;
        return *head;
    });
}

std::optional<std::pair<DiffTarget, uint64_t>> selected_diff_target(StateLock const& state, RepoId repo_id)
{
    return read_repo(state, repo_id, [](RepoState const& repo) -> std::optional<std::pair<DiffTarget, uint64_t>> {
        if (!repo.diff.target)
            return std::nullopt;
        return std::pair { *repo.diff.target, repo.diff.target_rev };
    });
}

std::optional<std::filesystem::path> selected_conflict_file_path(StateLock const& state, RepoId repo_id)
{
    return read_repo(state, repo_id, [](RepoState const& repo) { return repo.conflict.target; });
}

std::optional<InlineSubmoduleSelection> selected_inline_submodule_diff(StateLock const& state, RepoId repo_id)
{
    return read_repo(state, repo_id, [](RepoState const& repo) -> std::optional<InlineSubmoduleSelection> {
        auto const& inline_diff = repo.diff.inline_diff;
        if (!inline_diff)
            return std::nullopt;
        return InlineSubmoduleSelection { inline_diff->submodule_repo_path, inline_diff->target, inline_diff->inline_rev };
    });
}

std::optional<std::filesystem::path> repo_workdir(StateLock const& state, RepoId repo_id)
{
    return read_repo(state, repo_id, [](RepoState const& repo) { return std::optional<std::filesystem::path>(repo.path); });
}

}
