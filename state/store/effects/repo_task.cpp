#include "state/store/effects/repo_task.h"

#include "state/session/path_keys.h"
#include "state/store/repo_load_trace.h"

#include <fmt/format.h>

namespace state::store::effects::util {

foundation::Error missing_handle_error(RepoId repo_id)
{
    return foundation::Error::backend(fmt::format("no repository handle for repo {}", repo_id.value));
}

void spawn_repo_task(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, std::string_view task, RepoId repo_id,
    RepoJobBody body, MissingHandleAnswer on_missing)
{
    auto found = handles.find(repo_id);
    if (found == handles.end()) {
        if (sender.cancelled()) {
            repo_load_trace::record("skip_missing_repo_task_cancelled task={} repo_id={}", task, repo_id.debug_text());
            return;
        }
        repo_load_trace::record("repo_task_missing_handle task={} repo_id={}", task, repo_id.debug_text());
        if (on_missing)
            on_missing(sender);
        return;
    }
    repo_load_trace::record("queue_repo_task task={} repo_id={}", task, repo_id.debug_text());
    // The pool publishes the credentials copied now and attaches this thread's trace capture around the job.
    pool.spawn([sender = std::move(sender), task, repo_id, repo = found->second, body = std::move(body)]() mutable {
        if (sender.cancelled()) {
            repo_load_trace::record("skip_repo_task_cancelled_before_start task={} repo_id={}", task, repo_id.debug_text());
            return;
        }
        repo_load_trace::record("start_repo_task task={} repo_id={}", task, repo_id.debug_text());
        body(sender, *repo);
        repo.reset();
        repo_load_trace::record("finish_repo_task task={} repo_id={}", task, repo_id.debug_text());
    });
}

GitOperationOuterOutcome outer_outcome(foundation::Error const* error)
{
    if (!error)
        return GitOperationOuterOutcome::Succeeded;
    if (error->is_cancelled())
        return GitOperationOuterOutcome::Cancelled;
    if (auto const* failure = error->git_failure(); failure && failure->id == foundation::GitFailureId::Timeout)
        return GitOperationOuterOutcome::TimedOut;
    return GitOperationOuterOutcome::Failed;
}

GitOperationTask GitOperationTask::start(RepoId repo_id, std::string_view label, std::optional<std::string> context, StoreWorkerSender const& sender)
{
    // The runner calls the listener from its output-reading threads; it owns its own sender.
    auto listener = [listener_sender = sender, repo_id](GitOperationId id, GitOperationEvent const& event) {
        send_or_log(listener_sender, Msg(message::Internal { InternalMsg(internal::GitOperationEvent { repo_id, id, event }) }));
    };
    auto context_record = foundation::git_operation::GitOperationContext::create(std::string(label), std::move(listener));
    send_or_log(sender,
        Msg(message::Internal { InternalMsg(internal::GitOperationStarted { repo_id, context_record.id(), std::string(label), std::move(context), WallTime::now() }) }));
    return GitOperationTask(sender, std::move(context_record), repo_id);
}

foundation::git_operation::GitOperationScope GitOperationTask::attach() const
{
    return foundation::git_operation::attach(m_context);
}

void GitOperationTask::finish(GitOperationOuterOutcome outcome, InternalMsg message) &&
{
    auto elapsed = std::chrono::steady_clock::now() - m_started;
    auto duration = std::max(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed), std::chrono::nanoseconds(0));
    send_or_log(m_sender,
        Msg(message::Internal { InternalMsg(internal::GitOperationFinished { m_repo_id, m_context.id(), outcome, duration, Box<InternalMsg>(std::move(message)) }) }));
}

std::string_view action_label(RepoActionKind kind)
{
    using K = RepoActionKind;
    switch (kind) {
    case K::CheckoutBranch:
    case K::CheckoutRemoteBranch:
    case K::CheckoutCommit:
        return "Checkout";
    case K::CherryPickCommit:
        return "Cherry-pick";
    case K::RevertCommit:
        return "Revert";
    case K::CreateBranch:
        return "Create branch";
    case K::CreateBranchAndCheckout:
        return "Create branch and checkout";
    case K::CheckoutBranchThenRebase:
        return "Checkout and rebase";
    case K::CheckoutBranchThenResetHard:
        return "Checkout and reset";
    case K::CheckoutBranchThenFastForward:
        return "Checkout and fast-forward";
    case K::RenameBranch:
        return "Rename branch";
    case K::DeleteBranch:
    case K::ForceDeleteBranch:
    case K::DeleteBranches:
        return "Delete branch";
    case K::StagePath:
    case K::StagePaths:
        return "Stage";
    case K::UnstagePath:
    case K::UnstagePaths:
        return "Unstage";
    case K::DiscardWorktreeChangesPath:
    case K::DiscardWorktreeChangesPaths:
        return "Discard changes";
    case K::Stash:
        return "Stash";
    case K::ApplyStash:
        return "Apply stash";
    case K::PopStash:
        return "Pop stash";
    case K::DropStash:
        return "Drop stash";
    }
    return "Checkout";
}

void send_refresh_branches_on_success(StoreWorkerSender const& sender, RepoId repo_id, bool succeeded)
{
    if (succeeded)
        send_or_log(sender, Msg(message::RefreshBranches { repo_id }));
}

void send_load_worktrees_on_success(StoreWorkerSender const& sender, RepoId repo_id, bool succeeded)
{
    if (!succeeded)
        return;
    send_or_log(sender, Msg(message::LoadWorktrees { repo_id }));
    send_or_log(sender, Msg(message::LoadWorktreeDirty { repo_id }));
}

namespace {

size_t utf8_length(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead >> 5) == 0x6)
        return 2;
    if ((lead >> 4) == 0xE)
        return 3;
    if ((lead >> 3) == 0x1E)
        return 4;
    return 1;
}

bool is_white_space(std::string_view character)
{
    return paths::trim_unicode_whitespace(character).empty();
}

// Control characters (below 32, DEL and the C1 range) are left out; a run of them
// between copied text becomes one space unless white space is already there.
std::optional<std::string> single_line(std::string_view text)
{
    std::string out;
    bool pending_separator = false;
    bool ends_in_white = false; // the last character copied is white space, such as U+00A0
    for (size_t at = 0; at < text.size();) {
        auto lead = static_cast<unsigned char>(text[at]);
        size_t length = std::min(utf8_length(lead), text.size() - at);
        std::string_view character = text.substr(at, length);
        at += length;
        bool control = lead < 0x20 || lead == 0x7F || (length == 2 && lead == 0xC2 && static_cast<unsigned char>(character[1]) <= 0x9F);
        if (control) {
            pending_separator = pending_separator || !out.empty();
            continue;
        }
        bool white = is_white_space(character);
        if (pending_separator && !white && !ends_in_white)
            out.push_back(' ');
        pending_separator = false;
        out.append(character);
        ends_in_white = white;
    }
    std::string_view trimmed = paths::trim_unicode_whitespace(out);
    if (trimmed.empty())
        return std::nullopt;
    return std::string(trimmed);
}

}

std::optional<std::string> message_subject(std::string_view message)
{
    while (!message.empty()) {
        size_t end = message.find('\n');
        std::string_view line = message.substr(0, end);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (!paths::trim_unicode_whitespace(line).empty())
            return single_line(line);
        if (end == std::string_view::npos)
            break;
        message.remove_prefix(end + 1);
    }
    return std::nullopt;
}

std::string short_commit_id(std::string_view id)
{
    return std::string(id.substr(0, std::min<size_t>(id.size(), 8)));
}

std::optional<std::string> single_line_context(std::string text)
{
    return single_line(text);
}

}
