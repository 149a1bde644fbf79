#include "state/reducer/refresh.h"

#include "state/reducer/steps.h"
#include "state/store/repo_load_trace.h"

namespace state::reducer::refresh {

namespace {

bool same_view(PendingLogLoad const& a, PendingLogLoad const& b)
{
    // The page size and the cursor do not make another history.
    return a.scope == b.scope && a.author == b.author && a.solo == b.solo;
}

Effect log_effect(RepoId repo_id, uint64_t seq, PendingLogLoad const& request)
{
    return Effect(effect::LoadLog { repo_id, seq, request.scope, request.author, request.solo, request.limit, request.cursor });
}

template<typename T>
bool unload(Loadable<T>& value)
{
    if (!value.is_loading())
        return false;
    value = Loadable<T>::not_loaded();
    return true;
}

template<typename T>
void unload(Loadable<T>& value, uint64_t& rev)
{
    if (unload(value))
        ++rev;
}

bool needs_background_load(auto const& value)
{
    return value.is_not_loaded() || value.is_failed();
}

}

void stop_loading_more(RepoState& repo)
{
    auto& history = repo.history;
    if (!history.history_loading_more && !history.log_loading_more)
        return;
    history.history_loading_more = false;
    history.log_loading_more = false;
    ++repo.log_rev;
    ++history.history_rev;
}

void drop_loaded_data(RepoState& repo)
{
    repo.set_head_branch(Loadable<std::string>::loading());
    repo.set_detached_head_commit(std::nullopt);
    repo.set_branches(Loadable<std::vector<Branch>>::loading());
    repo.set_remotes(Loadable<std::vector<Remote>>::loading());
    repo.set_remote_branches(Loadable<std::vector<RemoteBranch>>::loading());
    repo.set_status(Loadable<Shared<RepoStatus>>::loading());
    repo.set_log(Loadable<Shared<LogPage>>::loading());
    stop_loading_more(repo);
    repo.sequencer_active = Loadable<bool>::loading();
    repo.sequencer_state = Loadable<SequencerState>::loading();
    repo.merge_commit_message = Loadable<std::optional<std::string>>::loading();
    repo.rebase_merge_rev += 3;
    repo.set_tags({});
    repo.set_remote_tags({});
    repo.set_stashes({});
    repo.set_reflog({});
    repo.set_worktrees({});
    repo.set_submodules({});

    auto& history = repo.history;
    history.file_history_path.reset();
    history.file_history = {};
    history.blame_path.reset();
    history.blame_source.reset();
    history.blame = {};
    history.blame_while_loading.reset();
    repo.set_selected_commit(std::nullopt);
    history.commit_details = {};
    ++history.details_rev;
    repo.main_view_history = {};
    repo.view_history = {};
}

void request(RepoState& repo, uint32_t bit, Effect effect, EffectList& effects)
{
    if (repo.loads.request(bit))
        effects.push_back(std::move(effect));
}

void append_requested_status_refresh_effects(RepoState& repo, EffectList& effects)
{
    auto& loads = repo.loads;
    bool worktree_busy = (loads.in_flight & load_bits::worktree_status) != 0;
    bool staged_busy = (loads.in_flight & load_bits::staged_status) != 0;
    if (!worktree_busy && !staged_busy) {
        loads.in_flight |= load_bits::worktree_status | load_bits::staged_status;
        effects.push_back(Effect(effect::LoadStatus { repo.id }));
    } else if (!worktree_busy) {
        loads.in_flight |= load_bits::worktree_status;
        loads.requested_again |= load_bits::staged_status;
        effects.push_back(Effect(effect::LoadWorktreeStatus { repo.id }));
    } else if (!staged_busy) {
        loads.in_flight |= load_bits::staged_status;
        loads.requested_again |= load_bits::worktree_status;
        effects.push_back(Effect(effect::LoadStagedStatus { repo.id }));
    } else {
        loads.requested_again |= load_bits::worktree_status | load_bits::staged_status;
    }
}

void append_requested_rebase_and_merge_refresh_effects(RepoState& repo, EffectList& effects)
{
    auto& loads = repo.loads;
    bool rebase_busy = (loads.in_flight & load_bits::rebase_state) != 0;
    bool merge_busy = (loads.in_flight & load_bits::merge_commit_message) != 0;
    if (!rebase_busy && !merge_busy) {
        loads.in_flight |= load_bits::rebase_state | load_bits::merge_commit_message;
        effects.push_back(Effect(effect::LoadRebaseAndMergeState { repo.id }));
    } else if (!rebase_busy) {
        loads.in_flight |= load_bits::rebase_state;
        loads.requested_again |= load_bits::merge_commit_message;
        effects.push_back(Effect(effect::LoadRebaseState { repo.id }));
    } else if (!merge_busy) {
        loads.in_flight |= load_bits::merge_commit_message;
        loads.requested_again |= load_bits::rebase_state;
        effects.push_back(Effect(effect::LoadMergeCommitMessage { repo.id }));
    } else {
        loads.requested_again |= load_bits::rebase_state | load_bits::merge_commit_message;
    }
}

PendingLogLoad first_page_request(RepoState const& repo)
{
    return PendingLogLoad { repo.history.history_mode, repo.history.author_filter, repo.history.solo_refs, first_page_limit, std::nullopt };
}

std::optional<Effect> request_log_effect(RepoState& repo, PendingLogLoad request)
{
    auto& loads = repo.loads;
    if ((loads.in_flight & load_bits::log) != 0 && loads.log_load && same_view(loads.log_load->second, request)) {
        // The running load already shows this history; the newest wish waits for it, but a
        // waiting "load more" is not given up for a plain refresh of the same view.
        auto& queued = loads.queued_log_load;
        if (queued && same_view(*queued, request) && queued->cursor && !request.cursor)
            return std::nullopt;
        queued = std::move(request);
        return std::nullopt;
    }
    // Idle, or a load of another view runs: its page will be recognised as stale by its number.
    loads.in_flight |= load_bits::log;
    loads.queued_log_load.reset();
    uint64_t seq = ++loads.log_request_seq;
    Effect effect = log_effect(repo.id, seq, request);
    loads.log_load = std::pair { seq, std::move(request) };
    return effect;
}

void append_log_refresh(RepoState& repo, EffectList& effects)
{
    std::optional<Effect> effect = request_log_effect(repo, first_page_request(repo));
    if (!effect)
        return;
    stop_loading_more(repo);
    effects.push_back(std::move(*effect));
}

void append_full_refresh(RepoState& repo, EffectList& effects)
{
    request(repo, load_bits::head_branch, Effect(effect::LoadHeadBranch { repo.id }), effects);
    request(repo, load_bits::upstream_divergence, Effect(effect::LoadUpstreamDivergence { repo.id }), effects);
    append_requested_status_refresh_effects(repo, effects);
    append_log_refresh(repo, effects);
    request(repo, load_bits::branches, Effect(effect::LoadBranches { repo.id }), effects);
    request(repo, load_bits::remotes, Effect(effect::LoadRemotes { repo.id }), effects);
    request(repo, load_bits::remote_branches, Effect(effect::LoadRemoteBranches { repo.id }), effects);
    append_requested_rebase_and_merge_refresh_effects(repo, effects);
}

void append_primary_refresh(RepoState& repo, EffectList& effects)
{
    PendingLogLoad page = first_page_request(repo);
    if (repo.loads.request_primary_refresh_batch(page)) {
        stop_loading_more(repo);
        effects.push_back(Effect(effect::LoadHeadBranch { repo.id }));
        effects.push_back(Effect(effect::LoadUpstreamDivergence { repo.id }));
        effects.push_back(Effect(effect::LoadRebaseAndMergeState { repo.id }));
        effects.push_back(Effect(effect::LoadStatus { repo.id }));
        effects.push_back(log_effect(repo.id, repo.loads.log_request_seq, page));
        return;
    }
    request(repo, load_bits::head_branch, Effect(effect::LoadHeadBranch { repo.id }), effects);
    request(repo, load_bits::upstream_divergence, Effect(effect::LoadUpstreamDivergence { repo.id }), effects);
    append_requested_rebase_and_merge_refresh_effects(repo, effects);
    append_requested_status_refresh_effects(repo, effects);
    append_log_refresh(repo, effects);
}

void append_auto_background_metadata_effects(RepoState& repo, bool show_history_tags, GitLogTagFetchMode tag_fetch_mode, EffectList& effects)
{
    if (!repo.open_state.is_ready())
        return;
    if (show_history_tags && tag_fetch_mode == GitLogTagFetchMode::OnRepositoryActivation) {
        if (needs_background_load(repo.tags)) {
            repo.set_tags(Loadable<std::vector<Tag>>::loading());
            request(repo, load_bits::tags, Effect(effect::LoadTags { repo.id }), effects);
        }
        if (needs_background_load(repo.remote_tags)) {
            repo.set_remote_tags(Loadable<std::vector<RemoteTag>>::loading());
            request(repo, load_bits::remote_tags, Effect(effect::LoadRemoteTags { repo.id }), effects);
        }
    }
    if (needs_background_load(repo.submodules)) {
        repo.set_submodules(Loadable<std::vector<Submodule>>::loading());
        request(repo, load_bits::submodules, Effect(effect::LoadSubmodules { repo.id }), effects);
    }
}

Effect worktree_dirty_effect(RepoState const& repo)
{
    return Effect(effect::LoadWorktreeDirty { repo.id, repo.path, repo.history.worktree_selection });
}

void append_worktree_dirty_request(RepoState& repo, EffectList& effects)
{
    // The previous scan stays shown while the next one runs.
    if (repo.loads.request(load_bits::worktree_dirty))
        effects.push_back(worktree_dirty_effect(repo));
}

void append_worktrees_request(RepoState& repo, EffectList& effects)
{
    if (!repo.loads.request(load_bits::worktrees))
        return;
    if (!repo.worktrees.is_ready())
        repo.set_worktrees(Loadable<std::vector<Worktree>>::loading());
    effects.push_back(Effect(effect::LoadWorktrees { repo.id }));
}

void append_cancel_repo_loads_effect_for_repo(std::vector<RepoState>& repos, std::optional<RepoId> repo_id, EffectList& effects)
{
    if (!repo_id)
        return;
    RepoState* repo = find_repo(repos, *repo_id);
    if (!repo)
        return;
    uint64_t epoch = repo->load_epoch;
    repo->load_epoch = epoch + 1;
    store::repo_load_trace::record("reducer_cancel_repo_loads repo_id={} cancel_epoch={} next_epoch={} workdir={}", to_debug_string(repo->id), epoch,
        epoch + 1, repo->path.string());
    clear_cancelled_repo_loading(*repo);
    effects.push_back(Effect(effect::CancelRepoLoads { repo->id, epoch }));
}

void clear_cancelled_repo_loading(RepoState& repo)
{
    repo.loads.clear();
    repo.history.log_scanned.reset();
    if (unload(repo.open_state))
        ++repo.open_rev;

    if (unload(repo.head_branch)) {
        ++repo.head_branch_rev;
        ++repo.sidebar_rev;
    }
    unload(repo.upstream_divergence, repo.upstream_divergence_rev);
    for (auto [list, rev] : { std::pair { unload(repo.branches), &repo.branches_rev }, std::pair { unload(repo.remotes), &repo.remotes_rev },
             std::pair { unload(repo.remote_branches), &repo.remote_branches_rev }, std::pair { unload(repo.stashes), &repo.stashes_rev },
             std::pair { unload(repo.worktrees), &repo.worktrees_rev }, std::pair { unload(repo.submodules), &repo.submodules_rev } }) {
        // These lists are shown in the sidebar.
        if (list) {
            ++*rev;
            ++repo.sidebar_rev;
        }
    }
    unload(repo.tags, repo.tags_rev);
    unload(repo.remote_tags, repo.remote_tags_rev);
    unload(repo.worktree_status, repo.worktree_status_rev);
    unload(repo.staged_status, repo.staged_status_rev);
    unload(repo.status, repo.status_rev);
    unload(repo.reflog, repo.reflog_rev);
    unload(repo.sequencer_active, repo.rebase_merge_rev);
    unload(repo.sequencer_state, repo.rebase_merge_rev);
    unload(repo.merge_commit_message, repo.rebase_merge_rev);
    if (repo.log.is_loading())
        repo.set_log(Loadable<Shared<LogPage>>::not_loaded());
    stop_loading_more(repo);

    auto& history = repo.history;
    unload(history.file_history);
    unload(history.blame);
    unload(history.commit_details, history.details_rev);

    auto& diff = repo.diff;
    bool diff_changed = false;
    for (bool changed : { unload(diff.patch_diff), unload(diff.file_text), unload(diff.preview_text), unload(diff.submodule_summary), unload(diff.file_image) })
        diff_changed = diff_changed || changed;
    if (diff.inline_diff) {
        bool inline_changed = false;
        for (bool changed : { unload(diff.inline_diff->patch_diff), unload(diff.inline_diff->file_text), unload(diff.inline_diff->file_image) })
            inline_changed = inline_changed || changed;
        if (inline_changed) {
            ++diff.inline_rev;
            diff_changed = true;
        }
    }
    if (diff_changed)
        ++diff.rev;

    unload(repo.conflict.file, repo.conflict_rev);
}

}
