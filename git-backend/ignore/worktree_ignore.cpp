#include "git-backend/ignore/worktree_ignore.h"

#include "foundation/util/path_utils.h"

#include <git2.h>

#include <algorithm>
#include <fmt/format.h>
#include <mutex>

namespace git_backend {

namespace {

void ensure_library()
{
    static std::once_flag once;
    std::call_once(once, [] { git_libgit2_init(); });
}

foundation::Error library_error(char const* step)
{
    git_error const* error = git_error_last();
    return foundation::Error::backend(fmt::format("{}: {}", step, error && error->message ? error->message : "unknown error"));
}

}

struct WorktreeIgnore::Impl {
    git_repository* repo = nullptr;
    ~Impl()
    {
        if (repo)
            git_repository_free(repo);
    }
};

WorktreeIgnore::WorktreeIgnore(std::unique_ptr<Impl> impl, std::vector<IndexPathEntry> entries)
    : m_impl(std::move(impl))
    , m_entries(std::move(entries))
{
}

WorktreeIgnore::~WorktreeIgnore() = default;

foundation::Result<std::unique_ptr<WorktreeIgnore>> WorktreeIgnore::open(std::filesystem::path const& workdir)
{
    ensure_library();
    auto impl = std::make_unique<Impl>();
    std::filesystem::path candidate = foundation::path_utils::git_dir_for_workdir(workdir);
    int rc = git_repository_open_ext(&impl->repo, candidate.c_str(), GIT_REPOSITORY_OPEN_NO_SEARCH, nullptr);
    if (rc == GIT_ENOTFOUND)
        return std::unexpected(foundation::Error::not_a_repository());
    if (rc != 0)
        return std::unexpected(library_error("open repository"));

    git_index* index = nullptr;
    if (git_repository_index(&index, impl->repo) != 0)
        return std::unexpected(library_error("read index"));
    std::vector<IndexPathEntry> entries;
    size_t count = git_index_entrycount(index);
    entries.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        git_index_entry const* entry = git_index_get_byindex(index, i);
        if (entry)
            entries.push_back({ entry->path, entry->mode });
    }
    git_index_free(index);
    // The index is sorted already; conflict stages repeat a path, which lookups tolerate.
    std::sort(entries.begin(), entries.end(), [](auto const& a, auto const& b) { return a.path < b.path; });
    return std::unique_ptr<WorktreeIgnore>(new WorktreeIgnore(std::move(impl), std::move(entries)));
}

foundation::Result<bool> WorktreeIgnore::is_excluded(std::string_view relative_path, std::optional<bool> is_dir) const
{
    // The library treats a trailing slash as a folder; without one it looks
    // at the file on disk, which for a removed path answers "not a folder".
    std::string path(relative_path);
    if (is_dir.value_or(false) && !path.ends_with('/'))
        path.push_back('/');
    int ignored = 0;
    if (git_ignore_path_is_ignored(&ignored, m_impl->repo, path.c_str()) != 0)
        return std::unexpected(library_error("check ignore rules"));
    return ignored != 0;
}

std::optional<std::string> read_repository_config_string(std::filesystem::path const& git_dir, char const* key)
{
    ensure_library();
    git_repository* repo = nullptr;
    if (git_repository_open_ext(&repo, git_dir.c_str(), GIT_REPOSITORY_OPEN_NO_SEARCH, nullptr) != 0)
        return std::nullopt;
    std::optional<std::string> result;
    git_config* config = nullptr;
    if (git_repository_config_snapshot(&config, repo) == 0) {
        git_buf value = GIT_BUF_INIT;
        if (git_config_get_string_buf(&value, config, key) == 0 && value.ptr)
            result = std::string(value.ptr, value.size);
        git_buf_dispose(&value);
        git_config_free(config);
    }
    git_repository_free(repo);
    return result;
}

}
