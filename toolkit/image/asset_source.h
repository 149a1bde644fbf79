#pragma once

// Where the application's built-in files (icons, pictures, fonts for text
// inside SVG images) come from. An application installs one source; from
// then on SVG icons named by path are read from it.

#include "toolkit/forward.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit {

class AssetSource {
public:
    virtual ~AssetSource() = default;
    /// The bytes at exactly `path`, living as long as the source; none when there is no such asset.
    virtual std::optional<std::span<std::byte const>> load(std::string_view path) const = 0;
    /// The entries directly inside `folder`, as paths from the root (sub-folders without a trailing "/").
    virtual std::vector<std::string> list(std::string_view folder) const = 0;
};

/// The application's asset source (none until one is installed).
struct AppAssets {
    std::shared_ptr<AssetSource const> source;
};

/// Makes `source` the application's asset source and draws SVG icons from it.
void install_asset_source(App& app, std::shared_ptr<AssetSource const> source);

}
