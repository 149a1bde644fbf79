// The activity record of each tracked git operation: its live output and the
// hooks git ran for it, kept per repository for the activity panel. A record
// is opened when the operation starts, filled by its events, and closed when
// its result arrives; records without hook runs are not kept after that.

#include "state/reducer/handler_calls.h"
#include "state/reducer/handlers.h"
#include "state/reducer/reduce_inner.h"
#include "state/reducer/steps.h"

#include "foundation/util/text_utils.h"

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

uint64_t saturating_add(uint64_t a, uint64_t b)
{
    return a > UINT64_MAX - b ? UINT64_MAX : a + b;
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
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
            continue;
        out += c;
    }
    return out;
}

bool is_continuation_byte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The first character boundary at or after `at`.
size_t boundary_from(std::string_view text, size_t at)
{
    while (at < text.size() && is_continuation_byte(text[at]))
        ++at;
    return at;
}

// The last line of the text that holds more than white space, trimmed and cut to its last 4096 bytes.
std::optional<std::string> last_non_blank_line(std::string_view text)
{
    size_t end = text.size();
    for (;;) {
        size_t break_at = end == 0 ? std::string_view::npos : text.find_last_of("\r\n", end - 1);
        size_t start = break_at == std::string_view::npos ? 0 : break_at + 1;
        std::string_view line = foundation::text_utils::trim_ascii_whitespace(text.substr(start, end - start));
        if (!line.empty()) {
            if (line.size() > latest_line_limit)
                line.remove_prefix(boundary_from(line, line.size() - latest_line_limit));
            return std::string(line);
        }
        if (break_at == std::string_view::npos)
            return std::nullopt;
        end = break_at;
    }
}

bool has_runs(GitHookOperation const& operation)
{
    return !operation.runs.empty();
}

bool has_output(GitHookOperation const& operation)
{
    return operation.output && !operation.output->empty();
}

}

namespace hooks {

void trim_output_to(GitHookOperation& operation, uint64_t generation, uint64_t limit)
{
    if (operation.output_bytes <= limit)
        return;
    auto& output = operation.output_mut(generation);
    while (!output.empty()) {
        operation.truncated = true;
        uint64_t excess = operation.output_bytes - limit;
        std::string_view text = output.front().text.view();
        if (excess < text.size()) {
            // Keep the chunk's end, starting on a whole character.
            size_t cut = boundary_from(text, excess);
            output.front().text = foundation::SharedString(std::string(text.substr(cut)));
            operation.output_bytes -= std::min<uint64_t>(operation.output_bytes, cut);
            return;
        }
        operation.output_bytes -= std::min<uint64_t>(operation.output_bytes, text.size());
        output.pop_front();
        if (operation.output_bytes <= limit)
            return;
    }
    operation.output_bytes = 0;
}

void enforce_repo_budget(std::vector<GitHookOperation>& operations, uint64_t generation)
{
    // Only operations that ran hooks are kept for their output; the others leave with their result.
    uint64_t total = 0;
    for (auto const& operation : operations) {
        if (has_runs(operation))
            total += operation.output_bytes;
    }
    // Finished operations give up their whole output first, oldest first.
    for (auto& operation : operations) {
        if (total <= repository_output_limit)
            return;
        if (!has_runs(operation) || !is_finished(operation) || !has_output(operation))
            continue;
        total -= std::min(total, operation.output_bytes);
        operation.output_mut(generation).clear();
        operation.output_bytes = 0;
        operation.truncated = true;
    }
    // Then running ones lose their oldest output.
    for (auto& operation : operations) {
        if (total <= repository_output_limit)
            return;
        if (!has_runs(operation))
            continue;
        uint64_t excess = total - repository_output_limit;
        uint64_t before = operation.output_bytes;
        trim_output_to(operation, generation, before > excess ? before - excess : 0);
        total -= std::min(total, before - operation.output_bytes);
    }
}

void trim_history(RepoState& repo)
{
    auto& operations = repo.git_hook_operations;
    size_t with_runs = std::ranges::count_if(operations, has_runs);
    while (with_runs > records_with_runs_limit) {
        auto oldest = std::ranges::find_if(operations, [](auto const& operation) { return has_runs(operation) && is_finished(operation); });
        if (oldest == operations.end())
            return;
        operations.erase(oldest);
        --with_runs;
    }
}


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
    namespace event_kind = foundation::git_operation::git_operation_event;
    if (auto* output = std::get_if<event_kind::Output>(&event)) {
        for (auto& chunk : output->chunks) {
            std::string text = printable_output(chunk.text);
            if (text.empty() || !foundation::text_utils::is_utf8(text))
                continue;
            if (auto line = last_non_blank_line(text))
                operation->last_line = std::move(*line);
            operation->output_bytes = saturating_add(operation->output_bytes, text.size());
            operation->output_mut(generation).push_back({ foundation::SharedString(std::move(text)), chunk.stream });
        }
        trim_output_to(*operation, generation, operation_output_limit);
    } else if (auto* hook = std::get_if<event_kind::HookStarted>(&event)) {
        if (std::ranges::any_of(operation->runs, [&](auto const& run) { return run.id == hook->id; }))
            return;
        operation->runs.push_back(GitHookRun { hook->id, std::move(hook->name), std::nullopt, std::nullopt, RunRunning });
        if (operation->runs.size() == 1) {
            // The record now counts against the repository's limit of records with hooks; it may push out an old one.
            trim_history(repo);
        }
    } else {
        auto& finished = std::get<event_kind::HookFinished>(event);
        auto run = std::ranges::find(operation->runs, finished.id, &GitHookRun::id);
        if (run == operation->runs.end())
            return;
        run->name = std::move(finished.name);
        run->exit_code = finished.exit_code;
        run->duration = finished.duration;
        run->status = finished.exit_code == 0 ? RunPassed : RunFailed;
    }
    enforce_repo_budget(repo.git_hook_operations, generation);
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
                hooks::trim_history(*repo);
                hooks::enforce_repo_budget(repo->git_hook_operations, state.generation);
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
