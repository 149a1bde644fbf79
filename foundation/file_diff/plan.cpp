#include "foundation/file_diff/plan.h"

#include <cstdint>

namespace foundation::file_diff {

size_t run_length(FileDiffPlanRun const& r)
{
    return std::visit([](auto const& v) { return v.len; }, r);
}

std::pair<std::vector<std::optional<size_t>>, std::vector<std::optional<size_t>>> plan_line_to_row_maps(
    std::vector<FileDiffPlanRun> const& runs, size_t old_count, size_t new_count)
{
    std::vector<std::optional<size_t>> old_rows(old_count), new_rows(new_count);
    auto set = [](std::vector<std::optional<size_t>>& rows, size_t line, size_t row) {
        if (line < rows.size() && line < UINT32_MAX)
            rows[line] = row;
    };
    size_t row = 0;
    for (auto const& r : runs) {
        std::visit(
            [&](auto const& v) {
                using T = std::decay_t<decltype(v)>;
                for (size_t i = 0; i < v.len; ++i, ++row) {
                    if constexpr (std::is_same_v<T, run::Equal> || std::is_same_v<T, run::Modify>) {
                        set(old_rows, v.old_start + i, row);
                        set(new_rows, v.new_start + i, row);
                    } else if constexpr (std::is_same_v<T, run::Delete>) {
                        set(old_rows, v.old_start + i, row);
                    } else {
                        set(new_rows, v.new_start + i, row);
                    }
                }
            },
            r);
    }
    return { std::move(old_rows), std::move(new_rows) };
}

}
