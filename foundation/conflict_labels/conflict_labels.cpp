#include "foundation/conflict_labels/conflict_labels.h"

namespace foundation::conflict_labels {

std::string format_base_label() { return "empty tree"; }

}
