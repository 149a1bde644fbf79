#pragma once

// The shared handle of one open repository. libgit2 repository objects must
// not be used by two threads at once, so every operation borrows its own view
// from a small pool and gives it back when done.

#include "foundation/error/error.h"
#include "git-backend/repo/libgit.h"

#include <filesystem>
#include <mutex>
#include <vector>

namespace git_backend::repo {

class SharedRepo;

/// One thread's view of the repository, returned to its pool on destruction.
class RepoView {
public:
    RepoView(RepoView&& other) noexcept;
    RepoView& operator=(RepoView&&) = delete;
    RepoView(RepoView const&) = delete;
    ~RepoView();

    git_repository* get() const { return m_repo.get(); }
    operator git_repository*() const { return m_repo.get(); }

private:
    friend class SharedRepo;
    RepoView(SharedRepo const* owner, libgit::Repository repo);

    SharedRepo const* m_owner;
    libgit::Repository m_repo;
};

/// Why opening a repository failed.
struct OpenFailure {
    enum class Kind { NotARepository, Io, Library } kind;
    std::string message;
    int os_error = 0;
};

/// Opens the repository of a work-tree path (or a git directory) from disk,
/// without searching parent folders.
std::expected<libgit::Repository, OpenFailure> open_worktree_repo(std::filesystem::path const& workdir);

/// The thread-safe handle: the git directory and a pool of views.
class SharedRepo {
public:
    /// Takes over an opened repository as the pool's first view.
    explicit SharedRepo(libgit::Repository first);
    ~SharedRepo();
    SharedRepo(SharedRepo const&) = delete;
    SharedRepo& operator=(SharedRepo const&) = delete;

    /// A view for the calling thread; reuses a pooled one when free.
    foundation::Result<RepoView> view() const;
    /// A view opened fresh from disk, so it sees what git commands wrote since.
    foundation::Result<RepoView> fresh_view() const;

    std::filesystem::path const& git_dir() const { return m_git_dir; }
    bool is_bare() const { return m_bare; }

private:
    friend class RepoView;
    void give_back(libgit::Repository repo) const;
    foundation::Result<libgit::Repository> open_again() const;

    std::filesystem::path m_git_dir;
    bool m_bare = false;
    mutable std::mutex m_mutex;
    mutable std::vector<libgit::Repository> m_free;
};

}
