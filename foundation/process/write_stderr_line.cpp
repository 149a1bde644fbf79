#include "foundation/process/write_stderr_line.h"

#include "foundation/util/write_all.h"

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
    write_all(STDERR_FILENO, line);
}

}
