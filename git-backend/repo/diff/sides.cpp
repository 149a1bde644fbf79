#include "git-backend/repo/diff/sides.h"

#include "foundation/util/file_io.h"
#include "foundation/util/fnv1a.h"
#include "foundation/util/text_utils.h"
#include "foundation/util/write_all.h"
#include "git-backend/repo/diff/blobs.h"
#include "git-backend/repo/head.h"
#include "git-backend/repo/status/staged_lane.h"

#include <cerrno>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

namespace git_backend::repo::diff::sides {

using foundation::DiffTarget;
using foundation::Error;

namespace {

// A fixed, process-independent hash for cache names.
struct Hash {
    uint64_t state = foundation::fnv1a_offset;
    void add(std::string_view bytes) { state = foundation::fnv1a(bytes, state); }
    void add_chunk(std::string_view bytes)
    {
        uint64_t length = bytes.size();
        add(std::string_view(reinterpret_cast<char const*>(&length), sizeof length));
        add(bytes);
    }
};

std::string identity(std::filesystem::path const& workdir, std::filesystem::path const& path, std::string_view last)
{
    Hash hash;
    hash.add_chunk(workdir.native());
    hash.add_chunk(path.native());
    hash.add_chunk(last);
    return fmt::format("{:016x}", hash.state);
}

std::filesystem::path cache_path(std::filesystem::path const& dir, std::string_view kind, std::string const& id, std::filesystem::path const& path)
{
    return dir / ("quillmere-diff-" + std::string(kind) + "-" + id + suffix_of(path));
}

bool is_regular(std::filesystem::path const& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Writes the bytes to a fresh private file beside the target, then moves it in place.
foundation::Result<void> publish(std::filesystem::path const& target, std::string_view bytes, bool verify)
{
    if (!verify && is_regular(target))
        return {};
    if (verify && is_regular(target)) {
        if (foundation::file_io::read_whole_file(target).value_or(std::string()) == bytes)
            return {};
    }
    std::string temp = (target.parent_path() / ".quillmere-diff-XXXXXX").string();
    int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return std::unexpected(Error::io_from_errno(errno));
    if (int code = foundation::write_all(fd, bytes)) {
        ::close(fd);
        ::unlink(temp.c_str());
        return std::unexpected(Error::io_from_errno(code));
    }
    ::close(fd);
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        int code = errno;
        ::unlink(temp.c_str());
        return std::unexpected(Error::io_from_errno(code));
    }
    return {};
}

struct IndexState {
    enum class Kind { Entry, Absent, Conflicted } kind = Kind::Absent;
    git_oid id {};
};

foundation::Result<IndexState> index_state(git_repository* repo, std::string const& path)
{
    libgit::Index index = TRY(status::read_index(repo));
    if (git_index_entry const* entry = git_index_get_bypath(index.get(), path.c_str(), 0))
        return IndexState { IndexState::Kind::Entry, entry->id };
    for (int stage = 1; stage <= 3; ++stage) {
        if (git_index_get_bypath(index.get(), path.c_str(), stage))
            return IndexState { IndexState::Kind::Conflicted, {} };
    }
    return IndexState {};
}

foundation::Result<SideSource> stage_side(git_repository* repo, std::string const& path, int stage)
{
    libgit::Index index = TRY(status::read_index(repo));
    if (git_index_entry const* entry = git_index_get_bypath(index.get(), path.c_str(), stage))
        return SideSource(Blob { entry->id });
    return SideSource(Missing {});
}

foundation::Result<SideSource> tree_side(git_repository* repo, std::string_view revision, std::string const& path)
{
    auto entry = TRY(blobs::tree_entry(repo, revision, path));
    if (!entry)
        return SideSource(Missing {});
    return SideSource(Blob { entry->id });
}

}

uint64_t content_signature(std::filesystem::path const& display_path, std::optional<foundation::FileDiffTextSource> const& old_source,
    std::optional<foundation::FileDiffTextSource> const& new_source)
{
    Hash hash;
    hash.add_chunk(display_path.native());
    for (auto const* source : { &old_source, &new_source }) {
        hash.add_chunk(*source ? "1" : "0");
        if (*source) {
            hash.add_chunk((*source)->path.native());
            hash.add_chunk((*source)->identity.view());
        }
    }
    return hash.state;
}

std::string suffix_of(std::filesystem::path const& path)
{
    std::string name = path.filename().native();
    if (name.empty() || name == ".." || name == ".")
        return {};
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return {};
    std::string extension = name.substr(dot + 1);
    if (!foundation::text_utils::is_utf8(extension))
        return {};
    return "." + extension;
}

foundation::Result<std::filesystem::path> cache_dir()
{
    // Cache names are predictable, so they live in a folder only this user can enter.
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec)
        return std::unexpected(Error::io_from(ec));
    std::filesystem::path dir = base / fmt::format("quillmere-diff-{}", ::getuid());
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return std::unexpected(Error::io_from_errno(errno));
    struct stat info {};
    if (::lstat(dir.c_str(), &info) != 0)
        return std::unexpected(Error::io_from_errno(errno));
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid() || (info.st_mode & 077) != 0)
        return std::unexpected(Error::io(foundation::IoErrorKind::PermissionDenied));
    return dir;
}

