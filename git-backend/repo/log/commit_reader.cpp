#include "git-backend/repo/log/commit_reader.h"

#include <mutex>

#include <git2/sys/odb_backend.h>

namespace git_backend::repo::log {

void WalkCancelSlot::install(foundation::CancellationToken const* token)
{
    std::unique_lock lock(m_mutex);
    if (token)
        m_token = *token;
    else
        m_token.reset();
}

bool WalkCancelSlot::is_cancelled() const
{
    std::shared_lock lock(m_mutex);
    return m_token && m_token->is_cancelled();
}

std::expected<CommitReader, ReadFailure> CommitReader::open(std::filesystem::path const& git_dir)
{
    libgit::ensure_initialised();
    git_repository* repo = nullptr;
    if (git_repository_open_ext(&repo, git_dir.c_str(), GIT_REPOSITORY_OPEN_NO_SEARCH | GIT_REPOSITORY_OPEN_NO_DOTGIT, nullptr) != 0)
        return std::unexpected(ReadFailure { ReadFailure::Cause::Other, libgit::last_message() });
    libgit::Repository owned(repo);
    return of(repo);
}

std::expected<CommitReader, ReadFailure> CommitReader::of(git_repository* repo)
{
    git_odb* odb = nullptr;
    if (git_repository_odb(&odb, repo) != 0)
        return std::unexpected(ReadFailure { ReadFailure::Cause::Other, libgit::last_message() });
    CommitReader reader;
    reader.m_odb.reset(odb);
    return reader;
}

std::expected<void, ReadFailure> CommitReader::read(git_oid const& id, std::string& raw)
{
    // As git_odb_read does: every backend in priority order, then once more
    // after a refresh, for packs written since the store was opened.
    for (int attempt = 0; attempt < 2; ++attempt) {
        size_t backends = git_odb_num_backends(m_odb.get());
        for (size_t i = 0; i < backends; ++i) {
            git_odb_backend* backend = nullptr;
            if (git_odb_get_backend(&backend, m_odb.get(), i) != 0 || !backend->read)
                continue;
            void* data = nullptr;
            size_t size = 0;
            git_object_t type = GIT_OBJECT_INVALID;
            int rc = backend->read(&data, &size, &type, backend, &id);
            if (rc == GIT_ENOTFOUND || rc == GIT_PASSTHROUGH)
                continue;
            if (rc < 0)
                return std::unexpected(ReadFailure { ReadFailure::Cause::Other, libgit::last_message() });
            raw.assign(static_cast<char const*>(data), size);
            git_odb_backend_data_free(backend, data);
            if (type != GIT_OBJECT_COMMIT)
                return std::unexpected(ReadFailure { ReadFailure::Cause::Other, "object " + libgit::oid_hex(id) + " is not a commit" });
            return {};
        }
        if (attempt == 0 && git_odb_refresh(m_odb.get()) != 0)
            break;
    }
    return std::unexpected(ReadFailure { ReadFailure::Cause::Missing, "object not found - no match for id (" + libgit::oid_hex(id) + ")" });
}

}
