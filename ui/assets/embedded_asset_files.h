#pragma once

// The asset files compiled into the executable, named by their path below
// ui/assets/files/ and in ascending byte order of those paths.

#include "toolkit/text/bundled_fonts.h"

#include <span>

namespace ui::assets {

using toolkit::EmbeddedFile;

std::span<EmbeddedFile const> embedded_asset_files();

}
