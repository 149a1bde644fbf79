#pragma once

#include <string_view>

namespace foundation::auth::askpass::script {

/// The file name of the generated script.
inline constexpr std::string_view file_name = "quillmere-askpass.sh";

/// The text of the askpass script. It is fixed: every answer comes from the
/// child's environment, and the prompt is only ever compared and logged,
/// never evaluated, so neither a prompt nor a credential can become code.
std::string_view text();

}
