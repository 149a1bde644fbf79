// The window's clones in progress, found by destination folder: their
// progress lines, an abort the user asks for, and dismissing ended ones.

#include "state/reducer/handlers.h"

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

// The whole number git writes just before the first "%" of a progress line.
std::optional<uint64_t> percent_of(std::string_view line)
{
    size_t sign = line.find('%');
    if (sign == std::string_view::npos)
        return std::nullopt;
    size_t start = sign;
    while (start > 0 && line[start - 1] >= '0' && line[start - 1] <= '9')
        --start;
    uint64_t value = 0;
    auto [end, error] = std::from_chars(line.data() + start, line.data() + sign, value);
    if (error != std::errc() || end != line.data() + sign)
        return std::nullopt;
    return value;
}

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
            operation->percent = static_cast<uint8_t>(std::min<uint64_t>(*percent, 100));
            operation->local_phase = local;
        }
    }
    if (line.find_first_not_of(" \t\r\n") == std::string::npos)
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
