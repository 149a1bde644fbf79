#include "git-backend/repo/submodules/listing.h"

#include "git-backend/repo/handle.h"
#include "git-backend/repo/head.h"
#include "git-backend/repo/status/lanes.h"

#include <algorithm>
#include <cerrno>

namespace git_backend::repo::submodules {

using foundation::Error;
using foundation::Result;
namespace fs = std::filesystem;

foundation::CommitId commit_id(git_oid const& id)
{
    return foundation::CommitId(libgit::oid_hex(id));
}

bool PathOrder::operator()(std::string const& a, std::string const& b) const
{
    return status::lanes::compare_paths(a, b) < 0;
}

bool starts_with_components(fs::path const& path, fs::path const& prefix)
{
    auto p = path.begin();
    for (auto const& part : prefix) {
        if (p == path.end() || *p != part)
            return false;
        ++p;
    }
    return true;
}

Result<std::vector<Declared>> declared(git_repository* repo)
{
    // Without the file there is nothing declared; libgit2 would still read the index and HEAD to say so.
    char const* workdir = git_repository_workdir(repo);
    std::error_code ec;
    if (!workdir || !fs::exists(fs::path(workdir) / ".gitmodules", ec))
        return std::vector<Declared> {};
    struct Payload {
        std::vector<Declared> found;
        std::optional<Error> error;
    } payload;
    auto visit = [](git_submodule* submodule, char const* name, void* raw) -> int {
        auto& payload = *static_cast<Payload*>(raw);
        // libgit2 also yields gitlinks of the index and of HEAD that .gitmodules does not declare.
        unsigned int location = 0;
        if (git_submodule_location(&location, submodule) != 0) {
            payload.error = libgit::error("submodule state: ");
            return -1;
        }
        if (!(location & GIT_SUBMODULE_STATUS_IN_CONFIG))
            return 0;
        char const* path = git_submodule_path(submodule);
        if (!path) {
            payload.error = Error::backend(std::string(libgit::prefix) + "submodule path: no path for submodule '" + name + "'");
            return -1;
        }
        // IN_WD: the work-tree folder holds a ".git" entry, so a repository is checked out there.
        char const* url = git_submodule_url(submodule);
        payload.found.push_back(Declared { name, path, (location & GIT_SUBMODULE_STATUS_IN_WD) != 0,
            url && *url ? std::optional<std::string>(url) : std::nullopt });
        return 0;
    };
    if (git_submodule_foreach(repo, visit, &payload) != 0) {
        if (payload.error)
            return std::unexpected(std::move(*payload.error));
        return std::unexpected(libgit::error("submodules: "));
    }
    return std::move(payload.found);
}

Result<std::optional<libgit::Repository>> open_gitlink(git_repository* repo, fs::path const& relative)
{
    char const* workdir = git_repository_workdir(repo);
    if (!workdir)
        return std::optional<libgit::Repository> {};
    fs::path directory = (fs::path(workdir) / relative).lexically_normal();
    auto opened = open_worktree_repo(directory);
    if (opened)
        return std::optional<libgit::Repository>(std::move(*opened));
    auto const& failure = opened.error();
    switch (failure.kind) {
    case OpenFailure::Kind::NotARepository:
        return std::optional<libgit::Repository> {};
    case OpenFailure::Kind::Io:
        if (failure.os_error == ENOENT)
            return std::optional<libgit::Repository> {};
        return std::unexpected(Error::io_from_errno(failure.os_error));
    case OpenFailure::Kind::Library:
        break;
    }
    return std::unexpected(Error::backend(std::string(libgit::prefix) + "open nested submodule repo " + directory.string() + ": " + failure.message));
}

Result<std::optional<libgit::Repository>> open_configured(git_repository* repo, Declared const& submodule)
{
    char const* workdir = git_repository_workdir(repo);
    if (!submodule.checked_out || !workdir)
        return std::optional<libgit::Repository> {};
    fs::path directory = fs::path(workdir) / submodule.path;
    git_repository* opened = nullptr;
    int rc = git_repository_open_ext(&opened, directory.c_str(), GIT_REPOSITORY_OPEN_NO_SEARCH, nullptr);
    if (rc == GIT_ENOTFOUND)
        return std::optional<libgit::Repository> {};
    if (rc != 0)
        return std::unexpected(libgit::error("submodule open: "));
    return std::optional<libgit::Repository>(libgit::Repository(opened));
}

}

