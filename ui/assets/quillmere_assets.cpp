#include "ui/assets/quillmere_assets.h"

#include "ui/assets/embedded_asset_files.h"

#include <algorithm>
#include <array>

namespace ui::assets {

namespace {

// The fonts for text inside SVG images are the bundled faces the text system
// registers too, served under their own paths rather than stored twice.
struct FontAsset {
    std::string_view path;
    std::string_view bundled_name;
};
constexpr std::array font_assets {
    FontAsset { "fonts/ibm-plex-sans/IBMPlexSans-Regular.ttf", "IBMPlexSans-Regular.ttf" },
    FontAsset { "fonts/lilex/Lilex-Regular.ttf", "Lilex-Regular.ttf" },
};

// The root folder lists the application pictures in this order, then the icons folder.
constexpr std::array<std::string_view, 6> root_pictures {
    "quillmere-window-icon.png", "quillmere-256.png", "quillmere-128.png",
    "quillmere-32.png", "tallowick-icon.png", "vintrel-icon.png",
};

std::optional<std::span<std::byte const>> find(std::span<EmbeddedFile const> files, std::string_view name)
{
    auto const it = std::lower_bound(files.begin(), files.end(), name,
        [](EmbeddedFile const& file, std::string_view wanted) { return file.name < wanted; });
    if (it == files.end() || it->name != name)
        return std::nullopt;
    return it->bytes;
}

}

std::optional<std::span<std::byte const>> QuillmereAssets::load(std::string_view path) const
{
    if (auto bytes = find(embedded_asset_files(), path))
        return bytes;
    for (auto const& font : font_assets)
        if (font.path == path)
            for (auto const& file : toolkit::bundled_font_files())
                if (file.name == font.bundled_name)
                    return file.bytes;
    return std::nullopt;
}

std::vector<std::string> QuillmereAssets::list(std::string_view folder) const
{
    while (!folder.empty() && folder.back() == '/')
        folder.remove_suffix(1);
    std::vector<std::string> entries;
    if (folder.empty()) {
        entries.assign(root_pictures.begin(), root_pictures.end());
        entries.emplace_back("icons");
        return entries;
    }
    std::string const prefix = std::string(folder) + "/";
    std::vector<std::string> folders;
    for (auto const& file : embedded_asset_files()) {
        if (!file.name.starts_with(prefix))
            continue;
        auto const rest = file.name.substr(prefix.size());
        if (auto const slash = rest.find('/'); slash == std::string_view::npos)
            entries.emplace_back(file.name);
        else if (std::string sub = prefix + std::string(rest.substr(0, slash)); folders.empty() || folders.back() != sub)
            folders.push_back(std::move(sub));
    }
    entries.insert(entries.end(), folders.begin(), folders.end());
    return entries;
}

void install_quillmere_assets(toolkit::App& app)
{
    toolkit::install_asset_source(app, std::make_shared<QuillmereAssets>());
}

}
