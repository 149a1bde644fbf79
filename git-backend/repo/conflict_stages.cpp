#include "git-backend/repo/conflict_stages.h"

#include <fmt/format.h>

namespace git_backend::repo::conflict_stages {

using foundation::Error;
using foundation::Result;

namespace {

// The repository's index; one built from HEAD's tree (or empty) when there is no index file.
Result<libgit::Index> load_index(git_repository* repo)
{
    git_index* raw = nullptr;
    if (git_repository_index(&raw, repo) != 0)
        return std::unexpected(libgit::error("index: "));
    return libgit::Index(raw);
}

}

Result<std::optional<git_oid>> index_stage_object_id(git_repository* repo, std::string_view path, int stage)
{
    auto index = TRY(load_index(repo));
    std::string key(path);
    git_index_entry const* entry = git_index_get_bypath(index.get(), key.c_str(), stage);
    if (!entry)
        return std::optional<git_oid> {};
    return std::optional<git_oid>(entry->id);
}

Result<std::optional<std::string>> stage_contents(git_repository* repo, std::string_view path, int stage, std::optional<git_oid> const& id)
{
    if (!id)
        return std::optional<std::string> {};
    git_odb* odb_raw = nullptr;
    if (git_repository_odb(&odb_raw, repo) != 0)
        return std::unexpected(libgit::error("object lookup: "));
    libgit::Odb odb(odb_raw);
    git_odb_object* raw = nullptr;
    int rc = git_odb_read(&raw, odb_raw, &*id);
    if (rc == GIT_ENOTFOUND)
        return std::unexpected(Error::backend(fmt::format("missing conflict stage object for :{}:{}", stage, path)));
    if (rc != 0)
        return std::unexpected(libgit::error("object lookup: "));
    libgit::OdbObject object(raw);
    if (git_odb_object_type(raw) != GIT_OBJECT_BLOB)
        return std::unexpected(Error::backend(fmt::format("conflict stage object for :{}:{} is not a blob", stage, path)));
    return std::optional<std::string>(std::string(static_cast<char const*>(git_odb_object_data(raw)), git_odb_object_size(raw)));
}

Result<ConflictStageData> index_conflict_stage_data(git_repository* repo, std::string_view path)
{
    auto base_id = TRY(index_stage_object_id(repo, path, 1));
    auto ours_id = TRY(index_stage_object_id(repo, path, 2));
    auto theirs_id = TRY(index_stage_object_id(repo, path, 3));
    ConflictStageData data;
    data.base = TRY(stage_contents(repo, path, 1, base_id));
    data.ours = TRY(stage_contents(repo, path, 2, ours_id));
    data.theirs = TRY(stage_contents(repo, path, 3, theirs_id));
    int number = (base_id ? 1 : 0) + (ours_id ? 2 : 0) + (theirs_id ? 4 : 0);
    if (number > 0)
        data.kind = static_cast<foundation::FileConflictKind>(number - 1);
    return data;
}

}
