#pragma once

#include <string_view>

namespace foundation {

/// Writes every byte to the open descriptor, retrying interrupted writes;
/// 0, or the error number of the write that failed (EIO for one that wrote nothing).
int write_all(int fd, std::string_view bytes);

}
