#pragma once

namespace foundation {

/// The application's version, as the command line, crash reports and HTTP requests name it.
inline constexpr char const* PRODUCT_VERSION = "1.1.1";

}
