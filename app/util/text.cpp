#include "app/util/text.h"

#include "foundation/process/output_text.h"

namespace app::text {

std::string trim(std::string_view text)
{
    auto first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string_view::npos)
        return {};
    auto last = text.find_last_not_of(" \t\r\n\f\v");
    return std::string(text.substr(first, last - first + 1));
}

bool is_utf8(std::string_view bytes)
{
    return foundation::process::output_text::valid_utf8_prefix(bytes) == bytes.size();
}

}
