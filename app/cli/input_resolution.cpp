#include "app/cli/input_resolution.h"

#include "app/util/git_process.h"
#include "app/util/text.h"
#include "foundation/error/error.h"
#include "foundation/process/child_process.h"
#include "foundation/process/output_text.h"
#include "foundation/util/file_io.h"
#include "foundation/util/text_utils.h"

#include <fmt/format.h>

#include <cstdlib>
#include <sys/stat.h>

namespace app::cli {

namespace fs = std::filesystem;

namespace {


std::string trim_trailing_ascii_space(std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n'
               || text.back() == '\f' || text.back() == '\r'))
        text.pop_back();
    return text;
}

char const* kind_name(InputKind kind) { return kind == InputKind::File ? "file" : "directory"; }

// A side from its option, else from the environment; empty values are refused.
std::expected<fs::path, std::string> required_side(std::optional<fs::path> const& option, EnvLookup const& env,
    char const* name, char const* variable)
{
    std::optional<fs::path> value = option;
    if (!value) {
        if (auto from_env = env(variable))
            value = fs::path(*from_env);
    }
    if (!value)
        return std::unexpected(
            fmt::format("Missing required input: --{} flag or {} environment variable", name, variable));
    if (value->empty())
        return std::unexpected(fmt::format("Invalid {} path: value is empty. Use a non-empty path.", name));
    return *value;
}

std::optional<fs::path> repository_for_candidates(MergetoolConfig const& config)
{
    std::vector<fs::path> candidates;
    auto add = [&](fs::path const& path) {
        if (path.has_parent_path() && !path.parent_path().empty())
            candidates.push_back(path.parent_path());
        candidates.push_back(path);
    };
    add(config.merged);
    add(config.local);
    add(config.remote);
    if (config.base)
        add(*config.base);
    candidates.emplace_back(".");
    for (auto const& candidate : candidates) {
        if (auto root = git_config::repository_containing(candidate))
            return root;
    }
    return std::nullopt;
}

}

EnvLookup process_env()
{
    return [](char const* name) -> std::optional<std::string> {
        if (char const* value = std::getenv(name))
            return std::string(value);
        return std::nullopt;
    };
}

std::string lossy(fs::path const& path)
{
    return foundation::process::output_text::bytes_to_text_lossy(path.native());
}

std::string error_text(std::error_code const& error)
{
    return foundation::process::os_error_text(error.value());
}

PathLook look_at(fs::path const& path)
{
    struct stat followed { };
    if (::stat(path.c_str(), &followed) == 0) {
        if (S_ISDIR(followed.st_mode))
            return PathLook::of(PathLook::What::Directory);
        if (S_ISREG(followed.st_mode))
            return PathLook::of(PathLook::What::File);
        struct stat own { };
        bool link = ::lstat(path.c_str(), &own) == 0 && S_ISLNK(own.st_mode);
        return PathLook::of(PathLook::What::Other, link);
    }
    int code = errno;
    if (code != ENOENT)
        return PathLook::unreadable(code);
    struct stat own { };
    if (::lstat(path.c_str(), &own) != 0) {
        int own_code = errno;
        if (own_code == ENOENT)
            return PathLook::of(PathLook::What::Missing);
        return PathLook::unreadable(own_code);
    }
    if (S_ISDIR(own.st_mode))
        return PathLook::of(PathLook::What::Directory);
    if (S_ISREG(own.st_mode))
        return PathLook::of(PathLook::What::File);
    if (S_ISLNK(own.st_mode))
        return PathLook::of(PathLook::What::DanglingLink);
    return PathLook::of(PathLook::What::Other);
}

namespace {
// The two failures every side shares, whatever kind of path it must be.
std::string missing_or_unreadable(PathLook const& look, char const* side, std::string const& shown)
{
    if (look.what == PathLook::What::Missing)
        return fmt::format("{} path does not exist: {}", side, shown);
    return fmt::format("Failed to read metadata for {} path {}: {}", side, shown, error_text(look.error));
}
}

