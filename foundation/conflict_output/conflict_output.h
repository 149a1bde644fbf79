#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace foundation::conflict_output {

/// The texts of a conflict written without a plan.
struct MarkerBlockSides {
    std::string_view local;
    std::string_view remote;
    std::optional<std::string_view> base;
};

struct MarkerBlockLabels {
    std::string_view local;
    std::string_view remote;
    std::string_view base;
};

/// The whole texts as one conflict with seven-character markers.
std::string render_unresolved_marker_block(MarkerBlockSides const& sides, MarkerBlockLabels const& labels);

}
