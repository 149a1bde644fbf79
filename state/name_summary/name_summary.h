#pragma once

#include <string>
#include <vector>

namespace state::name_summary {

/// At most eight names joined by spaces, then "…and N more" for the rest.
std::string elide_names(std::vector<std::string> const& names);

}
