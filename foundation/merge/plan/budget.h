#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace foundation::merge {

/// Limits under which an interactive merge plan is worth building.
struct InteractivePlanBudget {
    size_t small_input_lines = 2000;
    size_t max_input_lines = 100000;
    size_t shared_ratio_numerator = 1;
    size_t shared_ratio_denominator = 4;
};

/// Whether building and showing a plan of these texts is affordable and meaningful.
bool interactive_merge_plan_is_practical(std::optional<std::string_view> base, std::string_view local,
    std::string_view remote, InteractivePlanBudget const& budget);

}
