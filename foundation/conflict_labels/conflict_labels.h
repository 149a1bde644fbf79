#pragma once

#include <string>

namespace foundation::conflict_labels {

/// The base label of a merge that has no base file.
std::string format_base_label();

}