foundation::Result<std::filesystem::path> repo_relative(std::filesystem::path const& path, std::filesystem::path const& workdir)
{
    if (path.empty() || !path.is_absolute())
        return path;
    auto relative_to = [&](std::filesystem::path const& candidate) -> std::optional<std::filesystem::path> {
        auto mismatch = std::mismatch(workdir.begin(), workdir.end(), candidate.begin(), candidate.end());
        if (mismatch.first != workdir.end())
            return std::nullopt;
        std::filesystem::path rest;
        for (auto it = mismatch.second; it != candidate.end(); ++it)
            rest /= *it;
        return rest;
    };
    if (auto rest = relative_to(path))
        return *rest;
    std::filesystem::path existing = path;
    std::vector<std::filesystem::path> dropped;
    std::error_code ec;
    while (!existing.empty() && existing != existing.root_path()) {
        auto canonical = std::filesystem::canonical(existing, ec);
        if (!ec) {
            for (auto it = dropped.rbegin(); it != dropped.rend(); ++it)
                canonical /= *it;
            if (auto rest = relative_to(canonical))
                return *rest;
            break;
        }
        dropped.push_back(existing.filename());
        existing = existing.parent_path();
    }
    return std::unexpected(Error::backend("path '" + path.string() + "' is outside repository workdir '" + workdir.string() + "'"));
}

std::optional<std::filesystem::path> worktree_file(std::filesystem::path const& workdir, std::filesystem::path const& path)
{
    std::filesystem::path absolute = path.is_absolute() ? path : workdir / path;
    if (!is_regular(absolute))
        return std::nullopt;
    return absolute;
}

