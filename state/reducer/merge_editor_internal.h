#pragma once

// What every merge-editor handler checks first: the repository is open and
// its resolver shows the file, with a session of that file.

#include "state/reducer/conflict_reload.h"
#include "state/reducer/steps.h"

namespace state::reducer::merge_editor {

/// The repository, when it is open and its resolver shows `path`.
inline RepoState* editor_repo(std::vector<RepoState>& repos, RepoId repo_id, std::filesystem::path const& path)
{
    RepoState* repo = find_repo(repos, repo_id);
    return repo && util::editor_has_open(*repo, path) ? repo : nullptr;
}

/// The session of `path` in a resolver that shows it; null otherwise.
inline ConflictSession* editor_session(RepoState* repo, std::filesystem::path const& path)
{
    if (!repo || !repo->conflict.session || !same_path(repo->conflict.session->path, path))
        return nullptr;
    return &*repo->conflict.session;
}

inline ConflictSession* editor_session(std::vector<RepoState>& repos, RepoId repo_id, std::filesystem::path const& path)
{
    return editor_session(editor_repo(repos, repo_id, path), path);
}

}

namespace state::reducer::merge_editor {

/// The text the sources produce in this region, one after another; none when one is not a side of it.
std::optional<std::string> text_for(foundation::conflict_session::ConflictRegion const& region, OrderedSelection const& sources);

/// The first source list, in a fixed order, that produces exactly `text` in this region.
std::optional<OrderedSelection> sources_producing(foundation::conflict_session::ConflictRegion const& region, std::string_view text);

}
