#pragma once

// The application's only asset source: every icon, picture and font that the
// interface asks for by path is compiled into the program and served from
// memory. Paths are "/"-separated, without a leading "/", and matched exactly.

#include "toolkit/image/asset_source.h"

namespace ui::assets {

class QuillmereAssets final : public toolkit::AssetSource {
public:
    /// No copy and no allocation: the bytes are the program's own.
    std::optional<std::span<std::byte const>> load(std::string_view path) const override;
    /// Answers for the root folder, "icons" and "icons/file_icons" (trailing "/" ignored); other folders are empty.
    std::vector<std::string> list(std::string_view folder) const override;
};

/// Installs `QuillmereAssets` as the application's asset source.
void install_quillmere_assets(toolkit::App& app);

}
