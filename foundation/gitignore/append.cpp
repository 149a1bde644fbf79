#include "foundation/gitignore/append.h"

namespace foundation::gitignore::append {

std::string_view trim_trailing_spaces(std::string_view line)
{
    size_t end = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\') {
            // An escape keeps itself and the character after it, even a space.
            end = i + 1 < line.size() ? i + 2 : i + 1;
            ++i;
        } else if (line[i] != ' ') {
            end = i + 1;
        }
    }
    return line.substr(0, end);
}

}
