// A finished commit or amend, and the push that may follow it. The push
// after commit runs in two steps: the effects layer first checks that the
// push is still safe (HEAD is still the commit just made, the upstream is
// known), and only its decision turns into a push.

#include "state/reducer/auth_prompts.h"
#include "state/reducer/command_log.h"
#include "state/reducer/completions.h"
#include "state/reducer/diff_plan.h"
#include "state/reducer/error_text.h"
#include "state/reducer/handlers.h"
#include "state/reducer/refresh.h"
#include "state/reducer/steps.h"

#include "foundation/util/overloaded.h"

#include <fmt/format.h>

namespace state::reducer {

void commit_finished(EffectList& effects, AppState& state, RepoId repo_id, foundation::Result<CommitOperationOutcome> result, CommitKind kind)
{
    effects.clear();
    std::optional<PendingCommitRetry> pending;
    if (RepoState* repo = find_repo(state.repos, repo_id))
        pending = repo->pending_commit_retry;

    std::optional<SafePushAfterCommitContext> push_context;
    std::optional<AuthPromptState> prompt;
    if (result) {
        push_context = SafePushAfterCommitContext { false, result->local_branch, result->pre_head, result->post_head };
    } else if (pending) {
        prompt = auth_prompt(result.error(),
            { auth_retry::Commit { repo_id, pending->message, pending->amend, pending->push_after_commit, pending->identity } });
    }
    std::string_view label = kind == CommitKind::Amend ? "Amend" : "Commit";

    if (RepoState* repo = find_repo(state.repos, repo_id)) {
        repo->actions_in_flight = lowered_saturating(repo->actions_in_flight);
        repo->commits_in_flight = lowered_saturating(repo->commits_in_flight);
        ++repo->action_rev;
        if (!result) {
            // The staged changes, the message box and the views stay as they were, for another try.
            std::string summary = format_failure_summary(label, result.error());
            repo->error = summary;
            command_log::push_action_log(*repo, false, std::string(label), std::move(summary), result.error());
        } else {
            repo->error.reset();
            repo->set_recent_commit_messages(Loadable<std::vector<RecentCommitMessage>>::not_loaded());
            util::blank_diff_panes_for(*repo, std::nullopt);
            completions::set_blame_aside(repo->history);
            command_log::push_action_log(*repo, true, std::string(label), fmt::format("{}: Completed", label), std::nullopt);
            if (state.banner_error && state.banner_error->repo == repo_id)
                state.banner_error.reset();
        }
        refresh::append_primary_refresh(*repo, effects);
        // Every result ends its request, so that a later result cannot push or retry on its behalf.
        repo->pending_commit_retry.reset();
    }

    raise_auth_prompt(state, std::move(prompt));

    if (push_context && pending && pending->push_after_commit) {
        push_context->amend = pending->amend;
        effects.push_back(Effect(effect::SafePushAfterCommit { repo_id, std::move(*push_context), std::nullopt }));
    }
}

void safe_push_after_commit_finished(EffectList& effects, RepoHandles& repo_handles, AppState& state, RepoId repo_id,
    SafePushAfterCommitContext context, std::optional<StagedGitAuth> auth, foundation::Result<SafePushAfterCommitDecision> result)
{
    effects.clear();
    if (!result) {
        // Only the check runs again after the prompt; it decides about the push anew.
        auto prompt = auth_prompt(result.error(), { auth_retry::SafePushAfterCommit { repo_id, std::move(context) } });
        completions::report_blocked_push(
            effects, state.repos, repo_id, format_failure_summary("Push after commit", result.error()), std::nullopt, result.error());
        raise_auth_prompt(state, std::move(prompt));
        return;
    }

    auto push = [&](SafePushAfterCommitTarget target, bool set_upstream) {
        if (RepoState* repo = find_repo(state.repos, repo_id))
            repo->force_push_lease.reset();
        // A credential the check needed is needed by the push too: it travels on.
        actions::push_after_commit_with_auth(effects, repo_handles, state.repos, repo_id, std::move(target), set_upstream, std::move(auth));
    };
    std::visit(foundation::overloaded {
                   [&](SafePushAfterCommitDecision::Push& decision) { push(std::move(decision.target), false); },
                   [&](SafePushAfterCommitDecision::PushSetUpstream& decision) { push(std::move(decision.target), true); },
                   [&](SafePushAfterCommitDecision::Blocked& decision) {
                       completions::report_blocked_push(effects, state.repos, repo_id,
                           fmt::format("Push after commit blocked: {}", decision.summary), std::move(decision.lease), std::nullopt);
                   },
               },
        result->value);
}

}
