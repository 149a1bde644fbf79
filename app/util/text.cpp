#include "app/util/text.h"

#include "foundation/process/output_text.h"
#include "foundation/util/text_utils.h"

namespace app::text {

std::string trim(std::string_view text)
{
    return std::string(foundation::text_utils::trim_ascii_whitespace(text));
}

bool is_utf8(std::string_view bytes)
{
    return foundation::process::output_text::valid_utf8_prefix(bytes) == bytes.size();
}

}
