#include "git-backend/repo/handle.h"

#include "foundation/util/path_utils.h"

#include <cerrno>

namespace git_backend::repo {

namespace {

// Enough views for the store's pools; more are opened on demand and closed.
constexpr size_t max_pooled_views = 8;

}

RepoView::RepoView(SharedRepo const* owner, libgit::Repository repo)
    : m_owner(owner)
    , m_repo(std::move(repo))
{
}

RepoView::RepoView(RepoView&& other) noexcept
    : m_owner(other.m_owner)
    , m_repo(std::move(other.m_repo))
{
    other.m_owner = nullptr;
}

RepoView::~RepoView()
{
    if (m_owner && m_repo)
        m_owner->give_back(std::move(m_repo));
}

std::expected<libgit::Repository, OpenFailure> open_worktree_repo(std::filesystem::path const& workdir)
{
    libgit::ensure_initialised();
    std::filesystem::path candidate = foundation::path_utils::git_dir_for_workdir(workdir);

    auto is_git_dir = [](std::filesystem::path const& path) {
        git_repository* probe = nullptr;
        int rc = git_repository_open_ext(&probe, path.c_str(),
            GIT_REPOSITORY_OPEN_NO_SEARCH | GIT_REPOSITORY_OPEN_NO_DOTGIT, nullptr);
        if (probe)
            git_repository_free(probe);
        return rc != GIT_ENOTFOUND;
    };

    std::filesystem::path chosen;
    if (candidate.filename() == ".git") {
        if (!is_git_dir(candidate))
            return std::unexpected(OpenFailure { OpenFailure::Kind::NotARepository, "not a git repository", 0 });
        chosen = candidate;
    } else if (is_git_dir(candidate / ".git")) {
        chosen = candidate / ".git";
    } else if (is_git_dir(candidate)) {
        chosen = candidate;
    } else {
        return std::unexpected(OpenFailure { OpenFailure::Kind::NotARepository, "not a git repository", 0 });
    }

    std::error_code ec;
    (void)std::filesystem::current_path(ec);
    if (ec)
        return std::unexpected(OpenFailure { OpenFailure::Kind::Io, ec.message(), ec.value() });

    // Another user's repository opens too (libgit2's owner validation is off,
    // see ensure_initialised): reduced trust, which leaves git's own ownership
    // check to every git command run in it.
    git_repository* opened = nullptr;
    errno = 0;
    int rc = git_repository_open_ext(&opened, chosen.c_str(),
        GIT_REPOSITORY_OPEN_NO_SEARCH | GIT_REPOSITORY_OPEN_NO_DOTGIT, nullptr);
    if (rc != 0) {
        git_error const* last = git_error_last();
        std::string message = last && last->message ? last->message : "open failed";
        if (rc == GIT_ENOTFOUND)
            return std::unexpected(OpenFailure { OpenFailure::Kind::NotARepository, message, 0 });
        if (last && last->klass == GIT_ERROR_OS && errno != 0)
            return std::unexpected(OpenFailure { OpenFailure::Kind::Io, message, errno });
        return std::unexpected(OpenFailure { OpenFailure::Kind::Library, message, 0 });
    }
    return libgit::Repository(opened);
}

SharedRepo::SharedRepo(libgit::Repository first)
{
    m_git_dir = git_repository_path(first.get());
    m_bare = git_repository_is_bare(first.get()) != 0;
    m_free.push_back(std::move(first));
}

SharedRepo::~SharedRepo() = default;

foundation::Result<libgit::Repository> SharedRepo::open_again() const
{
    git_repository* opened = nullptr;
    if (git_repository_open_ext(&opened, m_git_dir.c_str(),
            GIT_REPOSITORY_OPEN_NO_SEARCH | GIT_REPOSITORY_OPEN_NO_DOTGIT, nullptr)
        != 0)
        return std::unexpected(libgit::error("open fresh repo: "));
    return libgit::Repository(opened);
}

foundation::Result<RepoView> SharedRepo::view() const
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_free.empty()) {
            libgit::Repository repo = std::move(m_free.back());
            m_free.pop_back();
            return RepoView(this, std::move(repo));
        }
    }
    return RepoView(this, TRY(open_again()));
}

foundation::Result<RepoView> SharedRepo::fresh_view() const
{
    return RepoView(this, TRY(open_again()));
}

void SharedRepo::give_back(libgit::Repository repo) const
{
    std::lock_guard lock(m_mutex);
    if (m_free.size() < max_pooled_views)
        m_free.push_back(std::move(repo));
}

}
