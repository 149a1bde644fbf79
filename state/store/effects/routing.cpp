#include "state/store/effects/routing.h"

namespace state::store::effects {

std::string_view debug_name(EffectPool pool)
{
    switch (pool) {
    case EffectPool::None:
        return "None";
    case EffectPool::Primary:
        return "Primary";
    case EffectPool::RepoLoad:
        return "RepoLoad";
    case EffectPool::Metadata:
        return "Metadata";
    case EffectPool::SessionPersist:
        return "SessionPersist";
    }
    return "None";
}

EffectPool effect_pool(EffectKind kind)
{
    using K = EffectKind;
    switch (kind) {
    case K::PersistSession:
    case K::PersistRecentRepo:
    case K::PersistRepoHistoryMode:
    case K::PersistRepoHistoryModesBatch:
    case K::PersistRepoHistoryAuthorFilter:
    case K::PersistRepoHistorySolo:
        return EffectPool::SessionPersist;
    case K::CancelRepoLoads:
    case K::CancelGitOperation:
    case K::AbortCloneRepo:
        return EffectPool::None;
    // The loads that keep a repository's lists and status current share the
    // repo-load threads, so they never wait behind a long local action.
    case K::OpenRepo:
    case K::LoadBranches:
    case K::LoadRemotes:
    case K::LoadRemoteBranches:
    case K::LoadHeadBranch:
    case K::LoadUpstreamDivergence:
    case K::LoadWorktrees:
    case K::LoadWorktreeDirty:
    case K::LoadStashes:
    case K::LoadWorktreeStatus:
    case K::LoadStagedStatus:
    case K::LoadStatus:
    case K::LoadFileBrowser:
    case K::LoadLog:
    case K::LoadRebaseAndMergeState:
    case K::LoadRebaseState:
    case K::LoadMergeCommitMessage:
        return EffectPool::RepoLoad;
    case K::LoadTags:
    case K::LoadRemoteTags:
    case K::LoadRefMetadata:
    case K::LoadSubmodules:
        return EffectPool::Metadata;
    default:
        return EffectPool::Primary;
    }
}

bool runs_without_git(EffectKind kind)
{
    EffectPool pool = effect_pool(kind);
    return pool == EffectPool::SessionPersist || pool == EffectPool::None;
}

}