std::expected<InputKind, std::string> classify_difftool_input(fs::path const& path, char const* side)
{
    // git names the missing side of an added or deleted file so, and its no-index diff takes it as empty.
    if (path == "/dev/null")
        return InputKind::File;
    auto look = look_at(path);
    auto shown = lossy(path);
    switch (look.what) {
    case PathLook::What::File:
    case PathLook::What::DanglingLink:
        return InputKind::File;
    case PathLook::What::Directory:
        return InputKind::Directory;
    case PathLook::What::Other:
        if (look.through_link)
            return std::unexpected(fmt::format(
                "{} path symlink target must resolve to a regular file or directory: {}", side, shown));
        return std::unexpected(fmt::format("{} path must be a regular file or directory: {}", side, shown));
    case PathLook::What::Missing:
    case PathLook::What::Unreadable:
        return std::unexpected(missing_or_unreadable(look, side, shown));
    }
    return InputKind::File;
}

std::expected<InputKind, std::string> classify_difftool_sides(fs::path const& local, fs::path const& remote)
{
    auto left_kind = TRY(classify_difftool_input(local, "Local"));
    auto right_kind = TRY(classify_difftool_input(remote, "Remote"));
    if (left_kind != right_kind)
        return std::unexpected(fmt::format("Difftool input kind mismatch: local is a {} and remote is a {}. Use two "
                                           "files or two directories.",
            kind_name(left_kind), kind_name(right_kind)));
    return left_kind;
}

std::expected<void, std::string> require_a_file(fs::path const& path, char const* side)
{
    auto look = look_at(path);
    auto shown = lossy(path);
    switch (look.what) {
    case PathLook::What::File:
        return {};
    case PathLook::What::Directory:
        return std::unexpected(fmt::format("{} path must be a file, not a directory: {}", side, shown));
    case PathLook::What::Other:
    case PathLook::What::DanglingLink:
        return std::unexpected(fmt::format("{} path must be a regular file: {}", side, shown));
    case PathLook::What::Missing:
    case PathLook::What::Unreadable:
        return std::unexpected(missing_or_unreadable(look, side, shown));
    }
    return {};
}

std::expected<ConflictStyle, std::string> parse_conflict_style(std::optional<std::string> const& value)
{
    if (!value)
        return ConflictStyle::Merge;
    if (auto style = foundation::merge::parse_conflict_style(*value))
        return *style;
    return std::unexpected(fmt::format("Unknown conflict style '{}': expected merge, diff3, or zdiff3", *value));
}

std::expected<DiffAlgorithm, std::string> parse_diff_algorithm(std::optional<std::string> const& value)
{
    if (!value)
        return DiffAlgorithm::Myers;
    if (auto algorithm = foundation::file_diff::parse_diff_algorithm(false, *value))
        return *algorithm;
    return std::unexpected(fmt::format("Unknown diff algorithm '{}': expected myers or histogram", *value));
}

std::expected<DifftoolArgs, std::string> resolve_difftool_with_env(DifftoolArgs args, EnvLookup const& env)
{
    auto local = TRY(required_side(args.local, env, "local", "LOCAL"));
    auto remote = TRY(required_side(args.remote, env, "remote", "REMOTE"));
    TRY(classify_difftool_sides(local, remote));

    std::optional<std::string> display;
    if (args.path && !args.path->empty())
        display = args.path;
    for (char const* variable : { "MERGED", "BASE" }) {
        if (display)
            break;
        auto value = env(variable);
        if (value && !value->empty() && foundation::text_utils::is_utf8(*value))
            display = value;
    }
    args.local = local;
    args.remote = remote;
    args.path = display;
    return args;
}

