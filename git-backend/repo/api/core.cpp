#include "git-backend/repo/backend_repo.h"

namespace git_backend::repo {

using namespace foundation;

BackendRepo::BackendRepo(libgit::Repository opened, foundation::RepoSpec spec)
    : m_spec(std::move(spec))
    , m_shared(std::move(opened))
{
}

BackendRepo::~BackendRepo() = default;

RepoSpec const& BackendRepo::spec() const
{
    return m_spec;
}

}
