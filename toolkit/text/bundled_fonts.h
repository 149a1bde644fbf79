#pragma once

// The font files compiled into the executable's read-only data.

#include "foundation/error/error.h"
#include "toolkit/forward.h"

#include <cstddef>
#include <span>
#include <string_view>

namespace toolkit {

/// One file compiled into the binary: its file name and its bytes.
struct EmbeddedFile {
    std::string_view name;
    std::span<std::byte const> bytes;
};

/// The bundled fonts (Fira Code, IBM Plex Sans, Lilex) in registration order.
std::span<EmbeddedFile const> bundled_font_files();

/// Hands the bundled fonts to a text engine, in order and without copying them.
foundation::Result<void> add_bundled_fonts(TextEngine& engine);

}