std::expected<MergetoolConfig, std::string> resolve_mergetool_with_config(MergetoolArgs args, EnvLookup const& env)
{
    MergetoolConfig config;
    if (args.marker_size && *args.marker_size == 0)
        return std::unexpected(std::string("Invalid marker size '0': expected a positive integer."));
    // git keeps the marker size in an int and refuses larger values.
    if (args.marker_size && *args.marker_size > max_marker_size)
        return std::unexpected(fmt::format(
            "Invalid marker size '{}': expected at most {}, as git allows.", *args.marker_size, max_marker_size));
    config.marker_size = args.marker_size.value_or(7);

    config.merged = TRY(required_side(args.merged, env, "merged", "MERGED"));
    config.local = TRY(required_side(args.local, env, "local", "LOCAL"));
    config.remote = TRY(required_side(args.remote, env, "remote", "REMOTE"));

    std::optional<fs::path> base = args.base;
    if (!base) {
        if (auto from_env = env("BASE"))
            base = fs::path(*from_env);
    }
    if (base && !base->empty())
        config.base = base;

    auto shown = lossy(config.merged);
    auto look = look_at(config.merged);
    switch (look.what) {
    case PathLook::What::File:
    case PathLook::What::Missing:
        break;
    case PathLook::What::Directory:
        return std::unexpected(fmt::format("Merged path must be a file path, not a directory: {}", shown));
    case PathLook::What::Other:
        return std::unexpected(fmt::format("Merged path must be a regular file path: {}", shown));
    case PathLook::What::DanglingLink:
        return std::unexpected(fmt::format("Merged path must resolve to an existing file target: {}", shown));
    case PathLook::What::Unreadable:
        return std::unexpected(
            fmt::format("Failed to read metadata for merged path {}: {}", shown, error_text(look.error)));
    }
    TRY(require_a_file(config.local, "Local"));
    TRY(require_a_file(config.remote, "Remote"));
    if (config.base)
        TRY(require_a_file(*config.base, "Base"));

    config.conflict_style = TRY(parse_conflict_style(args.conflict_style));
    config.diff_algorithm = TRY(parse_diff_algorithm(args.diff_algorithm));

    if (!args.conflict_style || !args.diff_algorithm) {
        auto repository = repository_for_candidates(config);
        if (repository && !args.conflict_style) {
            if (auto value = git_config::lookup(*repository, "merge.conflictstyle")) {
                if (auto parsed = foundation::merge::parse_conflict_style(*value))
                    config.conflict_style = *parsed;
            }
        }
        if (repository && !args.diff_algorithm) {
            if (auto value = git_config::lookup(*repository, "diff.algorithm")) {
                if (auto parsed = foundation::file_diff::parse_diff_algorithm(true, *value))
                    config.diff_algorithm = *parsed;
            }
        }
    }
    config.label_base = args.label_base;
    config.label_local = args.label_local;
    config.label_remote = args.label_remote;
    config.auto_ = args.auto_;
    config.gui = args.gui;
    return config;
}

namespace git_config {

std::optional<fs::path> repository_containing(fs::path const& directory)
{
    auto outcome = git_process::run({ "-C", directory.native(), "rev-parse", "--show-toplevel" });
    if (!outcome.finished || !outcome.finished->success())
        return std::nullopt;
    auto text = trim_trailing_ascii_space(outcome.finished->out);
    if (text.empty())
        return std::nullopt;
    return fs::path(text);
}

std::optional<std::string> lookup(fs::path const& repository, std::string const& key)
{
    auto outcome = git_process::run({ "-C", repository.native(), "config", "--get", key });
    if (!outcome.finished || !outcome.finished->success() || !foundation::text_utils::is_utf8(outcome.finished->out))
        return std::nullopt;
    auto text = trim_trailing_ascii_space(outcome.finished->out);
    if (text.empty())
        return std::nullopt;
    return text;
}

}

}

namespace app::git_root {

namespace fs = std::filesystem;

bool is_git_root_marker(fs::path const& path)
{
    std::error_code ec;
    auto status = fs::status(path, ec);
    if (ec)
        return false;
    if (fs::is_directory(status)) {
        std::error_code head_ec;
        return fs::is_regular_file(fs::status(path / "HEAD", head_ec));
    }
    if (!fs::is_regular_file(status))
        return false;
    auto read = foundation::file_io::read_whole_file(path);
    if (!read)
        return false;
    std::string const& text = *read;
    auto line = text.substr(0, text.find_first_of("\n\r"));
    if (line.size() <= 6 || !line.starts_with("gitdir:"))
        return false;
    auto rest = std::string_view(line).substr(7);
    auto first = rest.find_first_not_of(" \t\n\r\f\v");
    return first != std::string_view::npos;
}

std::optional<fs::path> find_git_root(fs::path const& path)
{
    std::error_code ec;
    // A relative path's walk goes on above the working directory.
    fs::path absolute = fs::absolute(path, ec);
    if (ec)
        absolute = path;
    fs::path start;
    if (fs::is_directory(fs::status(absolute, ec)))
        start = absolute;
    else if (absolute.has_parent_path() && absolute.parent_path() != absolute)
        start = absolute.parent_path();
    else
        return std::nullopt;
    for (fs::path dir = start;;) {
        if (is_git_root_marker(dir / ".git")) {
            std::error_code canon_ec;
            auto canonical = fs::canonical(dir, canon_ec);
            return canon_ec ? dir : canonical;
        }
        if (!dir.has_parent_path() || dir.parent_path() == dir)
            return std::nullopt;
        dir = dir.parent_path();
    }
}

}