namespace git_backend::repo::submodules::listing {

using foundation::CancellationToken;
using foundation::Error;
using foundation::Result;
using foundation::Submodule;
using foundation::SubmoduleStatus;
namespace fs = std::filesystem;

foundation::CommitId Gitlink::null()
{
    return foundation::CommitId(std::string(40, '0'));
}

namespace {

Result<libgit::Index> read_index(git_repository* repo)
{
    git_index* raw = nullptr;
    std::error_code ec;
    bool has_file = git_repository_is_bare(repo) == 0 && fs::exists(fs::path(git_repository_path(repo)) / "index", ec);
    if (has_file) {
        if (git_repository_index(&raw, repo) != 0)
            return std::unexpected(libgit::error("index: "));
        return libgit::Index(raw);
    }
    if (git_index_new(&raw) != 0)
        return std::unexpected(libgit::error("index: "));
    libgit::Index index(raw);
    auto head = history::head_id_or_none(repo);
    if (!head)
        return std::unexpected(Error::backend(std::string(libgit::prefix) + "index: " + head.error().display_text()));
    if (*head) {
        git_commit* commit = nullptr;
        if (git_commit_lookup(&commit, repo, &**head) != 0)
            return std::unexpected(libgit::error("index: "));
        libgit::Commit owned(commit);
        git_tree* tree = nullptr;
        if (git_commit_tree(&tree, commit) != 0)
            return std::unexpected(libgit::error("index: "));
        libgit::Tree owned_tree(tree);
        if (git_index_read_tree(index.get(), tree) != 0)
            return std::unexpected(libgit::error("index: "));
    }
    return index;
}

foundation::CommitId recorded(Gitlink const& link)
{
    return link.id ? commit_id(*link.id) : Gitlink::null();
}

// The commit HEAD names, read from the references alone: opening the object
// store of every submodule only to confirm it is a commit costs more than
// the rest of the listing.
Result<std::optional<git_oid>> head_target(git_repository* repo)
{
    git_oid id;
    int rc = git_reference_name_to_id(&id, repo, "HEAD");
    if (rc == GIT_ENOTFOUND || rc == GIT_EUNBORNBRANCH) {
        git_error_clear();
        return std::optional<git_oid> {};
    }
    if (rc != 0)
        return std::unexpected(libgit::error("head: "));
    return std::optional<git_oid>(id);
}

struct Row {
    Submodule row;
    std::optional<libgit::Repository> opened;
};

Result<Row> configured_row(git_repository* repo, Declared const& submodule, fs::path const& display, Gitlink const& link)
{
    if (link.conflicted)
        return Row { Submodule { display, Gitlink::null(), std::nullopt, SubmoduleStatus { SubmoduleStatus::MergeConflict {} } }, std::nullopt };
    auto opened = TRY(open_configured(repo, submodule));
    if (!opened)
        return Row { Submodule { display, recorded(link), std::nullopt, SubmoduleStatus { SubmoduleStatus::NotInitialized {} } }, std::nullopt };
    auto head = TRY(head_target(opened->get()));
    foundation::CommitId checked_out = head ? commit_id(*head) : Gitlink::null();
    bool up_to_date = head ? (link.id && git_oid_equal(&*link.id, &*head)) : !link.id;
    SubmoduleStatus status = up_to_date ? SubmoduleStatus { SubmoduleStatus::UpToDate {} } : SubmoduleStatus { SubmoduleStatus::HeadMismatch {} };
    return Row { Submodule { display, recorded(link), checked_out, status }, std::move(opened) };
}

}

Result<GitlinkMap> index_gitlinks(git_repository* repo, CancellationToken const& token)
{
    if (token.is_cancelled())
        return std::unexpected(Error::cancelled());
    libgit::Index index = TRY(read_index(repo));
    GitlinkMap map;
    size_t count = git_index_entrycount(index.get());
    for (size_t i = 0; i < count; ++i) {
        if (token.is_cancelled())
            return std::unexpected(Error::cancelled());
        git_index_entry const* entry = git_index_get_byindex(index.get(), i);
        if (!entry || entry->mode != GIT_FILEMODE_COMMIT)
            continue;
        Gitlink& link = map[entry->path];
        if (GIT_INDEX_ENTRY_STAGE(entry) == 0)
            link.id = entry->id;
        else
            link.conflicted = true;
    }
    return map;
}

Result<void> collect(git_repository* repo, fs::path const& prefix, std::vector<Submodule>& rows, CancellationToken const& token)
{
    if (token.is_cancelled())
        return std::unexpected(Error::cancelled());
    GitlinkMap links = TRY(index_gitlinks(repo, token));
    for (auto const& submodule : TRY(declared(repo))) {
        if (token.is_cancelled())
            return std::unexpected(Error::cancelled());
        auto found = links.find(submodule.path.generic_string());
        if (found == links.end())
            continue;
        Gitlink link = found->second;
        links.erase(found);
        fs::path display = prefix / submodule.path;
        Row row = TRY(configured_row(repo, submodule, display, link));
        rows.push_back(std::move(row.row));
        if (token.is_cancelled())
            return std::unexpected(Error::cancelled());
        if (row.opened)
            TRY(collect(row.opened->get(), display, rows, token));
    }
    for (auto const& [path, link] : links) {
        if (token.is_cancelled())
            return std::unexpected(Error::cancelled());
        fs::path display = prefix / path;
        rows.push_back(Submodule { display, recorded(link), std::nullopt, SubmoduleStatus { SubmoduleStatus::MissingMapping {} } });
        if (token.is_cancelled())
            return std::unexpected(Error::cancelled());
        if (auto opened = TRY(open_gitlink(repo, path)))
            TRY(collect(opened->get(), display, rows, token));
    }
    return {};
}

Result<std::vector<Submodule>> list(git_repository* repo, CancellationToken const& token)
{
    if (token.is_cancelled())
        return std::unexpected(Error::cancelled());
    std::vector<Submodule> rows;
    TRY(collect(repo, {}, rows, token));
    if (token.is_cancelled())
        return std::unexpected(Error::cancelled());
    std::stable_sort(rows.begin(), rows.end(), [](Submodule const& a, Submodule const& b) {
        return status::lanes::compare_paths(a.path.generic_string(), b.path.generic_string()) < 0;
    });
    return rows;
}

}
