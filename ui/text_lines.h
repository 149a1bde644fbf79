#pragma once

// Reading the small text files of the system (/proc/self/status,
// /etc/os-release) line by line.

#include <string_view>

namespace ui {

/// Calls `fn` with each line of `text`, without its line feed or a carriage return before it.
template<typename Fn>
void for_each_line(std::string_view text, Fn&& fn)
{
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        fn(line);
    }
}

}
