#include "toolkit/text/bundled_fonts.h"

#include "toolkit/text/text_engine.h"

#include <vector>

namespace toolkit {

foundation::Result<void> add_bundled_fonts(TextEngine& engine)
{
    std::vector<std::span<std::byte const>> fonts;
    for (auto const& file : bundled_font_files())
        fonts.push_back(file.bytes);
    return engine.add_fonts(fonts);
}

}
