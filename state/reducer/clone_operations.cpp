// The window's clones in progress, found by destination folder: their
// progress lines, an abort the user asks for, and dismissing ended ones.

#include "state/reducer/handler_calls.h"
#include "state/reducer/handlers.h"

#include "foundation/util/text_utils.h"

#include <algorithm>
#include <charconv>

namespace state::reducer::clone {

namespace {

bool is_running(CloneOpState const& operation)
{
    return std::holds_alternative<clone_op_status::Cloning>(operation.status);
}

bool is_ending(CloneOpState const& operation)
{
    return is_running(operation) || std::holds_alternative<clone_op_status::Aborting>(operation.status);
}

CloneOpState* find_clone(std::vector<CloneOpState>& clone_ops, Path const& dest)
{
    auto it = std::ranges::find_if(clone_ops, [&](auto const& operation) { return same_path(operation.dest.path(), dest); });
    return it == clone_ops.end() ? nullptr : &*it;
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
