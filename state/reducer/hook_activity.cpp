// The activity record of each tracked git operation: its live output and the
// hooks git ran for it, kept per repository for the activity panel. A record
// is opened when the operation starts, filled by its events, and closed when
// its result arrives; records without hook runs are not kept after that.

#include "state/reducer/handler_calls.h"
#include "state/reducer/handlers.h"
#include "state/reducer/reduce_inner.h"
#include "state/reducer/steps.h"

#include <algorithm>

namespace state::reducer {

namespace {

constexpr size_t operation_output_limit = 256 * 1024;
constexpr size_t repository_output_limit = 4 * 1024 * 1024;
constexpr size_t latest_line_limit = 4096;
constexpr size_t records_with_runs_limit = 200;

constexpr char escape = '\x1b';

enum RunStatus : uint8_t { RunRunning = 0, RunPassed = 1, RunFailed = 2, RunStopped = 3 };
enum OperationStatus : uint8_t {
    OperationRunning = 0,
    OperationCancelRequested = 1,
    OperationSucceeded = 2,
    OperationSucceededWithFailedHook = 3,
    OperationFailed = 4,
    OperationCancelled = 5,
    OperationTimedOut = 6,
};

GitHookOperation* find_operation(RepoState& repo, GitOperationId id)
{
    auto it = std::ranges::find(repo.git_hook_operations, id, &GitHookOperation::id);
    return it == repo.git_hook_operations.end() ? nullptr : &*it;
}

bool is_finished(GitHookOperation const& operation)
{
    return operation.status != OperationRunning && operation.status != OperationCancelRequested;
}

// Output as the panel shows it: without terminal escape sequences (which would print as garbage) and
// without control characters other than tab, line feed and carriage return.
std::string printable_output(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == escape && i + 1 < text.size() && text[i + 1] == ']') {
            // Operating-system command, ended by BEL or by ESC backslash.
            size_t j = i + 2;
            while (j < text.size() && text[j] != '\a' && !(text[j] == escape && j + 1 < text.size() && text[j + 1] == '\\'))
                ++j;
            i = j < text.size() && text[j] == escape ? j + 1 : j;
            continue;
        }
        if (c == escape && i + 1 < text.size() && text[i + 1] == '[') {
            // Control sequence, ended by a byte from '@' to '~'.
            size_t j = i + 2;
            while (j < text.size() && !(text[j] >= 64 && text[j] <= 126))
                ++j;
            i = j;
            continue;
        }
        auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t' && c != '\n' && c != '\r') || byte == 0x7f)
            continue;
        out += c;
    }
    return out;
}

// The last line of the text that holds more than white space, cut to its last 4096 bytes.
std::optional<std::string> last_non_blank_line(std::string_view text)
{
    size_t end = text.size();
    while (end > 0) {
        size_t start = text.find_last_of("\r\n", end - 1);
        start = start == std::string_view::npos ? 0 : start + 1;
        std::string_view line = text.substr(start, end - start);
        if (line.find_first_not_of(" \t") != std::string_view::npos) {
            if (line.size() > latest_line_limit)
                line = line.substr(line.size() - latest_line_limit);
            return std::string(line);
        }
        if (start == 0)
            break;
        end = start - 1;
    }
    return std::nullopt;
}

void drop_oldest_chunk(GitHookOperation& operation, uint64_t generation)
{
    auto& output = operation.output_mut(generation);
    operation.output_bytes -= std::min<uint64_t>(operation.output_bytes, output.front().text.view().size());
    output.pop_front();
    operation.truncated = true;
}

void limit_operation_output(GitHookOperation& operation, uint64_t generation)
{
    while (operation.output_bytes > operation_output_limit && operation.output && operation.output->size() > 1)
        drop_oldest_chunk(operation, generation);
    if (operation.output_bytes <= operation_output_limit || !operation.output || operation.output->empty())
        return;
    // One chunk larger than the limit: keep its end, starting on a whole UTF-8 sequence.
    auto& chunk = operation.output_mut(generation).front();
    std::string_view text = chunk.text.view();
    size_t cut = text.size() - operation_output_limit;
    while (cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        ++cut;
    chunk.text = foundation::SharedString(std::string(text.substr(cut)));
    operation.output_bytes = chunk.text.view().size();
    operation.truncated = true;
}

// Keeps the activity bounded: at most 200 records with hook runs (the oldest finished go first) and
// at most 4 MiB of output in the repository (the oldest output goes first).
void trim_hook_activity(RepoState& repo, uint64_t generation)
{
    auto& operations = repo.git_hook_operations;
    for (;;) {
        size_t with_runs = std::ranges::count_if(operations, [](auto const& operation) { return !operation.runs.empty(); });
        if (with_runs <= records_with_runs_limit)
            break;
        auto oldest = std::ranges::find_if(operations, [](auto const& operation) { return !operation.runs.empty() && is_finished(operation); });
        if (oldest == operations.end())
            break;
        operations.erase(oldest);
    }
    uint64_t total = 0;
    for (auto const& operation : operations)
        total += operation.output_bytes;
    for (auto& operation : operations) {
        while (total > repository_output_limit && operation.output && !operation.output->empty()) {
            uint64_t before = operation.output_bytes;
            drop_oldest_chunk(operation, generation);
            total -= before - operation.output_bytes;
        }
        if (total <= repository_output_limit)
            break;
    }
}

}

