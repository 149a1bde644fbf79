#include "app/mergetool/mergetool_mode.h"

#include "app/cli/input_resolution.h"
#include "app/util/file_io.h"

#include <fmt/format.h>

#include <iostream>

namespace app {

namespace fs = std::filesystem;

namespace mergetool_mode {

std::expected<std::string, std::string> read(fs::path const& path, char const* side)
{
    auto bytes = file_io::read_whole_file(path);
    if (!bytes)
        return std::unexpected(
            fmt::format("Failed to read {} file {}: {}", side, cli::lossy(path), cli::error_text(bytes.error())));
    return std::move(*bytes);
}

std::expected<void, std::string> write_merged(fs::path const& path, std::string_view bytes)
{
    auto parent = path.parent_path();
    if (!parent.empty()) {
        std::error_code ec;
        fs::create_directories(parent, ec);
        if (ec)
            return std::unexpected(fmt::format(
                "Failed to create merged output directory {}: {}", cli::lossy(parent), cli::error_text(ec)));
    }
    if (auto written = file_io::write_whole_file(path, bytes); !written)
        return std::unexpected(fmt::format(
            "Failed to write merged output to {}: {}", cli::lossy(path), cli::error_text(written.error())));
    return {};
}

std::optional<fs::path> repository_root_for(fs::path const& merged)
{
    fs::path absolute = merged;
    if (!merged.native().starts_with('/')) {
        std::error_code ec;
        auto cwd = fs::current_path(ec);
        if (ec)
            return std::nullopt;
        absolute = cwd / merged;
    }
    std::error_code ec;
    auto canonical = fs::canonical(absolute, ec);
    if (!ec)
        absolute = canonical;
    fs::path dir;
    if (fs::is_directory(fs::status(absolute, ec)))
        dir = absolute;
    else if (absolute.has_parent_path() && absolute.parent_path() != absolute)
        dir = absolute.parent_path();
    else
        return std::nullopt;
    for (;;) {
        auto text = dir.native();
        if (!text.ends_with('/'))
            text += '/';
        if (git_root::is_git_root_marker(fs::path(text + ".git")))
            return dir;
        if (!dir.has_parent_path() || dir.parent_path() == dir)
            return std::nullopt;
        dir = dir.parent_path();
    }
}

}

ModeResult<DifftoolRunResult> mergetool_in_place(cli::MergetoolConfig const& config)
{
    (void)config;
    // FIXME: merge with the merge engine once it is in foundation/.
    return std::unexpected(std::string("The merge engine is not part of this build"));
}

void run_mergetool(cli::MergetoolConfig const& config)
{
    if (!config.gui)
        run_and_exit(mergetool_in_place(config));
    auto root = mergetool_mode::repository_root_for(config.merged);
    if (!root) {
        std::cerr << "Failed to locate repository root for merged path " << cli::lossy(config.merged) << '\n';
        exit_process(2);
    }
    // FIXME: open the focused merge window once the UI exists.
    std::cerr << "Failed to launch ui focused merge window: the windowed application is not part of this build\n";
    exit_process(2);
}

}
