// The window's clones, found by destination folder: the start with the
// destination's tab, git's progress lines, an abort the user asks for, the
// outcome (a failed clone takes its waiting tab away and may ask for a
// credential to try again), and dismissing ended ones.

#include "state/reducer/auth_prompts.h"
#include "state/reducer/error_text.h"
#include "state/reducer/handler_calls.h"
#include "state/reducer/handlers.h"
#include "state/reducer/repo_open.h"

#include "foundation/util/text_utils.h"

#include <algorithm>
#include <charconv>

namespace state::reducer::clone {

namespace {

// The first record of the destination folder.
CloneOpState* find_clone(std::vector<CloneOpState>& clone_ops, Path const& dest)
{
    auto it = std::ranges::find_if(clone_ops, [&](auto const& operation) { return same_path(operation.dest.path(), dest); });
    return it == clone_ops.end() ? nullptr : &*it;
}

bool is_running(CloneOpState const& operation)
{
    return std::holds_alternative<clone_op_status::Cloning>(operation.status);
}

bool is_ending(CloneOpState const& operation)
{
    return is_running(operation) || std::holds_alternative<clone_op_status::Aborting>(operation.status);
}

// The whole number git writes just before the first "%" of a progress line (blanks between them allowed),
// when it is one a percentage can be (at most 255, which is then read as 100).
std::optional<uint8_t> percent_of(std::string_view line)
{
    size_t end = line.find('%');
    if (end == std::string_view::npos)
        return std::nullopt;
    while (end > 0 && std::string_view(" \t\n\f\r").find(line[end - 1]) != std::string_view::npos)
        --end;
    size_t start = end;
    while (start > 0 && line[start - 1] >= '0' && line[start - 1] <= '9')
        --start;
    unsigned value = 0;
    auto [stop, error] = std::from_chars(line.data() + start, line.data() + end, value);
    if (start == end || error != std::errc() || stop != line.data() + end || value > 255)
        return std::nullopt;
    return static_cast<uint8_t>(std::min(value, 100u));
}

}

void clone_repo(EffectList& effects, uint64_t& next_repo_id, AppState& state, std::string url, Path dest)
{
    effects.clear();
    // A new clone into the same folder replaces whatever record that folder had, running or ended.
    std::erase_if(state.clone_operations, [&](auto const& operation) { return same_path(operation.dest.path(), dest); });
    CloneOpState operation;
    operation.url = foundation::SharedString(url);
    operation.dest = SharedPath(dest);
    state.clone_operations.push_back(std::move(operation));

    effects.push_back(Effect(effect::CloneRepo { std::move(url), dest, std::nullopt }));
    // The destination gets its tab at once; it opens when the clone has finished.
    EffectList opening;
    QUILLMERE_CALL_HANDLER(open::open_repo_with_mode, opening, next_repo_id, state, std::move(dest), OpenMode::CloneDestination);
    for (auto& effect : opening)
        effects.push_back(std::move(effect));
}

void clone_repo_progress(EffectList&, std::vector<CloneOpState>& clone_ops, SharedPath dest, std::string line)
{
    CloneOpState* operation = find_clone(clone_ops, dest.path());
    if (!operation || !is_running(*operation))
        return;
    ++operation->progress_rev;
    static constexpr std::string_view network_phases[] = { "Receiving objects:", "remote: Counting objects:", "remote: Compressing objects:" };
    static constexpr std::string_view local_phases[] = { "Resolving deltas:", "Updating files:" };
    auto starts_any = [&](auto const& prefixes) { return std::ranges::any_of(prefixes, [&](std::string_view p) { return line.starts_with(p); }); };
    bool network = starts_any(network_phases);
    bool local = starts_any(local_phases);
    if (network || local) {
        if (auto percent = percent_of(line)) {
            operation->percent = *percent;
            operation->local_phase = local;
        }
    }
    if (foundation::text_utils::trim_ascii_whitespace(line).empty())
        return;
    operation->progress.push_back(std::move(line));
    while (operation->progress.size() > clone_progress_limit)
        operation->progress.pop_front();
}

void abort_clone_repo(EffectList& effects, std::vector<CloneOpState>& clone_ops, Path dest)
{
    CloneOpState* operation = find_clone(clone_ops, dest);
    if (!operation || !is_running(*operation))
        return;
    operation->status = clone_op_status::Aborting {};
    ++operation->progress_rev;
    effects.push_back(Effect(effect::AbortCloneRepo { std::move(dest) }));
}

void dismiss_clone(EffectList&, AppState& state, Path dest)
{
    std::erase_if(state.clone_operations, [&](auto const& operation) { return !is_ending(operation) && same_path(operation.dest.path(), dest); });
}

}

namespace state::reducer {

void clone_repo_finished(EffectList& effects, AppState& state, std::string url, Path dest, foundation::Result<CommandOutput> result)
{
    effects.clear();
    std::optional<AuthPromptState> prompt;
    if (!result) {
        prompt = auth_prompt(result.error(), { auth_retry::Clone { url, dest } });
        // The destination's tab waited for the clone; without one there is nothing to open.
        Path workdir = open::normalize_repo_path(dest);
        auto tab = std::ranges::find_if(state.repos, [&](RepoState const& repo) {
            return same_path(repo.path, workdir) && repo.open_deferred && repo.open_state.is_not_loaded();
        });
        if (tab != state.repos.end())
            open::remove_unopened_tab(state, tab->id, open::ReturnTo(tab->return_to_repo), effects);
    }

    auto status_after = [&](bool was_aborting) -> CloneOpStatus {
        if (result)
            return clone_op_status::Cloned {};
        auto const* backend = std::get_if<foundation::error_kind::Backend>(&result.error().kind);
        if (was_aborting && backend && backend->text == "clone aborted")
            return clone_op_status::Aborted {};
        return clone_op_status::Failed { format_failure_summary("Clone", result.error()) };
    };
    if (CloneOpState* known = clone::find_clone(state.clone_operations, dest)) {
        known->url = foundation::SharedString(std::move(url));
        known->status = status_after(std::holds_alternative<clone_op_status::Aborting>(known->status));
        ++known->progress_rev;
    } else {
        CloneOpState added;
        added.url = foundation::SharedString(std::move(url));
        added.dest = SharedPath(dest);
        added.status = status_after(false);
        added.progress_rev = 1;
        state.clone_operations.push_back(std::move(added));
    }

    raise_auth_prompt(state, std::move(prompt));
}

}