namespace hooks {

void started(RepoState& repo, GitOperationId id, std::string label, std::optional<std::string> context, WallTime started_at)
{
    if (find_operation(repo, id))
        return;
    GitHookOperation operation;
    operation.id = id;
    operation.label = std::move(label);
    operation.detail = std::move(context);
    operation.started_at = started_at;
    repo.git_hook_operations.push_back(std::move(operation));
    ++repo.hook_activity_rev;
}

void apply_event(RepoState& repo, uint64_t generation, GitOperationId id, GitOperationEvent event)
{
    GitHookOperation* operation = find_operation(repo, id);
    if (!operation)
        return;
    if (auto* output = std::get_if<foundation::git_operation::git_operation_event::Output>(&event)) {
        for (auto& chunk : output->chunks) {
            std::string text = printable_output(chunk.text);
            if (text.empty())
                continue;
            if (auto line = last_non_blank_line(text))
                operation->last_line = std::move(*line);
            operation->output_bytes += text.size();
            operation->output_mut(generation).push_back({ foundation::SharedString(std::move(text)), chunk.stream });
        }
        limit_operation_output(*operation, generation);
    } else if (auto* hook = std::get_if<foundation::git_operation::git_operation_event::HookStarted>(&event)) {
        bool known = std::ranges::any_of(operation->runs, [&](auto const& run) { return run.id == hook->id && run.name == hook->name; });
        if (!known)
            operation->runs.push_back(GitHookRun { hook->id, std::move(hook->name), std::nullopt, std::nullopt, RunRunning });
    } else {
        auto& finished = std::get<foundation::git_operation::git_operation_event::HookFinished>(event);
        for (auto& run : operation->runs) {
            if (run.id == finished.id && run.name == finished.name) {
                run.exit_code = finished.exit_code;
                run.duration = finished.duration;
                run.status = finished.exit_code == 0 ? RunPassed : RunFailed;
                break;
            }
        }
    }
    trim_hook_activity(repo, generation);
    ++repo.hook_activity_rev;
}

}

namespace {

uint8_t final_status(std::vector<GitHookRun> const& runs, GitOperationOuterOutcome outcome)
{
    auto failed = [](GitHookRun const& run) { return run.status == RunFailed; };
    bool any_failed = std::ranges::any_of(runs, failed);
    switch (outcome) {
    case GitOperationOuterOutcome::Succeeded:
        return any_failed ? OperationSucceededWithFailedHook : OperationSucceeded;
    case GitOperationOuterOutcome::Failed: {
        // A failing post-checkout hook makes git report failure although the checkout itself is done.
        bool only_post_checkout = any_failed && std::ranges::all_of(runs, [&](auto const& run) { return !failed(run) || run.name == "post-checkout"; });
        return only_post_checkout ? OperationSucceededWithFailedHook : OperationFailed;
    }
    case GitOperationOuterOutcome::Cancelled:
        return OperationCancelled;
    case GitOperationOuterOutcome::TimedOut:
        return OperationTimedOut;
    }
    return OperationFailed;
}

}

void git_operation_finished(EffectList& effects, RepoHandles& repo_handles, uint64_t& next_repo_id, AppState& state, RepoId repo_id,
    GitOperationId operation_id, GitOperationOuterOutcome outer_outcome, std::chrono::nanoseconds duration, Box<InternalMsg> message)
{
    std::optional<size_t> diagnostics_before;
    if (RepoState* repo = find_repo(state.repos, repo_id)) {
        GitHookOperation const* operation = find_operation(*repo, operation_id);
        if (operation && !operation->runs.empty()) {
            // A failed hook explains the failure better than the action's own error, which is dropped again below;
            // when every hook passed, the action's error is the explanation and stays.
            bool all_passed = std::ranges::all_of(operation->runs, [](auto const& run) { return run.status == RunPassed; });
            if (message->kind() == InternalMsgKind::RepoActionFinished && !(all_passed && outer_outcome == GitOperationOuterOutcome::Failed))
                diagnostics_before = repo->diagnostics.size();
            repo->finishing_operation = operation_id;
        }
    }

    reduce(effects, repo_handles, next_repo_id, state, Msg(message::Internal { std::move(*message) }));

    // The carried message may have closed the repository or reordered the list: look it up again.
    if (RepoState* repo = find_repo(state.repos, repo_id)) {
        repo->finishing_operation.reset();
        if (diagnostics_before && repo->diagnostics.size() >= *diagnostics_before)
            repo->diagnostics.resize(*diagnostics_before);
        auto it = std::ranges::find(repo->git_hook_operations, operation_id, &GitHookOperation::id);
        if (it != repo->git_hook_operations.end()) {
            if (it->runs.empty()) {
                repo->git_hook_operations.erase(it);
            } else {
                bool ended_normally = outer_outcome == GitOperationOuterOutcome::Succeeded || outer_outcome == GitOperationOuterOutcome::Failed;
                for (auto& run : it->runs) {
                    if (run.status == RunRunning)
                        run.status = ended_normally ? RunFailed : RunStopped;
                }
                it->duration = duration;
                it->finished_at = WallTime::now();
                it->status = final_status(it->runs, outer_outcome);
                trim_hook_activity(*repo, state.generation);
            }
            ++repo->hook_activity_rev;
        }
    }

    if (outer_outcome == GitOperationOuterOutcome::Cancelled) {
        EffectList reload;
        QUILLMERE_CALL_HANDLER(watcher::reload_repo, reload, state, repo_id);
        for (auto& effect : reload)
            effects.push_back(std::move(effect));
    }
}

}

namespace state::reducer {

void cancel_git_operation(EffectList& effects, OpenRepos& repos, RepoId repo_id, GitOperationId operation_id)
{
    RepoState* repo = find_repo(repos, repo_id);
    GitHookOperation* operation = repo ? find_operation(*repo, operation_id) : nullptr;
    if (!operation || is_finished(*operation))
        return;
    operation->status = OperationCancelRequested;
    ++repo->hook_activity_rev;
    effects.push_back(Effect(effect::CancelGitOperation { repo_id, operation_id }));
}

}
