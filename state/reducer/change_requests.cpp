// What the create-change-request sheet needs of the store: the preview of a
// branch pair (its commits and a trial merge), kept per repository, and the
// creation job with its outcome. Both wait until the repository has opened.

#include "state/reducer/handlers.h"
#include "state/reducer/steps.h"

namespace state::reducer::change_request {

namespace {

RepoState* find_open_repo(OpenRepos& repos, RepoId repo_id)
{
    RepoState* repo = find_repo(repos, repo_id);
    return repo && repo->open_state.is_ready() ? repo : nullptr;
}

}

void load_change_request_preview(EffectList& effects, OpenRepos& repos, RepoId repo_id, std::string base, std::string head)
{
    RepoState* repo = find_open_repo(repos, repo_id);
    if (!repo)
        return;
    auto& current = repo->change_request_preview;
    // The same pair already shown or on its way is not asked for again; a failed one is.
    if (current && current->base == base && current->head == head && !current->preview.is_failed())
        return;
    current = ChangeRequestPreviewState { base, head, Loadable<Shared<ChangeRequestPreview>>::loading() };
    ++repo->change_request_preview_rev;
    effects.push_back(Effect(effect::LoadChangeRequestPreview { repo_id, std::move(base), std::move(head) }));
}

void change_request_preview_loaded(EffectList&, OpenRepos& repos, RepoId repo_id, std::string base, std::string head,
    foundation::Result<ChangeRequestPreview> result)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo)
        return;
    auto& current = repo->change_request_preview;
    // The sheet has moved on to another pair since this one was asked for.
    if (!current || current->base != base || current->head != head)
        return;
    if (result)
        current->preview = Loadable<Shared<ChangeRequestPreview>>::ready(make_shared_value(std::move(*result)));
    else
        current->preview = Loadable<Shared<ChangeRequestPreview>>::failed(result.error().display_text());
    ++repo->change_request_preview_rev;
}

void create_change_request(EffectList& effects, OpenRepos& repos, RepoId repo_id, std::optional<ChangeRequestPush> push,
    ChangeRequestSession session, NewChangeRequest request, std::optional<StagedGitAuth> auth)
{
    // Until the repository has opened there is nothing to push from or to name in the request.
    if (!find_open_repo(repos, repo_id))
        return;
    effects.push_back(Effect(effect::CreateChangeRequest { repo_id, std::move(push), std::move(session), std::move(request), std::move(auth) }));
}

void change_request_created(EffectList&, OpenRepos& repos, RepoId repo_id, foundation::Result<CreatedChangeRequest> result)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo)
        return;
    if (result)
        repo->created_change_request = std::move(*result);
    else
        repo->created_change_request = result.error().display_text();
    ++repo->created_change_request_rev;
}

}
