// Adding, updating and loading submodules may fetch over the local file
// transport, which the user must approve first. A request without approved
// sources goes through a trust check; the check's answer runs the operation,
// or opens a consent prompt whose confirmation runs it with the approved sources.

#include "state/reducer/error_text.h"
#include "state/reducer/handlers.h"
#include "state/reducer/steps.h"

namespace state::reducer {

void check_submodule_trust(AppState& state, RepoId repo_id, SubmoduleTrustCheckKind kind)
{
    // A new request replaces whatever prompt was open.
    state.submodule_trust_prompt.reset();
    state.pending_submodule_trust_check = std::pair { repo_id, static_cast<uint8_t>(kind) };
}

void add_submodule(EffectList& effects, OpenRepos& repos, RepoId repo_id, std::string url, Path path, std::optional<std::string> branch,
    std::optional<std::string> name, bool force, std::vector<SubmoduleTrustTarget> approved_sources)
{
    if (RepoState* repo = find_repo(repos, repo_id))
        repo->submodule_add_progress = SubmoduleAddProgressState { url, path };
    effects.push_back(Effect(effect::AddSubmodule {
        repo_id, std::move(url), std::move(path), std::move(branch), std::move(name), force, std::move(approved_sources), std::nullopt }));
}

void run_submodule_operation(EffectList& effects, OpenRepos& repos, RepoId repo_id, SubmoduleTrustPromptOperation operation,
    std::vector<SubmoduleTrustTarget> approved_sources)
{
    raise_local_actions_in_flight(repos, repo_id);
    if (auto* add = std::get_if<submodule_trust_prompt_operation::Add>(&operation)) {
        add_submodule(effects, repos, repo_id, std::move(add->url), std::move(add->path), std::move(add->branch), std::move(add->name), add->force,
            std::move(approved_sources));
    } else if (std::holds_alternative<submodule_trust_prompt_operation::Update>(operation)) {
        actions::update_submodules(effects, repo_id, std::move(approved_sources));
    } else {
        auto& load = std::get<submodule_trust_prompt_operation::Load>(operation);
        actions::load_submodule(effects, repo_id, std::move(load.path), std::move(approved_sources));
    }
}

void confirm_submodule_trust_prompt(EffectList& effects, AppState& state)
{
    if (!state.submodule_trust_prompt)
        return;
    SubmoduleTrustPromptState prompt = std::move(*state.submodule_trust_prompt);
    state.submodule_trust_prompt.reset();
    run_submodule_operation(effects, state.repos, prompt.repo_id, std::move(prompt.operation), std::move(prompt.targets));
}

void submodule_trust_checked(EffectList& effects, AppState& state, RepoId repo_id, SubmoduleTrustPromptOperation operation,
    foundation::Result<SubmoduleTrustDecision> result)
{
    state.pending_submodule_trust_check.reset();
    if (!result) {
        // Nothing runs on an unanswered check; the repository's banner says why.
        state.banner_error = BannerError { repo_id, format_failure_summary("Submodule trust check", result.error()) };
        return;
    }
    if (auto* prompt = std::get_if<foundation::submodule_trust_decision::Prompt>(&result->value)) {
        state.submodule_trust_prompt = SubmoduleTrustPromptState { std::move(prompt->sources), std::move(operation), repo_id };
        return;
    }
    run_submodule_operation(effects, state.repos, repo_id, std::move(operation), {});
}

}
