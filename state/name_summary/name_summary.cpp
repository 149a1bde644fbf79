#include "state/name_summary/name_summary.h"

#include <fmt/format.h>

namespace state::name_summary {

std::string elide_names(std::vector<std::string> const& names)
{
    return elide_names(names, " ");
}

std::string elide_names(std::vector<std::string> const& names, std::string_view separator)
{
    constexpr size_t SHOWN = 8;
    std::string out;
    for (size_t i = 0; i < names.size() && i < SHOWN; ++i) {
        if (i > 0)
            out += separator;
        out += names[i];
    }
    if (names.size() > SHOWN)
        out += fmt::format("{}\u2026and {} more", separator, names.size() - SHOWN);
    return out;
}

}
