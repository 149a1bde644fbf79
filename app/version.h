#pragma once

#include "foundation/version.h"

namespace app {

/// The product name as git configuration, crash reports and help show it.
inline constexpr char const* PRODUCT_NAME = "quillmere";
/// The version the command line and crash reports report.
inline constexpr char const* VERSION = foundation::PRODUCT_VERSION;

}