foundation::Result<std::optional<Sides>> decide(std::filesystem::path const& workdir, git_repository* repo, DiffTarget const& target, bool preview)
{
    using Answer = std::optional<Sides>;
    if (auto const* commit = std::get_if<DiffTarget::Commit>(&target.value)) {
        if (!commit->path)
            return Answer {};
        std::string path = commit->path->native();
        auto parent = TRY(blobs::first_parent(repo, commit->commit_id.as_str()));
        SideSource old_side = parent ? TRY(tree_side(repo, *parent, path)) : SideSource(Missing {});
        SideSource new_side = TRY(tree_side(repo, commit->commit_id.as_str(), path));
        return Answer(Sides { *commit->path, *commit->path, old_side, new_side });
    }
    if (auto const* range = std::get_if<DiffTarget::CommitRange>(&target.value)) {
        if (!range->path)
            return Answer {};
        std::string path = range->path->native();
        SideSource new_side = range->to_commit_id ? TRY(tree_side(repo, range->to_commit_id->as_str(), path))
                                                  : SideSource(WorkTree { TRY(repo_relative(*range->path, workdir)) });
        SideSource old_side = TRY(tree_side(repo, range->from_commit_id.as_str(), path));
        return Answer(Sides { *range->path, *range->path, old_side, new_side });
    }
    auto const& tree = std::get<DiffTarget::WorkingTree>(target.value);
    std::filesystem::path absolute = tree.path.is_absolute() ? tree.path : workdir / tree.path;
    std::error_code ec;
    if (std::filesystem::is_directory(absolute, ec))
        return Answer {};
    std::filesystem::path relative = TRY(repo_relative(tree.path, workdir));
    std::string key = relative.generic_string();
    IndexState state = TRY(index_state(repo, key));
    Sides sides { tree.path, relative, Missing {}, Missing {} };
    if (tree.area == foundation::DiffArea::Unstaged) {
        sides.new_side = WorkTree { relative };
        if (state.kind == IndexState::Kind::Entry)
            sides.old_side = Blob { state.id };
        else if (state.kind == IndexState::Kind::Conflicted && !preview) {
            sides.old_side = TRY(stage_side(repo, key, 2));
            sides.new_side = TRY(stage_side(repo, key, 3));
        }
        return Answer(std::move(sides));
    }
    auto head = TRY(history::head_id_or_none(repo));
    if (head)
        sides.old_side = TRY(tree_side(repo, libgit::oid_hex(*head), key));
    if (state.kind == IndexState::Kind::Entry) {
        sides.new_side = Blob { state.id };
    } else if (state.kind == IndexState::Kind::Conflicted && !preview) {
        sides.new_side = TRY(stage_side(repo, key, 2));
        if (std::holds_alternative<Missing>(sides.new_side))
            sides.new_side = TRY(stage_side(repo, key, 3));
    }
    return Answer(std::move(sides));
}

foundation::Result<std::optional<std::filesystem::path>> cached_object_file(std::filesystem::path const& workdir, git_repository* repo,
    git_oid const& id, std::filesystem::path const& path)
{
    using Answer = std::optional<std::filesystem::path>;
    std::filesystem::path dir = TRY(cache_dir());
    std::filesystem::path target = cache_path(dir, "preview", identity(workdir, path, libgit::oid_hex(id)), path);
    if (is_regular(target))
        return Answer(target);
    auto bytes = TRY(blobs::blob_bytes(repo, id));
    if (!bytes)
        return Answer {};
    TRY(publish(target, *bytes, false));
    return Answer(target);
}

foundation::Result<std::optional<std::pair<std::filesystem::path, std::string>>> cached_worktree_file(std::filesystem::path const& workdir,
    git_repository* repo, std::filesystem::path const& path)
{
    using Answer = std::optional<std::pair<std::filesystem::path, std::string>>;
    auto absolute = worktree_file(workdir, path);
    if (!absolute)
        return Answer {};
    git_filter_list* filters = nullptr;
    std::string relative = path.generic_string();
    if (git_filter_list_load(&filters, repo, nullptr, relative.c_str(), GIT_FILTER_TO_ODB, GIT_FILTER_DEFAULT) != 0)
        return std::unexpected(libgit::error("filter pipeline: "));
    std::string converted;
    if (filters) {
        libgit::Buf out;
        int rc = git_filter_list_apply_to_file(&out.buf, filters, repo, absolute->c_str());
        git_filter_list_free(filters);
        if (rc != 0)
            return std::unexpected(libgit::error("worktree-to-git conversion: "));
        converted.assign(out.view());
    } else {
        auto bytes = foundation::file_io::read_whole_file(*absolute);
        if (!bytes)
            return std::unexpected(Error::io_from(bytes.error()));
        converted = std::move(*bytes);
    }
    Hash content;
    content.add_chunk(converted);
    std::string id = identity(workdir, path, std::string_view(reinterpret_cast<char const*>(&content.state), sizeof content.state));
    std::filesystem::path dir = TRY(cache_dir());
    std::filesystem::path target = cache_path(dir, "worktree", id, path);
    TRY(publish(target, converted, true));
    return Answer(std::pair(target, id));
}

}
