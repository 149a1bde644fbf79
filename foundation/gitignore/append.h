#pragma once

#include <string_view>

namespace foundation::gitignore::append {

/// The line without its unescaped trailing spaces: the form in which new and
/// existing `.gitignore` lines are compared before appending.
std::string_view trim_trailing_spaces(std::string_view line);

}
