#pragma once

// What opening a repository shares with session restore, open results and
// clones: the one written form of a repository path, the view settings the
// session file keeps per repository, the open request of a tab that is not
// open yet, and the removal of a tab whose open failed.

#include "state/model/app.h"
#include "state/msg/effect.h"
#include "state/session/repo_lists.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace state::reducer::open {

/// The absolute, canonical form of a path (relative paths are taken from the current directory);
/// a path that does not exist yet is kept as joined.
std::filesystem::path normalize_repo_path(std::filesystem::path const& path);

/// The per-repository view settings the session file keeps for one working directory.
struct StoredRepoPreferences {
    std::vector<std::string> solo_refs;
    std::optional<std::string> author_filter;
    /// The history mode did not come from the stored history modes and must be written there.
    bool history_mode_write_back = false;
    std::optional<bool> fetch_prune;
    HistoryMode history_mode = HistoryMode::AllBranches;

    static StoredRepoPreferences read(state::repos::RepoSessionPreferences const& preferences, std::filesystem::path const& workdir, HistoryMode default_mode);
    void apply(RepoState& repo) const;
};

/// The history mode new repositories get: the stored default, else all branches.
HistoryMode default_history_mode(state::repos::RepoSessionPreferences const& preferences);

/// Asks for the open of a repository that has not been opened (a restored or cancelled tab).
void append_open_repo_effect_if_not_loaded(RepoState& repo, EffectList& effects);

/// Who gets the focus when a tab whose open failed goes away: no preference (its neighbour),
/// nobody (an empty inner value), or the repository named.
using ReturnTo = std::optional<std::optional<RepoId>>;

/// Removes a tab whose open failed, hands the focus on and writes the session at once.
void remove_unopened_tab(AppState& state, RepoId repo_id, ReturnTo return_to, EffectList& effects);

/// Writes the window's open repositories and active repository into the session file now.
foundation::Result<void> persist_from_state(AppState const& state);

}
