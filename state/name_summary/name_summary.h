#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace state::name_summary {

/// At most eight names joined by spaces, then "…and N more" for the rest.
std::string elide_names(std::vector<std::string> const& names);

/// The same list joined by `separator`; the contexts of git operations join with ", ".
std::string elide_names(std::vector<std::string> const& names, std::string_view separator);

}
