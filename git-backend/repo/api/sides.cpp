#include "git-backend/repo/backend_repo.h"

#include "foundation/util/file_io.h"
#include "git-backend/repo/diff/blobs.h"
#include "git-backend/repo/diff/sides.h"

#include <fmt/format.h>

namespace git_backend::repo {

using namespace foundation;

namespace {

constexpr uint64_t image_limit = 67108864;

Result<std::optional<FileDiffTextSource>> text_source(std::filesystem::path const& workdir, git_repository* repo,
    diff::sides::SideSource const& side, std::filesystem::path const& side_path)
{
    using Answer = std::optional<FileDiffTextSource>;
    if (auto const* blob = std::get_if<diff::sides::Blob>(&side)) {
        auto file = TRY(diff::sides::cached_object_file(workdir, repo, blob->id, side_path));
        if (!file)
            return Answer {};
        return Answer(FileDiffTextSource::with_identity(*file, "blob:" + libgit::oid_hex(blob->id)));
    }
    if (auto const* tree = std::get_if<diff::sides::WorkTree>(&side)) {
        auto file = TRY(diff::sides::cached_worktree_file(workdir, repo, tree->path));
        if (!file)
            return Answer {};
        return Answer(FileDiffTextSource::with_identity(file->first, "worktree-git:" + file->second));
    }
    return Answer {};
}

Error too_large(std::filesystem::path const& side_path, uint64_t size)
{
    return Error::backend(fmt::format("image diff side '{}' is {} bytes, above the {} byte limit", side_path.string(), size, image_limit));
}

Result<std::optional<std::string>> image_bytes(std::filesystem::path const& workdir, git_repository* repo, diff::sides::SideSource const& side,
    std::filesystem::path const& side_path)
{
    using Answer = std::optional<std::string>;
    if (auto const* tree = std::get_if<diff::sides::WorkTree>(&side)) {
        auto file = diff::sides::worktree_file(workdir, tree->path);
        if (!file)
            return Answer {};
        std::error_code ec;
        uint64_t size = std::filesystem::file_size(*file, ec);
        if (ec)
            return ec == std::errc::no_such_file_or_directory ? Result<Answer>(Answer {}) : std::unexpected(Error::io_from(ec));
        if (size > image_limit)
            return std::unexpected(too_large(side_path, size));
        auto bytes = foundation::file_io::read_whole_file(*file);
        if (!bytes)
            return std::unexpected(Error::io_from(bytes.error()));
        return Answer(std::move(*bytes));
    }
    if (auto const* blob = std::get_if<diff::sides::Blob>(&side)) {
        git_odb* raw = nullptr;
        if (git_repository_odb(&raw, repo) != 0)
            return std::unexpected(libgit::error("object header: "));
        libgit::Odb odb(raw);
        size_t size = 0;
        git_object_t type = GIT_OBJECT_INVALID;
        int rc = git_odb_read_header(&size, &type, odb.get(), &blob->id);
        if (rc == GIT_ENOTFOUND) {
            git_error_clear();
            return Answer {};
        }
        if (rc != 0)
            return std::unexpected(libgit::error("object header: "));
        if (type != GIT_OBJECT_BLOB)
            return Answer {};
        if (size > image_limit)
            return std::unexpected(too_large(side_path, size));
        return diff::blobs::blob_bytes(repo, blob->id);
    }
    return Answer {};
}

}

Result<std::optional<FileDiffText>> BackendRepo::diff_file_text(DiffTarget const& target)
{
    RepoView view = TRY(m_shared.view());
    auto sides = TRY(diff::sides::decide(workdir(), view, target, false));
    if (!sides)
        return std::optional<FileDiffText> {};
    auto old_source = TRY(text_source(workdir(), view, sides->old_side, sides->side_path));
    auto new_source = TRY(text_source(workdir(), view, sides->new_side, sides->side_path));
    FileDiffText text;
    text.path = sides->display_path;
    text.content_signature = diff::sides::content_signature(sides->display_path, old_source, new_source);
    text.old_source = std::move(old_source);
    text.new_source = std::move(new_source);
    return std::optional<FileDiffText>(std::move(text));
}

Result<std::optional<BackendRepo::Path>> BackendRepo::diff_preview_text_file(DiffTarget const& target, DiffPreviewTextSide side)
{
    using Answer = std::optional<Path>;
    RepoView view = TRY(m_shared.view());
    auto sides = TRY(diff::sides::decide(workdir(), view, target, true));
    if (!sides)
        return Answer {};
    auto const& chosen = side == DiffPreviewTextSide::Old ? sides->old_side : sides->new_side;
    if (auto const* tree = std::get_if<diff::sides::WorkTree>(&chosen))
        return diff::sides::worktree_file(workdir(), tree->path);
    if (auto const* blob = std::get_if<diff::sides::Blob>(&chosen))
        return diff::sides::cached_object_file(workdir(), view, blob->id, sides->side_path);
    return Answer {};
}

Result<std::optional<FileDiffImage>> BackendRepo::diff_file_image(DiffTarget const& target)
{
    RepoView view = TRY(m_shared.view());
    auto sides = TRY(diff::sides::decide(workdir(), view, target, false));
    if (!sides)
        return std::optional<FileDiffImage> {};
    FileDiffImage image;
    image.path = sides->display_path;
    image.old = TRY(image_bytes(workdir(), view, sides->old_side, sides->side_path));
    image.new_bytes = TRY(image_bytes(workdir(), view, sides->new_side, sides->side_path));
    return std::optional<FileDiffImage>(std::move(image));
}

}
