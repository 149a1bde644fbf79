#include "foundation/process/write_stderr_line.h"

#include <cerrno>
#include <mutex>
#include <string>
#include <unistd.h>

namespace foundation::process {

void write_stderr_line(std::string_view text)
{
    static std::mutex stderr_lock;
    std::string line(text);
    line += '\n';
    std::lock_guard guard(stderr_lock);
    size_t written = 0;
    while (written < line.size()) {
        ssize_t n = ::write(STDERR_FILENO, line.data() + written, line.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        written += static_cast<size_t>(n);
    }
}

}
