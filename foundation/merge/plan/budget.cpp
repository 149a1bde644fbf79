#include "foundation/merge/plan/budget.h"

#include "foundation/file_diff/lines.h"

#include <limits>
#include <unordered_set>

namespace foundation::merge {

namespace {

size_t saturating_add(size_t a, size_t b)
{
    return a > std::numeric_limits<size_t>::max() - b ? std::numeric_limits<size_t>::max() : a + b;
}

size_t saturating_mul(size_t a, size_t b)
{
    if (a != 0 && b > std::numeric_limits<size_t>::max() / a)
        return std::numeric_limits<size_t>::max();
    return a * b;
}

std::unordered_set<std::string_view> line_set(std::string_view text)
{
    auto lines = file_diff::split_lines(text);
    return { lines.begin(), lines.end() };
}

// Whether at least numerator/denominator of the side's lines occur in the reference set.
bool shares_enough(std::unordered_set<std::string_view> const& reference, std::string_view side, size_t side_lines,
    InteractivePlanBudget const& budget)
{
    size_t count = 0;
    for (auto line : file_diff::split_lines(side))
        count += reference.contains(line);
    return saturating_mul(count, budget.shared_ratio_denominator) >= saturating_mul(side_lines, budget.shared_ratio_numerator);
}

}

bool interactive_merge_plan_is_practical(std::optional<std::string_view> base, std::string_view local,
    std::string_view remote, InteractivePlanBudget const& budget)
{
    size_t const local_lines = file_diff::count_lines(local);
    size_t const remote_lines = file_diff::count_lines(remote);
    size_t const base_lines = base ? file_diff::count_lines(*base) : 0;
    size_t const total = saturating_add(saturating_add(base_lines, local_lines), remote_lines);
    if (total > budget.max_input_lines)
        return false;
    if (total <= budget.small_input_lines)
        return true;
    if (budget.shared_ratio_denominator == 0)
        return false;
    if (base) {
        auto reference = line_set(*base);
        if (local_lines > 0 && !shares_enough(reference, local, local_lines, budget))
            return false;
        if (remote_lines == 0)
            return true;
        return shares_enough(reference, remote, remote_lines, budget);
    }
    auto reference = line_set(local);
    if (remote_lines == 0)
        return true;
    return shares_enough(reference, remote, remote_lines, budget);
}

}
