#include "state/reducer/auth_prompts.h"

#include "state/reducer/error_text.h"
#include "state/reducer/handlers.h"
#include "state/reducer/reduce_inner.h"
#include "state/reducer/steps.h"

#include "foundation/auth/staging.h"
#include "foundation/process/output_text.h"
#include "foundation/util/overloaded.h"
#include "foundation/util/text_utils.h"

#include <algorithm>
#include <initializer_list>

namespace state::reducer {

namespace {

bool contains_any(std::string_view text, std::initializer_list<std::string_view> needles)
{
    return std::ranges::any_of(needles, [&](std::string_view needle) { return text.find(needle) != std::string_view::npos; });
}

foundation::auth::GitAuthKind staged_kind(AuthPromptKind kind)
{
    switch (kind) {
    case AuthPromptKind::UsernamePassword:
        return foundation::auth::GitAuthKind::UsernamePassword;
    case AuthPromptKind::Passphrase:
        return foundation::auth::GitAuthKind::Passphrase;
    case AuthPromptKind::HostVerification:
        return foundation::auth::GitAuthKind::HostVerification;
    }
    return foundation::auth::GitAuthKind::UsernamePassword;
}

std::optional<Msg> retry_msg(AuthRetryOperation const& operation)
{
    return std::visit(foundation::overloaded {
                          [](auth_retry::RepoCommand const& retry) { return retry_msg_for_repo_command(retry.repo_id, retry.command); },
                          [](auth_retry::SafePushAfterCommit const& retry) {
                              return std::optional<Msg>(Msg(message::SafePushAfterCommit { retry.repo_id, retry.context }));
                          },
                          [](auth_retry::Commit const& retry) {
                              if (retry.amend)
                                  return std::optional<Msg>(
                                      Msg(message::CommitAmend { retry.repo_id, retry.message, retry.push_after_commit, retry.identity }));
                              return std::optional<Msg>(Msg(message::Commit { retry.repo_id, retry.message, retry.push_after_commit, retry.identity }));
                          },
                          [](auth_retry::Clone const& retry) { return std::optional<Msg>(Msg(message::CloneRepo { retry.url, retry.dest })); },
                      },
        operation.value);
}

std::optional<RepoId> retried_repo(AuthRetryOperation const& operation)
{
    return std::visit(foundation::overloaded {
                          [](auth_retry::RepoCommand const& retry) { return std::optional(retry.repo_id); },
                          [](auth_retry::SafePushAfterCommit const& retry) { return std::optional(retry.repo_id); },
                          [](auth_retry::Commit const& retry) { return std::optional(retry.repo_id); },
                          [](auth_retry::Clone const&) { return std::optional<RepoId>(); },
                      },
        operation.value);
}

template<typename Kind>
bool put_auth(Effect& effect, std::optional<StagedGitAuth>& auth)
{
    auto* payload = effect.get_if<Kind>();
    if (!payload)
        return false;
    payload->auth = std::move(auth);
    return true;
}

// The effects whose job stages a credential for its git command.
template<typename... Kinds>
bool put_auth_into_any(Effect& effect, std::optional<StagedGitAuth>& auth)
{
    return (put_auth<Kinds>(effect, auth) || ...);
}

bool put_auth_into_effect(Effect& effect, std::optional<StagedGitAuth> auth)
{
    return put_auth_into_any<effect::CloneRepo, effect::Commit, effect::CommitAmend, effect::SafePushAfterCommit, effect::RebaseContinue,
        effect::FetchAll, effect::Pull, effect::PullBranch, effect::Push, effect::PushAfterCommit, effect::ForcePush,
        effect::ForcePushWithLease, effect::PushSetUpstream, effect::PushBranchToRemote, effect::CreateChangeRequest,
        effect::DeleteRemoteBranch, effect::DeleteRemoteBranches, effect::PushTag, effect::DeleteRemoteTag, effect::AddSubmodule,
        effect::UpdateSubmodules, effect::LoadSubmodule>(effect, auth);
}

}

std::optional<AuthPromptKind> detect_auth_prompt_kind_from_message(std::string_view message)
{
    std::string text = foundation::text_utils::ascii_lowercase(message);
    auto has = [&](std::string_view needle) { return text.find(needle) != std::string::npos; };

    if (contains_any(text, { "host key verification failed", "the authenticity of host", "this key is not known by any other names" })
        || (has("are you sure you want to continue connecting") && has("yes/no")))
        return AuthPromptKind::HostVerification;
    bool asked_for_passphrase = contains_any(text, { "could not read passphrase", "enter passphrase for key", "read_passphrase", "passphrase for key" })
        || (has("passphrase") && has("terminal prompts disabled"));
    if (has("permission denied (publickey"))
        return AuthPromptKind::Passphrase;
    if (asked_for_passphrase || (has("could not read from remote repository") && has("publickey")))
        return AuthPromptKind::Passphrase;
    if (contains_any(text,
            { "could not read username", "could not read password", "authentication failed", "invalid username or password", "http basic: access denied" }))
        return AuthPromptKind::UsernamePassword;
    if (has("terminal prompts disabled") && contains_any(text, { "https://", "http://", "username", "password" }))
        return AuthPromptKind::UsernamePassword;
    return std::nullopt;
}

std::optional<Msg> retry_msg_for_repo_command(RepoId repo_id, RepoCommandKind const& command)
{
    using Tag = RepoCommandKindTag;
#define QUILLMERE_PAYLOAD(name) (*command.get_if<repo_command::name>())
    switch (command.tag()) {
    case Tag::FetchAll:
        return Msg(message::FetchAll { repo_id });
    case Tag::Pull:
        return Msg(message::Pull { repo_id, QUILLMERE_PAYLOAD(Pull).mode });
    case Tag::PullBranch: {
        auto const& c = QUILLMERE_PAYLOAD(PullBranch);
        return Msg(message::PullBranch { repo_id, c.remote, c.branch });
    }
    case Tag::Push:
        return Msg(message::Push { repo_id });
    case Tag::PushAfterCommit: {
        auto const& c = QUILLMERE_PAYLOAD(PushAfterCommit);
        return Msg(message::PushAfterCommit { repo_id, c.target, c.set_upstream });
    }
    case Tag::ForcePush:
        return Msg(message::ForcePush { repo_id });
    case Tag::ForcePushWithLease:
        return Msg(message::ForcePushWithLease { repo_id, QUILLMERE_PAYLOAD(ForcePushWithLease).lease });
    case Tag::PushSetUpstream: {
        auto const& c = QUILLMERE_PAYLOAD(PushSetUpstream);
        return Msg(message::PushSetUpstream { repo_id, c.remote, c.branch });
    }
    case Tag::PushBranchToRemote: {
        // The credential the first attempt carried is not reused: the retry gets the one just staged.
        auto const& c = QUILLMERE_PAYLOAD(PushBranchToRemote);
        return Msg(message::PushBranchToRemote { repo_id, c.remote, c.local_branch, c.remote_branch, std::nullopt });
    }
    case Tag::SetUpstreamBranch: {
        auto const& c = QUILLMERE_PAYLOAD(SetUpstreamBranch);
        return Msg(message::SetUpstreamBranch { repo_id, c.branch, c.upstream });
    }
    case Tag::UnsetUpstreamBranch:
        return Msg(message::UnsetUpstreamBranch { repo_id, QUILLMERE_PAYLOAD(UnsetUpstreamBranch).branch });
    case Tag::DeleteRemoteBranch: {
        auto const& c = QUILLMERE_PAYLOAD(DeleteRemoteBranch);
        return Msg(message::DeleteRemoteBranch { repo_id, c.remote, c.branch });
    }
    case Tag::DeleteRemoteBranches: {
        auto const& c = QUILLMERE_PAYLOAD(DeleteRemoteBranches);
        return Msg(message::DeleteRemoteBranches { repo_id, c.remote, c.branches });
    }
    case Tag::PruneMergedBranches:
        return Msg(message::PruneMergedBranches { repo_id });
    case Tag::MergeRef:
        return Msg(message::MergeRef { repo_id, QUILLMERE_PAYLOAD(MergeRef).reference });
    case Tag::MergeFastForward:
        return Msg(message::MergeFastForward { repo_id, QUILLMERE_PAYLOAD(MergeFastForward).reference });
    case Tag::MergeNoFastForward:
        return Msg(message::MergeNoFastForward { repo_id, QUILLMERE_PAYLOAD(MergeNoFastForward).reference });
    case Tag::MergeAbort:
        return Msg(message::MergeAbort { repo_id });
    case Tag::SquashRef:
        return Msg(message::SquashRef { repo_id, QUILLMERE_PAYLOAD(SquashRef).reference });
    case Tag::SquashCommits: {
        auto const& c = QUILLMERE_PAYLOAD(SquashCommits);
        return Msg(message::SquashCommits { repo_id, c.oldest, c.expected_head, c.message, c.count });
    }
    case Tag::RewordCommit: {
        auto const& c = QUILLMERE_PAYLOAD(RewordCommit);
        return Msg(message::RewordCommit { repo_id, c.commit_id, c.message });
    }
    case Tag::Rebase:
        return Msg(message::Rebase { repo_id, QUILLMERE_PAYLOAD(Rebase).onto });
    case Tag::RebaseContinue:
    case Tag::InteractiveRebase:
    case Tag::InteractiveCherryPick:
        // The sequencer stopped where the credential was needed; it goes on from there.
        return Msg(message::RebaseContinue { repo_id });
    case Tag::RebaseAbort:
        return Msg(message::RebaseAbort { repo_id });
    case Tag::CherryPick: {
        auto const& c = QUILLMERE_PAYLOAD(CherryPick);
        if (c.commit)
            return Msg(message::RebaseContinue { repo_id });
        return Msg(message::CherryPickCommit { repo_id, c.commit_id, c.commit, c.mainline, c.summary });
    }
    case Tag::Reset: {
        auto const& c = QUILLMERE_PAYLOAD(Reset);
        return Msg(message::Reset { repo_id, c.target, c.mode });
    }
    case Tag::CreateTag: {
        auto const& c = QUILLMERE_PAYLOAD(CreateTag);
        return Msg(message::CreateTag { repo_id, c.name, c.target, c.message, c.annotated });
    }
    case Tag::DeleteTag:
        return Msg(message::DeleteTag { repo_id, QUILLMERE_PAYLOAD(DeleteTag).name });
    case Tag::PushTag: {
        auto const& c = QUILLMERE_PAYLOAD(PushTag);
        return Msg(message::PushTag { repo_id, c.remote, c.name, c.force });
    }
    case Tag::DeleteRemoteTag: {
        auto const& c = QUILLMERE_PAYLOAD(DeleteRemoteTag);
        return Msg(message::DeleteRemoteTag { repo_id, c.remote, c.name });
    }
    case Tag::PruneLocalTags:
        return Msg(message::PruneLocalTags { repo_id });
    case Tag::AddRemote: {
        auto const& c = QUILLMERE_PAYLOAD(AddRemote);
        return Msg(message::AddRemote { repo_id, c.name, c.url });
    }
    case Tag::RemoveRemote:
        return Msg(message::RemoveRemote { repo_id, QUILLMERE_PAYLOAD(RemoveRemote).name });
    case Tag::SetRemoteUrl: {
        auto const& c = QUILLMERE_PAYLOAD(SetRemoteUrl);
        return Msg(message::SetRemoteUrl { repo_id, c.name, c.url, c.kind });
    }
    case Tag::CheckoutConflict: {
        auto const& c = QUILLMERE_PAYLOAD(CheckoutConflict);
        return Msg(message::CheckoutConflictSide { repo_id, c.path, c.side });
    }
    case Tag::CheckoutConflictBase:
        return Msg(message::CheckoutConflictBase { repo_id, QUILLMERE_PAYLOAD(CheckoutConflictBase).path });
    case Tag::AcceptConflictDeletion:
        return Msg(message::AcceptConflictDeletion { repo_id, QUILLMERE_PAYLOAD(AcceptConflictDeletion).path });
    case Tag::LaunchMergetool:
        return Msg(message::LaunchMergetool { repo_id, QUILLMERE_PAYLOAD(LaunchMergetool).path });
    case Tag::SaveWorktreeFile:
    case Tag::AppendGitignorePatterns:
    case Tag::StageHunk:
    case Tag::UnstageHunk:
    case Tag::ApplyWorktreePatch:
        // Their input (file text, patterns, patch) is not kept with the command.
        return std::nullopt;
    case Tag::ExportPatch: {
        auto const& c = QUILLMERE_PAYLOAD(ExportPatch);
        return Msg(message::ExportPatch { repo_id, c.commit_id, c.dest });
    }
    case Tag::ExportRangePatch: {
        auto const& c = QUILLMERE_PAYLOAD(ExportRangePatch);
        return Msg(message::ExportRangePatch { repo_id, c.from, c.to, c.dest });
    }
    case Tag::ApplyPatch:
        return Msg(message::ApplyPatch { repo_id, QUILLMERE_PAYLOAD(ApplyPatch).patch });
    case Tag::AddWorktree: {
        auto const& c = QUILLMERE_PAYLOAD(AddWorktree);
        return Msg(message::AddWorktree { repo_id, c.path, c.reference });
    }
    case Tag::RemoveWorktree:
        return Msg(message::RemoveWorktree { repo_id, QUILLMERE_PAYLOAD(RemoveWorktree).path });
    case Tag::ForceRemoveWorktree:
        return Msg(message::ForceRemoveWorktree { repo_id, QUILLMERE_PAYLOAD(ForceRemoveWorktree).path });
    // The sources were approved before the first attempt; the trust check is not asked again.
    case Tag::AddSubmodule: {
        auto const& c = QUILLMERE_PAYLOAD(AddSubmodule);
        return Msg(message::AddSubmoduleTrusted { repo_id, c.url, c.path, c.branch, c.name, c.force, c.approved_sources });
    }
    case Tag::UpdateSubmodules:
        return Msg(message::UpdateSubmodulesTrusted { repo_id, QUILLMERE_PAYLOAD(UpdateSubmodules).approved_sources });
    case Tag::LoadSubmodule: {
        auto const& c = QUILLMERE_PAYLOAD(LoadSubmodule);
        return Msg(message::LoadSubmoduleTrusted { repo_id, c.path, c.approved_sources });
    }
    case Tag::ChangeSubmodulePointer: {
        auto const& c = QUILLMERE_PAYLOAD(ChangeSubmodulePointer);
        return Msg(message::ChangeSubmodulePointer { repo_id, c.path, c.reference });
    }
    case Tag::RemoveSubmodule:
        return Msg(message::RemoveSubmodule { repo_id, QUILLMERE_PAYLOAD(RemoveSubmodule).path });
    case Tag::RebuildCommitGraph:
        return Msg(message::RebuildCommitGraph { repo_id, QUILLMERE_PAYLOAD(RebuildCommitGraph).retry });
    }
#undef QUILLMERE_PAYLOAD
    return std::nullopt;
}

std::optional<AuthPromptState> auth_prompt(foundation::Error const& error, AuthRetryOperation operation)
{
    std::optional<AuthPromptKind> kind;
    if (auto const* backend = std::get_if<foundation::error_kind::Backend>(&error.kind)) {
        kind = detect_auth_prompt_kind_from_message(backend->text);
    } else if (auto const* git = error.git_failure()) {
        namespace output_text = foundation::process::output_text;
        kind = detect_auth_prompt_kind_from_message(output_text::bytes_to_text_lossy(git->stderr_bytes));
        if (!kind)
            kind = detect_auth_prompt_kind_from_message(output_text::bytes_to_text_lossy(git->stdout_bytes));
        if (!kind)
            kind = detect_auth_prompt_kind_from_message(git->display_text());
    }
    // Without a way to run the operation again, asking for the credential would lead nowhere.
    if (!kind || !retry_msg(operation))
        return std::nullopt;
    return AuthPromptState { format_error_for_user(error), std::move(operation), *kind };
}

void raise_auth_prompt(AppState& state, std::optional<AuthPromptState> prompt)
{
    if (!prompt)
        return;
    // A credential staged for an earlier attempt must not answer the next command by accident.
    foundation::auth::staging::clear_staged_git_auth();
    if (prompt->kind == AuthPromptKind::UsernamePassword) {
        // User names and passwords come from linked hosting accounts, not from a typed prompt.
        state.push_notification(3, "The remote asked for a sign-in. Connect the account under Settings > Integrations, then run the operation again.");
        return;
    }
    state.auth_prompt = std::move(prompt);
}

void submit_auth_prompt(EffectList& effects, RepoHandles& repo_handles, uint64_t& next_repo_id, AppState& state, std::optional<std::string> username,
    std::string secret)
{
    effects.clear();
    std::optional<AuthPromptState> prompt = std::exchange(state.auth_prompt, std::nullopt);
    if (!prompt)
        return;

    namespace text_utils = foundation::text_utils;
    if (username) {
        std::string trimmed(text_utils::trim_ascii_whitespace(*username));
        username = trimmed.empty() ? std::nullopt : std::optional(std::move(trimmed));
    }
    std::string answer = std::move(secret);
    if (prompt->kind == AuthPromptKind::HostVerification) {
        answer = std::string(text_utils::trim_ascii_whitespace(answer));
        if (text_utils::ascii_lowercase(answer) == "yes")
            answer = "yes";
    }

    char const* refusal = nullptr;
    if (text_utils::trim_ascii_whitespace(answer).empty())
        refusal = "credential/passphrase/confirmation cannot be empty";
    else if (prompt->kind == AuthPromptKind::UsernamePassword && !username)
        refusal = "username cannot be empty";
    if (refusal) {
        state.auth_prompt = std::move(prompt);
        if (state.active_repo) {
            if (RepoState* repo = find_repo(state.repos, *state.active_repo))
                push_diagnostic(*repo, refusal);
        }
        return;
    }

    StagedGitAuth staged { staged_kind(prompt->kind), std::move(username), std::move(answer), std::nullopt };
    std::optional<Msg> retry = retry_msg(prompt->retry);
    if (auto repo_id = retried_repo(prompt->retry)) {
        if (state.banner_error && state.banner_error->repo == *repo_id)
            state.banner_error.reset();
    } else if (state.banner_error && state.banner_error->message.starts_with("Clone failed")) {
        state.banner_error.reset();
    }
    if (!retry)
        return;

    reduce(effects, repo_handles, next_repo_id, state, std::move(*retry));
    // Only the effect that runs the operation again gets the credential; any other first effect means
    // the operation did not start again, and the credential is dropped.
    if (!effects.empty())
        put_auth_into_effect(effects[0], std::move(staged));
}

}
