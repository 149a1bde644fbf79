#include "git-backend/repo/submodules/add_recovery.h"

#include "foundation/process/output_text.h"
#include "foundation/services/cancellation.h"
#include "foundation/util/file_io.h"
#include "foundation/util/path_utils.h"
#include "foundation/util/text_utils.h"
#include "git-backend/repo/handle.h"
#include "git-backend/repo/submodules/edits.h"
#include "git-backend/repo/submodules/listing.h"

#include <cerrno>

namespace git_backend::repo::submodules::add_recovery {

using foundation::Error;
using foundation::Result;
namespace fs = std::filesystem;

namespace {

Result<bool> registered(fs::path const& base, fs::path const& path)
{
    auto opened = open_worktree_repo(base);
    if (!opened)
        return std::unexpected(Error::backend("open repo after failed submodule add " + base.string() + ": " + opened.error().message));
    for (auto const& submodule : TRY(declared(opened->get())))
        if (foundation::path_utils::same_components(submodule.path, path))
            return true;
    for (auto const& [link_path, link] : TRY(listing::index_gitlinks(opened->get(), foundation::CancellationToken())))
        if (foundation::path_utils::same_components(link_path, path))
            return true;
    return false;
}

// The git directory a checkout's ".git" entry leads to; nothing when it leads nowhere.
Result<std::optional<fs::path>> linked_git_dir(fs::path const& checkout)
{
    fs::path dot_git = checkout / ".git";
    std::error_code ec;
    auto status = fs::symlink_status(dot_git, ec);
    if (ec == std::errc::no_such_file_or_directory || (!ec && !fs::exists(status)))
        return std::optional<fs::path> {};
    if (ec)
        return std::unexpected(Error::io_from(ec));
    if (fs::is_directory(fs::status(dot_git, ec)))
        return std::optional<fs::path>(foundation::path_utils::canonicalize_or_original(dot_git));
    auto bytes = foundation::file_io::read_whole_file(dot_git);
    if (!bytes)
        return std::unexpected(Error::io_from(bytes.error()));
    std::string text = foundation::process::output_text::bytes_to_text_preserving_utf8(*bytes);
    if (text.size() < 7 || !text.starts_with("gitdir:"))
        return std::optional<fs::path> {};
    fs::path target(std::string(foundation::text_utils::trim_ascii_whitespace(std::string_view(text).substr(7))));
    if (!target.native().starts_with('/'))
        target = checkout / target;
    return std::optional<fs::path>(foundation::path_utils::canonicalize_or_original(target));
}

Result<void> clean_up(fs::path const& base, fs::path const& git_dir, fs::path const& path, std::string const& module_name)
{
    if (path.is_absolute() && !starts_with_components(path, base))
        return std::unexpected(Error::backend("refusing to clean failed submodule add outside repository workdir: " + path.string()));
    fs::path checkout = path.is_absolute() ? path : base / path;
    fs::path expected = foundation::path_utils::canonicalize_or_original(git_dir / "modules" / module_name);
    std::error_code ec;
    auto status = fs::symlink_status(checkout, ec);
    if (!ec && fs::exists(status)) {
        auto linked = TRY(linked_git_dir(checkout));
        if (!linked)
            return std::unexpected(Error::backend(
                "refusing to remove failed submodule checkout " + checkout.string() + " because it is not linked to " + expected.string()));
        if (!foundation::path_utils::same_components(*linked, expected))
            return std::unexpected(Error::backend("refusing to remove failed submodule checkout " + checkout.string() + " because it points to "
                + linked->string() + " instead of " + expected.string()));
        fs::remove_all(checkout, ec);
        if (ec)
            return std::unexpected(Error::backend("remove failed submodule checkout " + checkout.string() + ": " + ec.message()));
    }
    return edits::forget_metadata(base, git_dir, module_name);
}

}

Error recover(Error failure, fs::path const& base, fs::path const& git_dir, fs::path const& path, std::string const& module_name)
{
    auto inspected = registered(base, path);
    if (!inspected)
        return edits::with_note(std::move(failure), "Quillmere could not inspect failed submodule add state: " + inspected.error().display_text());
    if (*inspected)
        return failure;
    auto cleaned = clean_up(base, git_dir, path, module_name);
    if (!cleaned)
        return edits::with_note(std::move(failure), "Cleanup after failed submodule add also failed: " + cleaned.error().display_text());
    return failure;
}

}
