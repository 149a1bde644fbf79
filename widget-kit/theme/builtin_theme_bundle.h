#pragma once

// The built-in theme bundle, compiled into the executable's read-only data.

#include "toolkit/text/bundled_fonts.h"

#include <span>
#include <string_view>

namespace widget_kit {

using toolkit::EmbeddedFile;

/// The compiled-in bundle files; the one entry is "quillmere.json".
std::span<EmbeddedFile const> builtin_theme_files();

/// The text of the built-in bundle.
inline std::string_view builtin_theme_bundle_text()
{
    auto bytes = builtin_theme_files().front().bytes;
    return { reinterpret_cast<char const*>(bytes.data()), bytes.size() };
}

}
