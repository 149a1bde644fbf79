#include "foundation/conflict_output/conflict_output.h"

#include "foundation/util/text_utils.h"

namespace foundation::conflict_output {

std::string render_unresolved_marker_block(MarkerBlockSides const& sides, MarkerBlockLabels const& labels)
{
    std::string_view const e = text_utils::detect_line_ending_from_texts(
        { sides.local, sides.remote, sides.base.value_or(std::string_view()) });
    std::string out;
    auto section = [&](std::string_view text) {
        out.append(text);
        if (!text.empty() && !text.ends_with(e))
            out.append(e);
    };
    out.append("<<<<<<< ").append(labels.local).append(e);
    section(sides.local);
    if (sides.base) {
        out.append("||||||| ").append(labels.base).append(e);
        section(*sides.base);
    }
    out.append("=======").append(e);
    section(sides.remote);
    out.append(">>>>>>> ").append(labels.remote).append(e);
    return out;
}

}
