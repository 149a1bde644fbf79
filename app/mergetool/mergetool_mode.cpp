#include "app/mergetool/mergetool_mode.h"

#include "git-backend/backend_git.h"
#include "ui/app/focused_mergetool.h"

#include "app/cli/input_resolution.h"
#include "app/launch/windowed_launch.h"
#include "foundation/conflict_labels/conflict_labels.h"
#include "foundation/conflict_session/autosolve.h"
#include "foundation/error/error.h"
#include "foundation/merge/merge.h"
#include "foundation/merge/render.h"
#include "foundation/util/file_io.h"
#include "git-backend/backend_git.h"
#include "ui/app/focused_mergetool.h"

#include <fmt/format.h>

#include <iostream>

namespace app {

namespace fs = std::filesystem;


namespace mergetool_mode {

std::expected<std::string, std::string> read(fs::path const& path, char const* side)
{
    auto bytes = foundation::file_io::read_whole_file(path);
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
    // Written beside and renamed over: a failed write must not cut the file
    // short, and the merged path may be one of the sides.
    if (auto written = foundation::file_io::replace_file(path, bytes); !written)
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

namespace {

// Whether a line of the text opens and a later one closes a conflict with markers of this size.
bool has_conflict_markers(std::string_view text, size_t marker_size)
{
    auto marker_line = [&](std::string_view line, char c) {
        if (line.size() < marker_size || line.substr(0, marker_size).find_first_not_of(c) != std::string_view::npos)
            return false;
        return line.size() == marker_size || line[marker_size] == ' ' || line[marker_size] == '\r';
    };
    bool opened = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        auto line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        start = end == std::string_view::npos ? text.size() : end + 1;
        if (marker_line(line, '<'))
            opened = true;
        else if (opened && marker_line(line, '>'))
            return true;
    }
    return false;
}

// git hands empty versions of every side for some paths (a name that starts
// with "-" among them) while the file still holds the conflict. Merging those
// would answer "resolved" with an empty file, which git then stages.
std::expected<void, std::string> refuse_empty_sides_of_a_conflict(cli::MergetoolConfig const& config,
    std::string const& ours, std::string const& theirs, std::optional<std::string> const& base)
{
    if (!ours.empty() || !theirs.empty() || (base && !base->empty()))
        return {};
    auto current = foundation::file_io::read_whole_file(config.merged);
    if (!current || !has_conflict_markers(*current, config.marker_size))
        return {};
    return std::unexpected(fmt::format("Refusing to merge {}: every side git handed over is empty, but the file "
                                       "still holds conflict markers; resolve it by hand.",
        cli::lossy(config.merged)));
}

// Wide markers on a large file may not fit in memory; that is the user's
// answer, not a crash.
std::expected<foundation::merge::RenderedMerge, std::string> render(foundation::merge::MergePlan const& plan,
    foundation::merge::MergeOptions const& options)
{
    try {
        return foundation::merge::render_merge_plan(plan, options);
    } catch (std::bad_alloc const&) {
    } catch (std::length_error const&) {
    }
    return std::unexpected(
        fmt::format("Not enough memory to write the merge with conflict markers of size {}.", options.marker_size));
}

struct Labels {
    std::string local;
    std::string remote;
    std::string base;
};

Labels labels_of(cli::MergetoolConfig const& config)
{
    return { config.label_local.value_or(path_label(config.local)),
        config.label_remote.value_or(path_label(config.remote)),
        config.label_base ? *config.label_base
            : config.base ? path_label(*config.base)
                          : foundation::conflict_labels::format_base_label() };
}

// Sides the engine refuses as text are decided by comparing their bytes.
ModeResult<DifftoolRunResult> merge_binary(cli::MergetoolConfig const& config, std::string const& ours,
    std::string const& theirs, std::optional<std::string> const& base)
{
    auto result = path_label(config.merged);
    auto auto_merged = [&](char const* reason) { return fmt::format("Auto-merged {} ({})\n", result, reason); };
    auto warning = fmt::format(
        "warning: Cannot merge binary files: {}\nCONFLICT (binary): {} \u2014 keeping local version.\n", result, result);
    std::string const* written = &ours;
    std::string report;
    int32_t code = 0;
    if (ours == theirs) {
        report = auto_merged("binary identical on both sides");
    } else if (!base) {
        report = warning;
        code = 1;
    } else if (*base == ours) {
        written = &theirs;
        report = auto_merged("binary remote changed from base");
    } else if (*base == theirs) {
        report = auto_merged("binary local changed from base");
    } else {
        report = warning;
        code = 1;
    }
    TRY(mergetool_mode::write_merged(config.merged, *written));
    return DifftoolRunResult { "", report, code };
}

}

ModeResult<DifftoolRunResult> mergetool_in_place(cli::MergetoolConfig const& config)
{
    auto ours = TRY(mergetool_mode::read(config.local, "local"));
    auto theirs = TRY(mergetool_mode::read(config.remote, "remote"));
    std::optional<std::string> base;
    if (config.base)
        base = TRY(mergetool_mode::read(*config.base, "base"));

    TRY(refuse_empty_sides_of_a_conflict(config, ours, theirs, base));

    auto labels = labels_of(config);
    foundation::merge::MergeOptions options;
    options.labels = { labels.local, labels.base, labels.remote };
    options.marker_size = config.marker_size;
    options.diff_algorithm = config.diff_algorithm;
    options.conflict_style = config.conflict_style;
    options.refine_alignment = true;
    options.favor = foundation::merge::MergeFavor::None;

    auto plan = foundation::merge::build_merge_plan_bytes_with_optional_base(
        base ? std::optional<std::string_view>(*base) : std::nullopt, ours, theirs, config.diff_algorithm);
    if (!plan)
        return merge_binary(config, ours, theirs, base);

    auto result = path_label(config.merged);
    auto rendered = TRY(render(*plan, options));
    TRY(mergetool_mode::write_merged(config.merged, rendered.text));
    if (rendered.conflict_count == 0)
        return DifftoolRunResult { "", fmt::format("Auto-merged {}\n", result), 0 };
    if (config.auto_) {
        if (auto resolved = foundation::conflict_session::try_autosolve_merge_plan(*plan, options)) {
            TRY(mergetool_mode::write_merged(config.merged, *resolved));
            return DifftoolRunResult { "", fmt::format("Auto-resolved {}\n", result), 0 };
        }
    }
    return DifftoolRunResult { "",
        fmt::format("Auto-merging {}\nCONFLICT (content): Merge conflict in {}\nAutomatic merge failed; {} conflict(s) "
                    "remain.\n",
            result, result, rendered.conflict_count),
        1 };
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
    auto labels = labels_of(config);
    exit_process(ui::app::run_focused_mergetool(std::make_shared<git_backend::BackendGit>(),
        { *root, config.merged, labels.local, labels.remote, labels.base }));
}

}
